#pragma once

#include <QWidget>

// The handle between the playlist and the display: a thin strip the user drags to widen or narrow
// the list. It draws nothing of its own; the pointer shows that it can be dragged.
//
// Threads: GUI thread only.
class CListSplitter : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 6;

    explicit CListSplitter(QWidget* parent);

Q_SIGNALS:
    // The handle is dragged: where the list's right edge would be, in the parent's coordinates.
    void Dragged(int listRight);
    // The drag ended: the width it left is the one to keep.
    void Released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_grabOffset = 0; // from the handle's left edge to the pointer at the press
};
