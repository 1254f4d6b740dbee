/*
 * Sizes each section of a horizontal header from its title, the widget's font and the style,
 * asking the model for the display text alone.
 */
#include "shell/PlaylistHeader.h"

#include <QStyleOptionHeader>

PlaylistHeader::PlaylistHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // As the tree view's own header.
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QSize PlaylistHeader::sectionSizeFromContents(int logicalIndex) const
{
    // Polishing can change the font, so it comes before measuring.
    ensurePolished();
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    option.text
        = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    option.fontMetrics = fontMetrics();
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}
