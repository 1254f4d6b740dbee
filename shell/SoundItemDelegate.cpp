/*
 * Paints a playlist cell from the UTF-8 bytes the model gives. CellText fetches the bytes, lets
 * CutText shorten them at a character boundary and adds the play glyph; paint then elides the
 * result to the column and draws it. The row playing is asked for through a callback at each use,
 * so the view has to repaint when it changes.
 */
#include "shell/SoundItemDelegate.h"

#include <QPainter>
#include <utility>

#include "platform/text/TitleText.h"
#include "shell/PlaylistModel.h"

namespace {

// CellText reads the bytes under the delegate's own constant, so it must be the role the model
// answers.
static_assert(SoundItemDelegate::kUtf8Role == PlaylistModel::kUtf8Role);

// Length of the code page 932 character that starts with byte b: lead bytes of a double-byte
// character are 0x81 .. 0x9F and 0xE0 .. 0xFC.
std::size_t Cp932CharLength(unsigned char b)
{
    return ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
}

// Meant for the first byte of a character in valid UTF-8; CutText steps by whole characters, so it
// does not pass a continuation byte.
std::size_t Utf8CharLength(unsigned char b)
{
    if (b >= 0xF0) {
        return 4;
    }
    if (b >= 0xE0) {
        return 3;
    }
    if (b >= 0xC0) {
        return 2;
    }
    return 1;
}

} // namespace

std::string_view SoundItemDelegate::CutText(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) {
        return text;
    }
    // Tested on the whole text: after a cut in mid-character even valid UTF-8 would fail the test.
    const bool utf8 = platform::IsValidUtf8(text);
    std::size_t end = 0;
    while (end < text.size()) {
        const auto lead = static_cast<unsigned char>(text[end]);
        const std::size_t length = utf8 ? Utf8CharLength(lead) : Cp932CharLength(lead);
        // With a limit of 255, a three-byte character starting at byte 254 would end at 257, so
        // the text ends at 254 bytes.
        if (end + length > maxBytes) {
            break;
        }
        end += length;
    }
    // The result is a view into the caller's text and lives no longer than that.
    return text.substr(0, end);
}

SoundItemDelegate::SoundItemDelegate(PlayingRow playingRow, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_playingRow(std::move(playingRow))
{
}

QString SoundItemDelegate::CellText(const QModelIndex& index) const
{
    // Kept in a local because `shown` points into it.
    const QByteArray bytes = index.data(kUtf8Role).toByteArray();
    const std::string_view shown = CutText(std::string_view(bytes.constData(), bytes.size()), kMaxDrawnBytes);
    QString text = QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
    // The glyph is added after the cut, so its bytes do not count towards the limit.
    if (index.column() == PlaylistModel::kTitleColumn && m_playingRow && m_playingRow() == index.row())
        text.prepend(QString::fromUtf8(kPlayGlyph.data(), static_cast<qsizetype>(kPlayGlyph.size())));
    return text;
}

void SoundItemDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (option.rect.isEmpty()) {
        return;
    }
    // The view's painter is shared by all cells, so the clip, pen and font set here must be undone
    // by the restore at the end.
    painter->save();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette::ColorGroup group
        = (option.state & QStyle::State_Active) != 0 ? QPalette::Active : QPalette::Inactive;
    painter->fillRect(
        option.rect, option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));

    QFont font = option.font;
    // Set before the metrics are made, so that the elision measures the bold text that is drawn.
    font.setBold(m_playingRow && m_playingRow() == index.row());
    const QFontMetrics metrics(font);
    // A little room on both sides, as the theme's own rows have.
    const QRect textRect = option.rect.adjusted(3, 0, -3, 0);
    const QString text = metrics.elidedText(CellText(index), Qt::ElideRight, textRect.width());

    painter->setClipRect(option.rect);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(font);
    const Qt::Alignment align
        = index.column() == PlaylistModel::kLengthColumn ? Qt::AlignRight : Qt::AlignLeft;
    painter->drawText(textRect, align | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}
