/*
 * Decides which rectangle the main window takes as the desktop's background, and keeps a mirror
 * window on each other monitor when mirroring is chosen. Cover is the centre: it reads the
 * monitors, places the main window, brings the mirrors into line and compares the covered pixels
 * with those of the time before. Monitor changes reach it through a timer, a new choice through
 * SetUse. The flag on_ is set by Cover and cleared by Uncover, and while it is false neither route
 * moves a window. The choice and the resize offer are kept in the settings, written from the menu
 * built at the end.
 */
#include "app/desktop_screens.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include "app/app_settings.h"
#include "app/background_mirror.h"
#include "app/main_window.h"

namespace qv::app {

namespace {

ScreenArea AreaOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
QRect RectOf(const ScreenArea& area) { return {area.X, area.Y, area.Width, area.Height}; }

// The menu's words for each way, in the menu's order.
struct UseChoice {
    ScreenUse Use;
    const char* Text;
    const char* Name;  // objectName
};
// AddScreensMenu compares the group's action i with entry i here, so the ticks are right only
// while the group is filled in this order.
constexpr UseChoice UseChoices[] = {
    {ScreenUse::Span, "Span All Monitors", "ScreensSpanAction"},
    {ScreenUse::Mirror, "Mirror on Each Monitor", "ScreensMirrorAction"},
    {ScreenUse::Primary, "Primary Monitor Only", "ScreensPrimaryAction"},
};

}  // namespace

// Primary stays 0 when Qt names no primary screen, and the list can be empty, so callers check
// both.
MonitorList QtMonitors() {
    MonitorList list;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        list.Areas.push_back(screens[i]->geometry());
        if (screens[i] == primary) list.Primary = i;
    }
    return list;
}

// A missing or unknown name gives Span.
ScreenUse StoredScreenUse() {
    const QString name = OpenSettings()->value(DesktopScreensKey).toString();
    return ScreenUseFromName(name.toStdString()).value_or(ScreenUse::Span);
}

void RememberScreenUse(ScreenUse use) {
    OpenSettings()->setValue(DesktopScreensKey, QString::fromUtf8(ScreenUseName(use).data()));
}

bool OffersResize() { return OpenSettings()->value(DesktopOfferResizeKey, false).toBool(); }
void RememberOffersResize(bool on) { OpenSettings()->setValue(DesktopOfferResizeKey, on); }

DesktopScreens::DesktopScreens(MainWindow& form)
    : QObject(&form), form_(form), use_(StoredScreenUse()), settle_(new QTimer(this)) {
    setObjectName("DesktopScreens");
    settle_->setSingleShot(true);
    settle_->setInterval(SettleMs);
    connect(settle_, &QTimer::timeout, this, [this] {
        if (on_) Cover();
    });
    // A screen added later needs its own geometryChanged connection; the loop below covers only
    // those present now.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        WatchScreen(screen);
        FollowMonitors();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { FollowMonitors(); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { FollowMonitors(); });
    for (QScreen* screen : QGuiApplication::screens()) WatchScreen(screen);
    // Each new picture reaches the mirrors too.
    connect(&form_, &MainWindow::pictureShown, this, [this] {
        const int biotSize = form_.session().Size().BiotSize;
        for (BackgroundMirror* mirror : mirrors_) mirror->Refresh(biotSize);
    });
}

DesktopScreens::~DesktopScreens() { Uncover(); }

void DesktopScreens::WatchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this] { FollowMonitors(); });
}

// Several changes come at once when a monitor is plugged in (added, then
// moved, then made primary): the windows follow the last of them.
void DesktopScreens::FollowMonitors() {
    // Starting a running timer begins its wait again: changes at 0, 100 and 200 ms lead to one
    // Cover, at about 450 ms.
    if (on_) settle_->start();
}

// The signal goes out even while on_ is false. On Wayland DesktopMode never calls Cover, so
// useChanged is how that background learns of the choice.
void DesktopScreens::SetUse(ScreenUse use) {
    use_ = use;
    if (on_) Cover();
    emit useChanged(use);
}

std::vector<ScreenPicture> DesktopScreens::Plan() const {
    const MonitorList monitors = monitors_();
    std::vector<ScreenArea> areas;
    for (const QRect& rect : monitors.Areas) areas.push_back(AreaOf(rect));
    const SurfaceSize size = form_.session().Size();
    return LayPictureOverScreens(areas, monitors.Primary, use_, size.Columns, size.Rows);
}

// For two monitors of 1920x1080 side by side from x = 0, Span gives 3840x1080 at the origin, and
// the other ways give the primary's own rectangle. Without monitors the result is empty, and Cover
// then leaves the window where it is.
QRect DesktopScreens::MainArea() const {
    const MonitorList monitors = monitors_();
    if (monitors.Areas.empty()) return {};
    std::vector<ScreenArea> areas;
    for (const QRect& rect : monitors.Areas) areas.push_back(AreaOf(rect));
    if (use_ == ScreenUse::Span) return RectOf(BoundingArea(areas));
    // An index outside the list falls back to the first monitor.
    const size_t primary = monitors.Primary >= 0 && size_t(monitors.Primary) < areas.size() ? size_t(monitors.Primary) : 0;
    return RectOf(areas[primary]);
}

