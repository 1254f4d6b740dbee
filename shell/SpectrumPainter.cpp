#include "shell/SpectrumPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {

// The label bars' colours, matched to the display colours when they are drawn.
constexpr QRgb kBarColour = qRgb(128, 128, 0);
constexpr QRgb kTextColour = qRgb(255, 255, 255);

// The old label font asked for a 12-pixel character cell; pick the largest size that fits one.
QFont MakeLabelFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::NoAntialias);
    // Whole-pixel glyph advances: without them the unsmoothed letters of "LEFT" drift apart.
    font.setHintingPreference(QFont::PreferFullHinting);
    for (int size = SpectrumPainter::kBarHeight; size > 6; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= SpectrumPainter::kBarHeight) {
            break;
        }
    }
    return font;
}

using Range = SpectrumPainter::Range;

// First and one-past-last source index that target index d of n covers when s source pixels are
// spread over n target pixels; never empty.
Range Cover(int d, int s, int n)
{
    const int first = static_cast<int>(static_cast<std::int64_t>(d) * s / n);
    const int last = static_cast<int>(static_cast<std::int64_t>(d + 1) * s / n);
    return {first, std::max(last, first + 1)};
}

} // namespace

SpectrumPainter::SpectrumPainter(std::span<const QRgb, 64> colours)
    : m_colours(colours.begin(), colours.end())
    , m_font(MakeLabelFont())
    , m_scratch(kWidth, kBarHeight, QImage::Format_RGB32)
{
    m_barIndex = NearestIndex(kBarColour);
    m_textIndex = NearestIndex(kTextColour);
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
    return {left + listWidth, top, right - listWidth - kSliderWidth, bottom - top};
}

void SpectrumPainter::StretchInto(const QImage& composite, QImage& screen, QRect target)
{
    if (target.width() <= 0 || target.height() <= 0) {
        return;
    }
    const QRect visible = target.intersected(screen.rect());
    if (visible.isEmpty()) {
        return;
    }
    const int sw = composite.width();
    const int sh = composite.height();
    const int dw = target.width();
    const int dh = target.height();
    // A full table of 256 keeps any index byte inside it; only the 64 display colours are used.
    const QList<QRgb> table = composite.colorTable();
    QRgb colours[256] = {};
    std::copy_n(table.begin(), std::min<qsizetype>(table.size(), 256), colours);
    for (QRgb& colour : colours) {
        colour |= 0xFF000000u;
    }
    // Growing sideways, every target pixel takes exactly one source pixel of its row.
    const bool oneColumnEach = sw <= dw;

    // The columns each target pixel covers, worked out once per stretch (the vector only grows
    // when the window does).
    m_columns.resize(static_cast<std::size_t>(visible.width()));
    for (int x = visible.left(); x <= visible.right(); ++x) {
        m_columns[static_cast<std::size_t>(x - visible.left())] = Cover(x - target.left(), sw, dw);
    }

    int previousFirst = -1;
    int previousLast = -1;
    QRgb* previousRow = nullptr;
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const Range rows = Cover(y - target.top(), sh, dh);
        QRgb* out = reinterpret_cast<QRgb*>(screen.scanLine(y)) + visible.left();
        if (previousRow != nullptr && rows.first == previousFirst && rows.last == previousLast) {
            std::memcpy(out, previousRow, static_cast<std::size_t>(visible.width()) * sizeof(QRgb));
            continue;
        }
        if (rows.last - rows.first == 1 && oneColumnEach) {
            const std::uint8_t* line = composite.constScanLine(rows.first);
            const Range* columns = m_columns.data();
            const std::size_t count = m_columns.size();
            for (std::size_t x = 0; x < count; ++x) {
                out[x] = colours[line[columns[x].first]];
            }
        } else if (rows.last - rows.first == 1) {
            const std::uint8_t* line = composite.constScanLine(rows.first);
            for (std::size_t x = 0; x < m_columns.size(); ++x) {
                QRgb value = 0;
                for (int sx = m_columns[x].first; sx < m_columns[x].last; ++sx) {
                    value |= colours[line[sx]];
                }
                out[x] = value;
            }
        } else {
            for (std::size_t x = 0; x < m_columns.size(); ++x) {
                QRgb value = 0;
                for (int sy = rows.first; sy < rows.last; ++sy) {
                    const std::uint8_t* line = composite.constScanLine(sy);
                    for (int sx = m_columns[x].first; sx < m_columns[x].last; ++sx) {
                        value |= colours[line[sx]];
                    }
                }
                out[x] = value;
            }
        }
        previousFirst = rows.first;
        previousLast = rows.last;
        previousRow = out;
    }
}

