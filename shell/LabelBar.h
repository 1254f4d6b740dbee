#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class QGlyphRun;
class QPainter;

// One label bar of the display, 320 x 12 colour indexes: the bar colour with a left, a centre and
// a right text ("High") in the text colour, drawn without antialiasing.
//
// Qt's text drawing costs more than the rest of a returned buffer's display, and the upper bar's
// time text changes with every buffer, so the bar is drawn by Qt only when its texts take a new
// form: the same texts with other digits are put together from the glyphs Qt drew for that form.
// That is done only where it gives exactly Qt's picture: when the font's digits all have one width
// and no kerning with their neighbours, and the glyphs put together match Qt's drawing of the
// first texts of the form; otherwise every text is drawn by Qt.
//
// GUI thread only (it paints text). Drawing texts of a known form allocates nothing.
class LabelBar {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 12;

    // Where the three texts go: the centre text in the middle of the bar unless the left one
    // reaches it, then just after the left one; the left text in a smaller font when even that
    // leaves no room before "High". The boxes never overlap and lie inside the bar.
    struct Layout {
        QRect left;
        QRect centre;
        QRect right;
        QFont leftFont;
    };
    static Layout LayOut(const QFont& font, const QString& left, const QString& centre);

    // colours: the display's colour table, which holds the bar and the text colour.
    LabelBar(const QFont& font, std::span<const QRgb> colours);

    // The bar with these texts, kHeight rows of kWidth indexes; valid until the next call.
    std::span<const std::uint8_t> Draw(const QString& left, const QString& centre);

    // Whether the last Draw was put together from glyphs (for tests).
    bool LastDrawnFromGlyphs() const { return m_lastFromGlyphs; }

private:
    using Rows = std::array<std::uint8_t, static_cast<std::size_t>(kWidth) * kHeight>;
    // The text pixels of one glyph drawn at its place in the bar: bit b of a row is x = x0 + b.
    struct GlyphMask {
        int x0 = 0;
        std::array<std::uint64_t, kHeight> rows {};
    };
    // One character of the left text: a digit has a mask for each of 0 .. 9.
    struct Slot {
        bool digit = false;
        std::array<GlyphMask, 10> masks {};
    };

    bool HasForm(const QString& left, const QString& centre) const;
    void LearnForm(const QString& left, const QString& centre);
    bool LearnGlyphs(const QString& left, const Layout& layout);
    bool DigitsKeepTheirPlaces(const QString& left, const QFont& font) const;
    bool MaskOf(QPainter& painter, const QGlyphRun& glyph, QPointF origin, GlyphMask& mask);
    void PutTogether(const QString& left, Rows& rows) const;
    void DrawWithQt(const QString& left, const QString& centre, const Layout& layout, Rows& rows);
    std::uint8_t NearestIndex(QRgb colour) const;

    QFont m_font;
    QList<QRgb> m_colours;
    std::uint8_t m_barIndex = 0;
    std::uint8_t m_textIndex = 0;
    QImage m_scratch; // one bar in RGB, for Qt to draw into
    Rows m_rows {};
    bool m_lastFromGlyphs = false;

    // The form last drawn by Qt: its texts, and what putting others of the form together takes.
    bool m_known = false;
    QString m_form; // the left text of the form's first texts
    QString m_centre;
    bool m_fromGlyphs = false;
    Rows m_base {}; // the bar with the centre and right texts
    std::vector<Slot> m_slots; // per character of the left text
    int m_clipLeft = 0; // the left text's pixels lie in x [m_clipLeft, m_clipRight)
    int m_clipRight = kWidth;
};
