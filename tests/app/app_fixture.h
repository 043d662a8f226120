#pragma once
// A desk for one window test: its own working folder, and the seams that
// stand in for the file dialogs, message boxes, the help viewer and the
// screen, recording what the program asked of them; and the windows'
// controls, found as the user finds them, by their object names.
#include <QDir>
#include <QFile>
#include <QList>
#include <QSettings>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "app/app_seams.h"
#include "app/main_window.h"
#include "sim/initialise.h"
#include "sim/parameters.h"
#include "store/allocation.h"
#include "store/config_file.h"
#include "store/surface_file.h"

namespace qv::app::test {

// A World of the desktop program's first size (177 x 113, biots of 4) with
// the parameter defaults, made as the program makes its own; null when the
// memory is not there.
inline std::unique_ptr<World> DefaultWorld() {
    const World size;
    return MakeWorld(size.Columns, size.Rows, size.BiotSize).World;
}

// Writes TEMP20.QVC into folder with the parameter defaults, as a later
// start finds it.
inline StoreResult WriteDefaultConfig(const QString& folder, const SurfaceView& view = {}) {
    const std::unique_ptr<World> w = DefaultWorld();
    if (!w) return StoreResult().Fail("no memory for the configuration's World");
    return WriteConfigFile(*w, view, folder.toStdString(), 534, 720);
}

// A surface file for a test to load: its size, clock and notes, seeded in
// "Groups of 64" (or left empty), every genome word 1 set to Colour when
// one is given.
struct SurfaceFileContents {
    int32_t Columns = 177;
    int32_t Rows = 113;
    int32_t BiotSize = 4;
    int32_t Clock = 0;
    bool Seeded = true;
    std::optional<uint32_t> Colour;
    std::string Notes;
};

// A file's whole contents, or nothing when it cannot be read.
inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

inline void WriteSurfaceFile(const QString& path, const SurfaceFileContents& made) {
    const std::unique_ptr<World> world = MakeWorld(made.Columns, made.Rows, made.BiotSize).World;
    QVERIFY(world);
    World& w = *world;
    if (made.Seeded) InitialiseSurface(w, InitGroupsOf64);
    if (made.Colour)
        for (int32_t c = 0; c < w.Columns; ++c)
            for (int32_t r = 0; r < w.Rows; ++r) w.GenomeOf(w.SlotAt(c, r))[1] = *made.Colour;
    w.Clock = made.Clock;
    SurfaceView v;
    ApplyDefaultView(v, w.P);
    v.Settings.SurfaceNotes = made.Notes;
    QVERIFY(!SaveSurfaceFile(w, v, path.toStdString(), WindowInfo{}).Failed);
}

// A window's control by its object name; a name that is not there ends
// the test program, naming it.
template <class T = QWidget>
T& Control(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("%s has no %s", qPrintable(window.objectName()), name);
    return *found;
}

// The main window's timers: "DispTimer" redraws, "SaveTimer" auto-saves,
// "RerunTimer" continues the last surface.
inline QTimer& TimerOf(const MainWindow& form, const char* name) { return Control<QTimer>(form, name); }

// The surface with the worker held at rest while the result lives.
inline Session::Held Hold(MainWindow& form) { return form.session().Hold(); }

struct ViewerStart {
    QString Program;
    QStringList Arguments;
    QString Folder;
};

// The clock, read while the worker rests.
inline int32_t ClockOf(MainWindow& form) { return Hold(form).world().Clock; }

class Desk {
public:
    explicit Desk(QSize screen = QSize(1280, 1024)) : screen_(screen) {
        previousFolder_ = QDir::currentPath();
        QDir::setCurrent(folder_.path());
        // The program's QSettings live in the desk's folder, fresh for each.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
        testOnly_MessageBox = [this](const QString& text) { Messages << text; };
        testOnly_FileDialog = [this](const FileDialogRequest& request) {
            Requests << request;
            return Answers.isEmpty() ? QString() : Answers.takeFirst();
        };
        testOnly_StartDetached = [this](const QString& program, const QStringList& arguments,
                                        const QString& folder) {
            if (!ViewerPresent) return false;
            Starts << ViewerStart{program, arguments, folder};
            return true;
        };
        testOnly_ScreenSize = [this] { return screen_; };
    }
    ~Desk() {
        form_.reset();
        QDir::setCurrent(previousFolder_);
        testOnly_MessageBox = nullptr;
        testOnly_FileDialog = nullptr;
        testOnly_StartDetached = nullptr;
        testOnly_ScreenSize = nullptr;
    }

    // A created main window; activate() runs the first activation.
    MainWindow& Form() {
        if (!form_) {
            form_ = std::make_unique<MainWindow>();
            form_->Create();
        }
        return *form_;
    }
    MainWindow& Activated() {
        MainWindow& form = Form();
        form.Activate();
        return form;
    }
    // Activated as on a later start: a configuration file is present, so the
    // window comes up stopped with the parameter defaults.
    MainWindow& StartedWithConfig() {
        WriteDefaultConfig(Folder());
        return Activated();
    }
    void Close() { form_.reset(); }

    QString Path(const QString& name) const { return QDir(folder_.path()).filePath(name); }
    QString Folder() const { return folder_.path(); }
    void SetScreen(QSize size) { screen_ = size; }

    QStringList Messages;
    QList<FileDialogRequest> Requests;
    QStringList Answers;
    QList<ViewerStart> Starts;
    bool ViewerPresent = true;

private:
    QTemporaryDir folder_;
    QString previousFolder_;
    QSize screen_;
    std::unique_ptr<MainWindow> form_;
};

// A configured main window, shown and active, as its keys need it.
inline MainWindow& ActiveForm(Desk& desk) {
    MainWindow& form = desk.StartedWithConfig();
    form.show();
    form.activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(&form)); }();
    return form;
}

}  // namespace qv::app::test
