// A long unattended run of the real window: a large preset, auto-save
// every minute, memory sampled every 30 s; every auto-saved file is kept
// and loaded back at the end. Run it under a display (Xvfb) or offscreen.
//   quilvane-soak [minutes = 10] [preset item = 17]
// Exits 1 when a saved file does not load back or memory keeps growing.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_seams.h"
#include "app/main_window.h"
#include "app/options_dialog.h"
#include "app_fixture.h"
#include "app/widgets.h"
#include "sim/parameters.h"
#include "store/config_file.h"
#include "store/surface_file.h"

namespace {

// Reads the value of the VmRSS line in kB. Returns 0 when the file can't be opened or has no such
// line, so a failed reading enters the samples as 0.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        // Drops the rest of the line so that the next read starts at the following label; key
        // serves only as scratch space here.
        std::getline(status, key);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 10;
    const int preset = argc > 2 ? std::atoi(argv[2]) : 17;
    // Declared before the window, so the folder and the copies in it are deleted only after the
    // window is destroyed.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    qv::app::test::WriteDefaultConfig(folder.path());
    qv::app::testOnly_MessageBox = [](const QString& text) {
        std::printf("message: %s\n", qPrintable(text));
    };
    qv::app::MainWindow form;
    form.Create();
    form.show();
    form.Activate();
    using qv::app::test::Control;
    Control<QComboBox>(*form.options(), "ResizeComboBox").setCurrentIndex(preset);
    Control<QPushButton>(*form.options(), "ResizeButton").click();
    form.options()->hide();
    const qv::app::SurfaceSize size = form.session().Size();
    std::printf("surface %d x %d at %d px\n", size.Columns, size.Rows, size.BiotSize);
    auto& minutesArrows = Control<qv::app::ArrowSpinBox>(*form.options(), "AutoSaveUpDown");
    minutesArrows.setValue(2);
    minutesArrows.stepBy(-1);  // one minute, as the arrow sets it
    form.StartStop();

    // The timer callbacks fill these from the event loop on this thread, so they need no lock.
    std::vector<QString> kept;
    std::vector<long> memory;
    QDateTime lastSeen;
    const QString target = QString::fromStdString(form.session().Files().SaveDialogFile);
    QTimer watch;
    watch.setInterval(1000);
    // Polls once a second and takes a changed modification time as a new auto-save. lastSeen
    // starts null, so the first file found counts as well. Each save is copied under its own
    // number, from autosave-1.qvf on, because the target path stays the same for the whole run.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QFileInfo info(target);
        if (!info.exists() || info.lastModified() == lastSeen) return;
        lastSeen = info.lastModified();
        const QString copy = folder.filePath(QString("autosave-%1.qvf").arg(kept.size() + 1));
        QFile::copy(target, copy);
        kept.push_back(copy);
        std::printf("auto-save %zu at clock %d\n", kept.size(), qv::app::test::ClockOf(form));
    });
    watch.start();
    QTimer sample;
    sample.setInterval(30000);
    // Ten minutes give 20 samples. The check at the end compares the last with memory[10], taken
    // at 330 s: 200000 kB there allows up to 210000 kB. Fewer than four samples pass as steady.
    QObject::connect(&sample, &QTimer::timeout, [&] {
        memory.push_back(ResidentKilobytes());
        std::printf("memory %ld kB, clock %d, running %d\n", memory.back(), qv::app::test::ClockOf(form),
                    int(form.session().Running()));
        std::fflush(stdout);
    });
    sample.start();
    // The extra 3 s leave the one-second poll time to pick up a save made right at the last
    // minute.
    QTimer::singleShot(minutes * 60000 + 3000, &application, &QApplication::quit);
    QApplication::exec();
    form.StartStop();

    int failures = 0;
    for (const QString& path : kept) {
        // A fresh world for each file, so nothing from the previous load can hide a failure.
        const std::unique_ptr<qv::World> target = qv::app::test::DefaultWorld();
        qv::World& back = *target;
        qv::SurfaceView view;
        const qv::StoreResult loaded = qv::LoadSurfaceFile(back, view, path.toStdString(), 0);
        std::printf("%s: %s (clock %d)\n", qPrintable(QFileInfo(path).fileName()),
                    loaded.Failed ? "FAILED" : "loads", back.Clock);
        failures += loaded.Failed ? 1 : 0;
    }
    // Steady memory: the second half of the run grows by less than 5%.
    const bool steady = memory.size() < 4 ||
                        memory.back() <= memory[memory.size() / 2] + memory[memory.size() / 2] / 20;
    std::printf("%zu auto-saves, %d failed to load, memory %s\n", kept.size(), failures,
                steady ? "steady" : "GROWING");
    form.Shutdown();
    // Too few auto-saves also fail the run: 10 minutes need at least 9 copies.
    return failures == 0 && steady && kept.size() >= size_t(minutes) - 1 ? 0 : 1;
}
