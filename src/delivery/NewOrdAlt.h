#pragma once
// The alert for an order that came in through the WeChat web side: a small
// window in the lower right corner that chimes once and closes itself after
// 20 seconds. It only announces; the order is in the main window's list.
// Shown again while open, it stays as it is: no second chime, no new place,
// its 20 seconds still counted from its opening.
#include <QWidget>

class QLabel;
class QTimer;

namespace platform {
class Sound;
}

class NewOrdAlt : public QWidget {
    Q_OBJECT
public:
    explicit NewOrdAlt(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    platform::Sound* WindowsMediaPlayer1 = nullptr;
    QTimer* Timer1 = nullptr;  // the slide up, every 10 ms
    QTimer* Timer2 = nullptr;  // closes the window 20 s after its opening

    void Form_Load();
    void Timer1_Timer();
    void Timer2_Timer();

    // The client area, in twips, and how far above the screen's bottom the
    // window's top starts.
    static constexpr int kWidthTwips = 3960;
    static constexpr int kHeightTwips = 1725;
    static constexpr int kTopFromBottomTwips = 2800;
    static constexpr int kStepTwips = 30;
    static constexpr int kCloseAfterMs = 20000;
};
