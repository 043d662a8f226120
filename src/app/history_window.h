#pragma once
// The » menu's "History…" window: a timeline over the run's past, the
// surface as it was at the point dragged to (from small stored frames),
// "Go Back Here" to restore that clock exactly, "Go on" to run on from
// it as a branch, the "Branches" list to return to a branch's end, and
// "Save History As…" / "Open History…" for .qvh files.
#include <QDialog>
#include <QImage>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QTimer;

namespace qv::app {

class MainWindow;
class Session;

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    HistoryWindow(Session& session, MainWindow& form, QWidget* parent = nullptr);

    // Test seam: where "Save History As…" and "Open History…" go, in place
    // of the file dialogs.
    std::function<QString(bool save)> testOnly_ChooseFile;

    // Goes back to clock on the line the run is on; false with the message
    // shown when it cannot.
    bool GoBackTo(int64_t clock);
    // Shows the window with the timeline at clock and the surface as it
    // was then (a clock picked on a statistics chart).
    void ShowClock(int64_t clock);

private:
    void TakeFrame();
    void Refresh();
    // The frame at or before clock, and the clock's label.
    void ShowFrameNear(int64_t clock);
    void OnGoBack();
    void OnGoOn();
    void OnBranchChosen();
    QString ChooseFile(bool save);
    void OnSave();
    void OnOpen();
    void ThinFrames();

    Session& session_;
    MainWindow& form_;
    QSlider* timeline_;
    QLabel* clockLabel_;
    QLabel* picture_;
    QPushButton* goBack_;
    QPushButton* goOn_;
    QListWidget* branches_;
    QTimer* frameTimer_;
    // Frames by segment and clock (branches share clocks): small pictures
    // of the surface, PNG-packed.
    using FrameKey = std::pair<uint32_t, int64_t>;
    std::map<FrameKey, QByteArray> frames_;
    uint64_t frameBytes_ = 0;
    static constexpr FrameKey NoFrame{UINT32_MAX, INT64_MIN};
    FrameKey shownFrame_ = NoFrame;  // the frame on show
    void ShowFrame(const FrameKey& key);
};

}  // namespace qv::app