void SpectrumPainter::DrawLabelBars(QImage& bitmap, const QString& timeText)
{
    DrawBar(bitmap, kUpperBarTop, QStringLiteral("Low  ") + timeText, QStringLiteral("LEFT"));
    DrawBar(bitmap, kLowerBarTop, QStringLiteral("Low"), QStringLiteral("RIGHT"));
}

SpectrumPainter::BarLayout SpectrumPainter::LayOutBar(const QString& left, const QString& centre) const
{
    // The texts sit one pixel in from either end of the bar and at least kGap apart.
    constexpr int kInset = 1;
    constexpr int kGap = 4;
    constexpr int kSmallestSize = 6;
    const QFontMetrics metrics(m_font);
    const int centreWidth = metrics.horizontalAdvance(centre);
    const int rightWidth = metrics.horizontalAdvance(QStringLiteral("High"));
    const int rightStart = kWidth - kInset - rightWidth;
    const int room = rightStart - kGap - centreWidth - kGap - kInset; // for the left text

    BarLayout layout;
    layout.leftFont = m_font;
    int leftWidth = metrics.horizontalAdvance(left);
    for (int size = m_font.pixelSize() - 1; leftWidth > room && size >= kSmallestSize; --size) {
        layout.leftFont.setPixelSize(size);
        leftWidth = QFontMetrics(layout.leftFont).horizontalAdvance(left);
    }
    const int centreStart = std::max((kWidth - centreWidth) / 2, kInset + leftWidth + kGap);
    layout.left = QRect(kInset, 0, std::min(leftWidth, room), kBarHeight);
    layout.centre = QRect(centreStart, 0, centreWidth, kBarHeight);
    layout.right = QRect(rightStart, 0, rightWidth, kBarHeight);
    return layout;
}

void SpectrumPainter::DrawBar(QImage& bitmap, int top, const QString& left, const QString& centre)
{
    m_scratch.fill(kBarColour);
    {
        const BarLayout layout = LayOutBar(left, centre);
        QPainter painter(&m_scratch);
        painter.setPen(QColor::fromRgb(kTextColour));
        const auto flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
        painter.setFont(layout.leftFont);
        painter.drawText(layout.left, flags, left);
        painter.setFont(m_font);
        painter.drawText(layout.centre, flags, centre);
        painter.drawText(layout.right, flags, QStringLiteral("High"));
    }
    if (bitmap.format() != QImage::Format_Indexed8 || bitmap.width() < kWidth
        || bitmap.height() < top + kBarHeight) {
        return;
    }
    for (int row = 0; row < kBarHeight; ++row) {
        const QRgb* in = reinterpret_cast<const QRgb*>(m_scratch.constScanLine(row));
        std::uint8_t* out = bitmap.scanLine(top + row);
        for (int x = 0; x < kWidth; ++x) {
            const QRgb colour = in[x] | 0xFF000000u;
            if (colour == (kBarColour | 0xFF000000u)) {
                out[x] = m_barIndex;
            } else if (colour == (kTextColour | 0xFF000000u)) {
                out[x] = m_textIndex;
            } else {
                out[x] = NearestIndex(colour);
            }
        }
    }
}

std::uint8_t SpectrumPainter::NearestIndex(QRgb colour) const
{
    int best = 0;
    int bestDistance = -1;
    for (int i = 0; i < m_colours.size(); ++i) {
        const int dr = qRed(colour) - qRed(m_colours[i]);
        const int dg = qGreen(colour) - qGreen(m_colours[i]);
        const int db = qBlue(colour) - qBlue(m_colours[i]);
        const int distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}
