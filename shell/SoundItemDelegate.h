#pragma once

#include <QStyledItemDelegate>
#include <functional>
#include <string>
#include <string_view>

// Draws the playlist's cells in the theme's colours: the highlight and its text colour when the row
// is selected, else the base and the text colour; the text on one line, vertically centred and
// left-aligned, cut to its first 255 bytes, and ending in "…" where the column is too narrow. The
// row playing has a play glyph before its title and bold text. The focus is never drawn.
//
// Threads: GUI thread only.
class SoundItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Model role holding a cell's text as UTF-8 bytes (a QByteArray).
    static constexpr int kUtf8Role = Qt::UserRole + 1;
    // The drawn text is read into a buffer of 256 bytes: at most 255 bytes of it are drawn.
    static constexpr std::size_t kMaxDrawnBytes = 255;

    // The row playing, or -1.
    using PlayingRow = std::function<int()>;
    // The glyph before the title of the row playing.
    static constexpr std::string_view kPlayGlyph = "▶ ";

    SoundItemDelegate(PlayingRow playingRow, QObject* parent);

    // The text a cell shows: the glyph for the row playing's title, the cut bytes.
    QString CellText(const QModelIndex& index) const;

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The first bytes of text, at most maxBytes of them, without cutting a character in two (in
    // UTF-8 when text is valid UTF-8; bytes that are not are taken as code page 932 pairs).
    static std::string_view CutText(std::string_view text, std::size_t maxBytes);

private:
    PlayingRow m_playingRow;
};
