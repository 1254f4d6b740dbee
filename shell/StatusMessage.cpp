/*
 * Paints the label's text itself, cut to the pane's width. ShownText works the cut out afresh for
 * both the painting and the tool tip, so the two agree after a new text or a resize.
 */
#include "shell/StatusMessage.h"

#include <QPainter>
#include <QResizeEvent>

CStatusMessage::CStatusMessage(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    // Ignored keeps the width of a long text out of the layout.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

void CStatusMessage::SetMessage(const QString& text)
{
    setText(text);
    UpdateToolTip();
    update();
}

QString CStatusMessage::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize CStatusMessage::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void CStatusMessage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownText());
}

void CStatusMessage::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // The cut depends on the width; this also gives the constructor's text its first tip.
    UpdateToolTip();
}

void CStatusMessage::UpdateToolTip()
{
    // Only a cut text needs the tip: a whole one would merely repeat itself.
    setToolTip(ShownText() == text() ? QString() : text());
}
