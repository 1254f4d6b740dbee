#include "shell/SpectrumPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {

// The old label font asked for a 12-pixel character cell; pick the largest size that fits one.
QFont MakeLabelFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::NoAntialias);
    // Whole-pixel glyph advances: without them the unsmoothed letters of "LEFT" drift apart.
    font.setHintingPreference(QFont::PreferFullHinting);
    // Tries 12 pixels down to 7; when none fits, the font stays at 7.
    for (int size = SpectrumPainter::kBarHeight; size > 6; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= SpectrumPainter::kBarHeight) {
            break;
        }
    }
    return font;
}

} // namespace

SpectrumPainter::SpectrumPainter(std::span<const QRgb, 64> colours)
    : m_colours(colours.begin(), colours.end())
    , m_font(MakeLabelFont())
    , m_upperBar(m_font, colours)
    , m_lowerBar(m_font, colours)
{
}

QImage SpectrumPainter::MakeComposite() const
{
    QImage composite(kWidth, kHeight, QImage::Format_Indexed8);
    composite.setColorTable(m_colours);
    composite.fill(0);
    return composite;
}

void SpectrumPainter::ComposeImages(
    QImage& composite, std::span<const std::uint8_t> image0, std::span<const std::uint8_t> image1)
{
    const auto copy = [&composite](std::span<const std::uint8_t> image, int top) {
        // A short image is skipped, so its band keeps what the composite held before.
        if (image.size() < static_cast<std::size_t>(kImageBytes)) {
            return;
        }
        for (int row = 0; row < kImageHeight; ++row) {
            // Bottom-up source: its row 0 is the lowest line of the picture.
            const std::uint8_t* source = image.data() + static_cast<std::size_t>(row) * kWidth;
            std::memcpy(composite.scanLine(top + kImageHeight - 1 - row), source, kWidth);
        }
    };
    copy(image0, 0);
    copy(image1, kLowerImageTop);
}

QRect SpectrumPainter::StretchRect(QSize client, int listWidth)
{
    const int left = 2 * kBorder;
    const int top = 2 * kBorder;
    const int right = client.width() - 2 * kBorder;
    const int bottom = client.height() - 2 * kBorder;
    // An 800 x 300 client with a 201 wide list gives x 203, y 2, width 798 - 201 - 25 = 572 and
    // height 296.
    return {left + listWidth, top, right - listWidth - kSliderWidth, bottom - top};
}

void SpectrumPainter::DrawLabelBars(QImage& bitmap, const QString& timeText)
{
    // Unlike clear(), resize(0) keeps the capacity.
    m_upperLeft.resize(0);
    m_upperLeft.append(QStringView(u"Low  "));
    m_upperLeft.append(QStringView(timeText));
    PutBar(bitmap, kUpperBarTop, m_upperBar.Draw(m_upperLeft, QStringLiteral("LEFT")));
    PutBar(bitmap, kLowerBarTop, m_lowerBar.Draw(QStringLiteral("Low"), QStringLiteral("RIGHT")));
}

SpectrumPainter::BarLayout SpectrumPainter::LayOutBar(const QString& left, const QString& centre) const
{
    return LabelBar::LayOut(m_font, left, centre);
}

void SpectrumPainter::PutBar(QImage& bitmap, int top, std::span<const std::uint8_t> rows)
{
    // The raw copies need one byte per pixel and room for whole rows; the lower bar fits exactly,
    // as 172 + 12 = 184.
    if (bitmap.format() != QImage::Format_Indexed8 || bitmap.width() < kWidth
        || bitmap.height() < top + kBarHeight) {
        return;
    }
    for (int row = 0; row < kBarHeight; ++row) {
        std::memcpy(bitmap.scanLine(top + row), rows.data() + static_cast<std::size_t>(row) * kWidth, kWidth);
    }
}