void DesktopScreens::Cover() {
    // The first Cover after an Uncover has nothing to compare with, so it never reports growth.
    const bool wasOn = on_;
    on_ = true;
    // A maximised window's size belongs to the window manager, so that state goes before the
    // geometry is set.
    form_.setWindowState(form_.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    const QRect main = MainArea();
    if (!main.isEmpty() && form_.geometry() != main) form_.setGeometry(main);
    const std::vector<ScreenPicture> plan = Plan();
    // Any other use passes an empty plan, which deletes the mirrors left from before.
    ShowMirrors(use_ == ScreenUse::Mirror ? plan : std::vector<ScreenPicture>{});
    int64_t covered = 0;
    // Widened before multiplying, so that the product is formed in 64 bits.
    for (const ScreenPicture& shown : plan) covered += int64_t(shown.Screen.Width) * shown.Screen.Height;
    // Measured against the last Cover, not the largest so far. One 1920x1080 monitor counts
    // 2,073,600 pixels; a second makes 4,147,200, which is growth. A new choice of use counts as
    // well if its plan covers more.
    const bool grew = wasOn && covered > coveredPixels_;
    coveredPixels_ = covered;
    // The local variable of the same name hides the signal, hence this->.
    emit this->covered();
    if (grew) emit areaGrew();
}

// One mirror for each monitor but the main window's own.
void DesktopScreens::ShowMirrors(const std::vector<ScreenPicture>& plan) {
    const QRect main = MainArea();
    std::vector<ScreenPicture> others;
    // The main window's monitor is known by its rectangle, not its index, so a second monitor with
    // the very same rectangle gets no mirror either.
    for (const ScreenPicture& shown : plan)
        if (RectOf(shown.Screen) != main) others.push_back(shown);
    // Mirrors are reused: only the surplus is deleted and only the shortfall created.
    while (mirrors_.size() > others.size()) {
        delete mirrors_.back();
        mirrors_.pop_back();
    }
    while (mirrors_.size() < others.size()) {
        auto* mirror = new BackgroundMirror(form_.Picture());
        // The window's keys work over a mirror too (Escape, Space, ...).
        mirror->addActions(form_.actions());
        mirrors_.push_back(mirror);
    }
    const int biotSize = form_.session().Size().BiotSize;
    // A kept mirror may now belong to another monitor, so each is given its place again.
    for (size_t i = 0; i < others.size(); ++i) mirrors_[i]->Show(others[i], biotSize);
}

// Does not touch the main window's geometry; DesktopMode::Leave restores that afterwards. Stopping
// the timer drops a monitor change still waiting.
void DesktopScreens::Uncover() {
    on_ = false;
    coveredPixels_ = 0;
    settle_->stop();
    for (BackgroundMirror* mirror : mirrors_) delete mirror;
    mirrors_.clear();
}

QMenu* AddScreensMenu(QMenu* menu, MainWindow& form) {
    QMenu* submenu = menu->addMenu("Background Screens");
    submenu->setObjectName("ScreensMenu");
    auto* group = new QActionGroup(submenu);
    for (const UseChoice& choice : UseChoices) {
        QAction* action = submenu->addAction(choice.Text);
        action->setObjectName(choice.Name);
        action->setCheckable(true);
        group->addAction(action);
        const ScreenUse use = choice.Use;
        QObject::connect(action, &QAction::triggered, submenu, [&form, use] {
            RememberScreenUse(use);
            // The choice is stored first, so it holds for a later background even when no
            // DesktopScreens exists now.
            if (auto* screens = form.findChild<DesktopScreens*>()) screens->SetUse(use);
        });
    }
    submenu->addSeparator();
    QAction* offer = submenu->addAction("Offer to Resize for Larger Monitors");
    offer->setObjectName("ScreensOfferResizeAction");
    offer->setCheckable(true);
    QObject::connect(offer, &QAction::triggered, submenu, [](bool on) { RememberOffersResize(on); });
    // The ticks are read afresh at each opening. setChecked does not emit triggered, so this
    // neither stores nor applies anything.
    QObject::connect(submenu, &QMenu::aboutToShow, submenu, [group, offer, &form] {
        const auto* screens = form.findChild<DesktopScreens*>();
        const ScreenUse now = screens ? screens->Use() : StoredScreenUse();
        const QList<QAction*> actions = group->actions();
        for (int i = 0; i < actions.size(); ++i) actions[i]->setChecked(UseChoices[i].Use == now);
        offer->setChecked(OffersResize());
    });
    return submenu;
}

}  // namespace qv::app
