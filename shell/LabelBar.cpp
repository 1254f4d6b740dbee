/*
 * Draws a bar of three texts as one palette index per pixel, avoiding Qt's text drawing when only
 * digits of the left text change. Draw compares the texts with the form learned last. A new form
 * is drawn by Qt into m_rows, and LearnGlyphs then tries to rebuild that picture from one mask per
 * glyph. If the two agree, later texts of the form are put together from the masks; if not, each
 * is drawn by Qt. Mask making and Qt drawing share m_scratch, so their painters must not overlap.
 */
#include "shell/LabelBar.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// The label bars' colours, matched to the display colours when they are drawn.
constexpr QRgb kBarColour = qRgb(128, 128, 0) | 0xFF000000u;
constexpr QRgb kTextColour = qRgb(255, 255, 255) | 0xFF000000u;
constexpr auto kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
// A glyph's mask starts this far left of its pen position; the label font's bearings are smaller.
constexpr int kMaskLead = 16;
// One bit per pixel of a 64-bit word: bits 0 to 15 lie left of the pen position, 16 to 63 from it
// rightwards.
constexpr int kMaskWidth = 64;

// ASCII digits alone, unlike QChar::isDigit: the callers use the distance from '0' as an index
// into ten entries.
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Copies the characters, so that the caller's string never shares its buffer with ours (a shared
// buffer is copied by the next change of either, which is an allocation).
void CopyInto(QString& to, const QString& from)
{
    to.resize(from.size());
    std::copy(from.cbegin(), from.cend(), to.data());
}

} // namespace

LabelBar::Layout LabelBar::LayOut(const QFont& font, const QString& left, const QString& centre)
{
    // The texts sit one pixel in from either end of the bar and at least kGap apart.
    constexpr int kInset = 1;
    constexpr int kGap = 4;
    constexpr int kSmallestSize = 6;
    const QFontMetrics metrics(font);
    const int centreWidth = metrics.horizontalAdvance(centre);
    const int rightWidth = metrics.horizontalAdvance(QStringLiteral("High"));
    const int rightStart = kWidth - kInset - rightWidth;
    // With the right text starting at 100 and a centre text 30 wide, 100 - 4 - 30 - 4 - 1 leaves
    // 61 pixels.
    const int room = rightStart - kGap - centreWidth - kGap - kInset; // for the left text

    Layout layout;
    layout.leftFont = font;
    int leftWidth = metrics.horizontalAdvance(left);
    // The full size was measured above, so a font of 12 pixels tries 11 down to 6 and stops at the
    // first size that fits. A font set in points has a pixel size of -1 and is not shrunk.
    for (int size = font.pixelSize() - 1; leftWidth > room && size >= kSmallestSize; --size) {
        layout.leftFont.setPixelSize(size);
        leftWidth = QFontMetrics(layout.leftFont).horizontalAdvance(left);
    }
    // In the middle of the bar, unless the left text reaches too far: one 40 pixels wide keeps the
    // centre from starting before 1 + 40 + 4 = 45.
    const int centreStart = std::max((kWidth - centreWidth) / 2, kInset + leftWidth + kGap);
    layout.left = QRect(kInset, 0, std::min(leftWidth, room), kHeight);
    layout.centre = QRect(centreStart, 0, centreWidth, kHeight);
    layout.right = QRect(rightStart, 0, rightWidth, kHeight);
    return layout;
}

LabelBar::LabelBar(const QFont& font, std::span<const QRgb> colours)
    : m_font(font)
    , m_colours(colours.begin(), colours.end())
    , m_scratch(kWidth, kHeight, QImage::Format_RGB32)
{
    // Looked up once, as nearly all the drawing uses these two colours.
    m_barIndex = NearestIndex(kBarColour);
    m_textIndex = NearestIndex(kTextColour);
}

std::span<const std::uint8_t> LabelBar::Draw(const QString& left, const QString& centre)
{
    // The span returned views m_rows, which the next call overwrites.
    m_lastFromGlyphs = false;
    if (!HasForm(left, centre)) {
        LearnForm(left, centre);
    } else if (m_fromGlyphs) {
        PutTogether(left, m_rows);
        m_lastFromGlyphs = true;
    } else {
        DrawWithQt(left, centre, LayOut(m_font, left, centre), m_rows);
    }
    return m_rows;
}

