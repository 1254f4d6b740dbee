#pragma once

#include <QSlider>

// The volume slider at the right edge of the view: vertical, with position 0 at the top, so that
// the top is full volume. It adds no behaviour of its own; the view sets its range and handles its
// notifications. Keys move the thumb the way they point (Down and Page Down towards the bottom).
//
// Threads: GUI thread only.
class CVolumeCtrl : public QSlider {
    Q_OBJECT

public:
    explicit CVolumeCtrl(QWidget* parent = nullptr);
};
