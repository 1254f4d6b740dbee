/*
 * Turns a left-button drag into proposed positions for the list's right edge: the press stores the
 * grab point, moves emit Dragged and the release emits Released.
 */
#include "shell/ListSplitter.h"

#include <QMouseEvent>

CListSplitter::CListSplitter(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("listSplitter"));
    setCursor(Qt::SplitHCursor);
}

void CListSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_grabOffset = event->position().toPoint().x();
    event->accept();
}

void CListSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) == 0) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Parent coordinates stay put when the handle itself moves. Grabbed at x 2, with the pointer
    // at parent x 302, handleLeft is 300 and Dragged carries 303.
    const int handleLeft = mapToParent(event->position().toPoint()).x() - m_grabOffset;
    // The handle straddles the list's right edge.
    Q_EMIT Dragged(handleLeft + kWidth / 2);
    event->accept();
}

void CListSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    Q_EMIT Released();
    event->accept();
}
