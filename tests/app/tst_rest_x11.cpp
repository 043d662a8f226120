// The desktop's background on a private X server with openbox as the
// window manager: a full-screen window over it, and within 2 s the run
// rests, its clock stands still and the process uses under 2 % of a core;
// the window goes, and the clock moves within 1 s. A window over part of
// it changes nothing, and an ordinary window covered goes on running,
// drawing nothing. Skips where Xvfb or openbox is missing
// (scripts/install-deps.sh installs both).
#include <xcb/xcb.h>

#include <QtTest>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include "app/desktop_mode.h"
#include "app/rest_keeper.h"
#include "app_fixture.h"
#include "private_buses.h"
#include "saver_process.h"
#include "sim/cpu_budget.h"
#include "x_test_server.h"

using namespace qv;
using namespace qv::app;
using namespace qv::app::test;

namespace {

constexpr int ScreenWidth = 800, ScreenHeight = 600;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// An ordinary window that asks the window manager for full screen from
// the start, as a video player or a game does.
xcb_window_t FullScreenWindow(qv::test::XTestServer& x) {
    xcb_connection_t* c = x.Connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {0x00336699};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 320, 240, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const xcb_atom_t fullScreen = Atom(c, "_NET_WM_STATE_FULLSCREEN");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1,
                        &fullScreen);
    xcb_map_window(c, window);
    xcb_flush(c);
    return window;
}

// Asks the window manager to raise and focus the window, as a pager does:
// a new window may open beneath the one that has the focus.
void Activate(qv::test::XTestServer& x, xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(x.Connection(), "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;
    xcb_send_event(x.Connection(), 0, x.Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x.Connection());
}

// The share of one core the whole process used over ms of waiting.
double CpuShareOver(int ms) {
    const int64_t cpu = ProcessCpuNs(), wall = MonotonicNs();
    QTest::qWait(ms);
    return double(ProcessCpuNs() - cpu) / double(MonotonicNs() - wall);
}

}  // namespace

class RestX11Test : public QObject {
    Q_OBJECT
public:
    explicit RestX11Test(qv::test::XTestServer* x) : x_(x) {}

private slots:
    void aFullScreenWindowOverTheBackgroundRestsIt() {
        if (!x_) QSKIP("Xvfb or openbox is missing (scripts/install-deps.sh)");
        Desk desk(QSize(ScreenWidth, ScreenHeight));
        MainWindow& form = desk.StartedWithConfig();
        auto* desktop = new DesktopMode(form);
        desktop->Show();
        desktop->AfterActivation();
        QVERIFY(desktop->IsOn());
        if (!form.session().Running()) form.StartStop();  // the background starts by itself
        int32_t clock = ClockOf(form);
        QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) > clock, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!form.session().Resting(), 5000);  // once mapped
        QCOMPARE(form.rest()->Text(), QString("Budget 50 % of a core"));
        SaveScreen("background.png");

        // A window over part of the background leaves it running.
        const xcb_window_t small = x_->CreateWindow(300, 200, 0x00ffffff);
        QTest::qWait(3 * RestKeeper::CoveragePollMs);
        QVERIFY(!form.session().Resting());
        clock = ClockOf(form);
        QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) > clock, 5000);

        const xcb_window_t cover = FullScreenWindow(*x_);
        QTRY_VERIFY_WITH_TIMEOUT(form.session().Resting(), 2000);
        QCOMPARE(form.rest()->Text(), QString("Resting: covered"));
        SaveScreen("covered.png");
        const int32_t rested = ClockOf(form);
        const double share = CpuShareOver(1000);
        QCOMPARE(ClockOf(form), rested);
        QVERIFY2(share < 0.02, qPrintable(QString("%1 % of a core while covered").arg(100 * share)));

        x_->Destroy(cover);
        QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) > rested, 1000);
        QVERIFY(!form.session().Resting());
        x_->Destroy(small);

        // An ordinary window covered only stops redrawing: its run goes on.
        desktop->Leave();
        QTRY_VERIFY_WITH_TIMEOUT(!form.rest()->Hidden(), 5000);
        const xcb_window_t over = FullScreenWindow(*x_);
        QTest::qWait(200);  // mapped and managed
        Activate(*x_, over);
        QTRY_VERIFY_WITH_TIMEOUT(form.rest()->Hidden(), 2000);
        QVERIFY(!form.session().Resting());
        clock = ClockOf(form);
        QTRY_VERIFY_WITH_TIMEOUT(ClockOf(form) > clock, 5000);
        x_->Destroy(over);
        QTRY_VERIFY_WITH_TIMEOUT(!form.rest()->Hidden(), 1000);
    }

private:
    void SaveScreen(const char* name) {
        std::filesystem::create_directories(QV_SCREENSHOT_DIR);
        x_->Grab(x_->Root()).save(QString(QV_SCREENSHOT_DIR "/") + name);
    }

    qv::test::XTestServer* x_;
};

int main(int argc, char** argv) {
    // The X server and its window manager first: the application connects
    // to the display it finds in the environment.
    auto x = std::make_unique<qv::test::XTestServer>();
    std::unique_ptr<qv::test::Program> manager;
    qv::test::Scratch scratch;
    std::string reason;
    const std::string openbox = qv::test::ProgramOnPath("openbox");
    bool haveX = !openbox.empty() && x->Start(ScreenWidth, ScreenHeight, reason);
    if (haveX) {
        manager = std::make_unique<qv::test::Program>(openbox, std::vector<std::string>{},
                                                      std::vector<std::string>{"DISPLAY=" + x->Display()},
                                                      scratch / "openbox.err");
        const xcb_atom_t check = Atom(x->Connection(), "_NET_SUPPORTING_WM_CHECK");
        haveX = QTest::qWaitFor([&] {
            auto* reply = xcb_get_property_reply(
                x->Connection(), xcb_get_property(x->Connection(), 0, x->Root(), check, XCB_ATOM_ANY, 0, 1), nullptr);
            const bool managed = reply && reply->value_len > 0;
            std::free(reply);
            return managed;
        }, 30000);
    }
    if (haveX) {
        qputenv("DISPLAY", QByteArray::fromStdString(x->Display()));
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    // Buses of its own, with no screensaver or UPower on them: nothing but
    // the stacking order says whether anyone sees the background, and the
    // desktop's real session is never asked.
    PrivateBuses buses;
    if (!buses.Start()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString("unix:path=" + (scratch / "no-bus")));
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", QByteArray::fromStdString("unix:path=" + (scratch / "no-bus")));
    }
    QApplication application(argc, argv);
    RestX11Test test(haveX ? x.get() : nullptr);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rest_x11.moc"
