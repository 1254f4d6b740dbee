#pragma once

#include <QSlider>

// The volume slider at the right edge of the view: vertical, with position 0 at the top, so that
// the top is full volume. The part below the thumb is drawn filled (the volume there is), the tool
// tip says the volume in per cent, and a click in the groove moves the thumb to the click. The
// view sets its range and handles its notifications. Keys move the thumb the way they point (Down
// and Page Down towards the bottom).
//
// Threads: GUI thread only.
class CVolumeCtrl : public QSlider {
    Q_OBJECT

public:
    explicit CVolumeCtrl(QWidget* parent = nullptr);

    // The volume the thumb stands for, 0 to 100.
    int Percent() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowPercent();
};
