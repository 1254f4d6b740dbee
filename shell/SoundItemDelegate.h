#pragma once

#include <QStyledItemDelegate>
#include <string>
#include <string_view>

// Draws the playlist's cells the way the list's owner drawing does: the cell filled with the
// highlight colour when its row is selected, else with the window colour, and the text in pure
// green (0, 255, 0), on one line, vertically centred and left-aligned, cut to its first 255 bytes.
// The focus is never drawn.
//
// Threads: GUI thread only.
class SoundItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Model role holding a cell's text as UTF-8 bytes (a QByteArray).
    static constexpr int kUtf8Role = Qt::UserRole + 1;
    // The drawn text is read into a buffer of 256 bytes: at most 255 bytes of it are drawn.
    static constexpr std::size_t kMaxDrawnBytes = 255;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The first bytes of text, at most maxBytes of them, without cutting a character in two (in
    // UTF-8 when text is valid UTF-8; bytes that are not are taken as code page 932 pairs).
    static std::string_view CutText(std::string_view text, std::size_t maxBytes);
};