bool LabelBar::HasForm(const QString& left, const QString& centre) const
{
    if (!m_known || centre != m_centre || left.size() != m_form.size())
        return false;
    // A digit matches any digit, other characters only themselves: after "12:34", "56:78" has the
    // form, but "12-34" and "1:234" do not.
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (IsDigit(m_form[i]) ? !IsDigit(left[i]) : left[i] != m_form[i])
            return false;
    }
    return true;
}

void LabelBar::LearnForm(const QString& left, const QString& centre)
{
    m_known = true;
    CopyInto(m_form, left);
    CopyInto(m_centre, centre);
    const Layout layout = LayOut(m_font, left, centre);
    // Must come before LearnGlyphs, which checks its own picture against m_rows. It also leaves
    // the right picture for the caller when the glyphs cannot be used.
    DrawWithQt(left, centre, layout, m_rows);
    m_fromGlyphs = LearnGlyphs(left, layout);
}

bool LabelBar::LearnGlyphs(const QString& left, const Layout& layout)
{
    m_slots.clear();
    // The masks are placed by the positions measured for this one text, so they serve other digits
    // only if no digit shifts its neighbours.
    if (!DigitsKeepTheirPlaces(left, layout.leftFont))
        return false;
    QTextLayout text(left, layout.leftFont);
    text.beginLayout();
    QTextLine line = text.createLine();
    text.endLayout();
    const QList<QGlyphRun> runs = text.glyphRuns();
    // More than one run means more than one font or style, for which a single raw font would not
    // do. No run at all is right only for an empty text.
    if (!line.isValid() || runs.size() > 1 || (runs.empty() && !left.isEmpty()))
        return false;

    m_slots.resize(static_cast<std::size_t>(left.size()));
    if (!runs.empty()) {
        const QGlyphRun& run = runs.front();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QList<quint32> digits = run.rawFont().glyphIndexesForString(QStringLiteral("0123456789"));
        // Slots are matched to characters by index, so each character needs exactly one glyph; a
        // ligature, for one, would break that.
        if (glyphs.size() != left.size() || positions.size() != left.size() || digits.size() != 10)
            return false;
        QPainter painter(&m_scratch);
        painter.setPen(QColor::fromRgb(kTextColour));
        QGlyphRun single;
        single.setRawFont(run.rawFont());
        for (qsizetype i = 0; i < left.size(); ++i) {
            Slot& slot = m_slots[static_cast<std::size_t>(i)];
            slot.digit = IsDigit(left[i]);
            // The text was shaped with another glyph than the font's plain one for this digit, so
            // masks of the plain glyphs would not show the same.
            if (slot.digit && glyphs[i] != digits[left[i].unicode() - u'0'])
                return false;
            single.setPositions({positions[i]});
            // A digit's slot gets a mask for each of the ten digits, any other character just its
            // own.
            for (int k = 0; k < (slot.digit ? 10 : 1); ++k) {
                single.setGlyphIndexes({slot.digit ? digits[k] : glyphs[i]});
                if (!MaskOf(painter, single, layout.left.topLeft(), slot.masks[static_cast<std::size_t>(k)]))
                    return false;
            }
        }
    }
    // The background for the masks: centre and right text without the left one, in the same
    // layout. The painter above has ended by now, as DrawWithQt opens its own on m_scratch.
    DrawWithQt(QString(), m_centre, layout, m_base);

    // Qt may or may not clip the left text to its box; the glyphs must give its picture either way.
    Rows trial {};
    // One past the last column; QRect::right() would give the last column itself.
    const int boxRight = layout.left.left() + layout.left.width();
    for (const auto& [clipLeft, clipRight] :
        {std::pair {0, kWidth}, std::pair {layout.left.left(), boxRight}}) {
        // Tried first without a clip, then with the left text's box. The pair that reproduces Qt's
        // picture stays in the members for later calls of PutTogether.
        m_clipLeft = clipLeft;
        m_clipRight = clipRight;
        PutTogether(left, trial);
        if (trial == m_rows)
            return true;
    }
    return false;
}

