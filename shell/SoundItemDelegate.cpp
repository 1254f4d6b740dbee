#include "shell/SoundItemDelegate.h"

#include <QPainter>

#include "platform/text/TitleText.h"
#include "shell/PlaylistModel.h"

namespace {

static_assert(SoundItemDelegate::kUtf8Role == PlaylistModel::kUtf8Role);

constexpr QRgb kTextColour = qRgb(0, 255, 0);

// Length of the code page 932 character that starts with byte b: lead bytes of a double-byte
// character are 0x81 .. 0x9F and 0xE0 .. 0xFC.
std::size_t Cp932CharLength(unsigned char b)
{
    return ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
}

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
    const bool utf8 = platform::IsValidUtf8(text);
    std::size_t end = 0;
    while (end < text.size()) {
        const auto lead = static_cast<unsigned char>(text[end]);
        const std::size_t length = utf8 ? Utf8CharLength(lead) : Cp932CharLength(lead);
        if (end + length > maxBytes) {
            break;
        }
        end += length;
    }
    return text.substr(0, end);
}

void SoundItemDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (option.rect.isEmpty()) {
        return;
    }
    painter->save();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette::ColorRole role = selected ? QPalette::Highlight : QPalette::Base;
    painter->fillRect(option.rect, option.palette.brush(QPalette::Active, role));

    const QByteArray bytes = index.data(kUtf8Role).toByteArray();
    const std::string_view shown = CutText(std::string_view(bytes.constData(), bytes.size()), kMaxDrawnBytes);
    const QString text = QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));

    painter->setClipRect(option.rect);
    painter->setPen(QColor::fromRgb(kTextColour));
    painter->setFont(option.font);
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}