bool LabelBar::DigitsKeepTheirPlaces(const QString& left, const QFont& font) const
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QChar(u'0'));
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (metrics.horizontalAdvance(QChar(d)) != width)
            return false;
    }
    // Two characters side by side are as wide as the two alone: no kerning moves a digit, so the
    // glyphs keep their places whatever the digits.
    const auto additive = [&](QChar a, QChar b) {
        const QChar pair[] = {a, b};
        return metrics.horizontalAdvance(QString(pair, 2))
            == metrics.horizontalAdvance(a) + metrics.horizontalAdvance(b);
    };
    for (char16_t a = u'0'; a <= u'9'; ++a) {
        for (char16_t b = u'0'; b <= u'9'; ++b) {
            if (!additive(QChar(a), QChar(b)))
                return false;
        }
    }
    // The same test between a digit and a neighbour that is not one. In "1:2" the colon is tried
    // after and before all ten digits, since any of them may stand there later.
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (!IsDigit(left[i]))
            continue;
        for (char16_t d = u'0'; d <= u'9'; ++d) {
            if (i > 0 && !IsDigit(left[i - 1]) && !additive(left[i - 1], QChar(d)))
                return false;
            if (i + 1 < left.size() && !IsDigit(left[i + 1]) && !additive(QChar(d), left[i + 1]))
                return false;
        }
    }
    return true;
}

bool LabelBar::MaskOf(QPainter& painter, const QGlyphRun& glyph, QPointF origin, GlyphMask& mask)
{
    // Clears the whole scratch image, or the glyph drawn before would end up in this mask.
    painter.fillRect(m_scratch.rect(), QColor::fromRgb(kBarColour));
    painter.drawGlyphRun(origin, glyph);
    // With the origin at 1 and the glyph at 20.5, floor(21.5) - 16 gives 5, so the pixel in column
    // 21 is bit 16.
    mask.x0 = static_cast<int>(std::floor(origin.x() + glyph.positions().front().x())) - kMaskLead;
    mask.rows = {};
    for (int y = 0; y < kHeight; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(m_scratch.constScanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            // The alpha byte is set before comparing, as the fourth byte of an RGB32 pixel carries
            // no colour.
            const QRgb colour = line[x] | 0xFF000000u;
            if (colour == kBarColour)
                continue;
            const int bit = x - mask.x0;
            // Only whole text pixels can be put together, and only near the glyph's place.
            if (colour != kTextColour || bit < 0 || bit >= kMaskWidth)
                return false;
            mask.rows[static_cast<std::size_t>(y)] |= std::uint64_t {1} << bit;
        }
    }
    return true;
}

void LabelBar::PutTogether(const QString& left, Rows& rows) const
{
    // The left text must have the learned form, which Draw checks first: its length bounds the
    // slots, and a digit must stand where a slot expects one to pick the mask.
    rows = m_base;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const Slot& slot = m_slots[i];
        const QChar c = left[static_cast<qsizetype>(i)];
        const GlyphMask& mask = slot.masks[slot.digit ? static_cast<std::size_t>(c.unicode() - u'0') : 0];
        for (std::size_t y = 0; y < mask.rows.size(); ++y) {
            // Visits the set bits alone, lowest first, clearing each in turn: 1100 in binary gives
            // x0 + 2, then 1000 gives x0 + 3, then 0 ends the loop.
            for (std::uint64_t bits = mask.rows[y]; bits != 0; bits &= bits - 1) {
                const int x = mask.x0 + std::countr_zero(bits);
                if (x >= m_clipLeft && x < m_clipRight)
                    rows[y * kWidth + static_cast<std::size_t>(x)] = m_textIndex;
            }
        }
    }
}

void LabelBar::DrawWithQt(const QString& left, const QString& centre, const Layout& layout, Rows& rows)
{
    // The painter's block closes before the pixels are read back below.
    m_scratch.fill(kBarColour);
    {
        QPainter painter(&m_scratch);
        painter.setPen(QColor::fromRgb(kTextColour));
        painter.setFont(layout.leftFont);
        painter.drawText(layout.left, kTextFlags, left);
        painter.setFont(m_font);
        painter.drawText(layout.centre, kTextFlags, centre);
        painter.drawText(layout.right, kTextFlags, QStringLiteral("High"));
    }
    for (int y = 0; y < kHeight; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(m_scratch.constScanLine(y));
        std::uint8_t* out = rows.data() + static_cast<std::size_t>(y) * kWidth;
        for (int x = 0; x < kWidth; ++x) {
            const QRgb colour = in[x] | 0xFF000000u;
            // The two plain colours take their stored indices; the blended pixels at the edges of
            // smoothed letters need a search of the palette.
            if (colour == kBarColour) {
                out[x] = m_barIndex;
            } else if (colour == kTextColour) {
                out[x] = m_textIndex;
            } else {
                out[x] = NearestIndex(colour);
            }
        }
    }
}

std::uint8_t LabelBar::NearestIndex(QRgb colour) const
{
    int best = 0;
    // -1 means nothing compared yet, so the first colour is always taken. On equal distances the
    // lower index stays, and an empty palette gives 0.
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
