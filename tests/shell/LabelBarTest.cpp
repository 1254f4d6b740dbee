/*
 * Checks that a label bar which reuses glyphs for a text gives the same bytes as one that has Qt
 * draw it. The expected picture comes from a second bar made for that one call, so no reference
 * image is stored. Both bars get the same font and colours and differ only in what they drew
 * before. The order of the texts given to the reused bar therefore decides what each comparison
 * tests.
 */
#include "shell/LabelBar.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <array>
#include <vector>

#include "shell/SpectrumPainter.h"
#include "spectrum/SpectrumColours.h"

namespace {

std::array<QRgb, 64> Colours()
{
    std::array<QRgb, 64> colours {};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = qRgb(SpectrumColours[i].red, SpectrumColours[i].green, SpectrumColours[i].blue);
    return colours;
}

// Copies the bytes out of the bar: a span has no operator==, and the bar in DrawnByQt is gone when
// that function returns.
std::vector<std::uint8_t> Rows(std::span<const std::uint8_t> rows)
{
    return {rows.begin(), rows.end()};
}

class LabelBarTest : public testing::Test {
protected:
    // Keep this order of members: the painter is made from the colours and the font comes from the
    // painter.
    std::array<QRgb, 64> m_colours = Colours();
    SpectrumPainter m_painter {m_colours};
    QFont m_font = m_painter.LabelFont();

    // What Qt draws for the texts: a bar that has seen nothing else draws them with Qt.
    std::vector<std::uint8_t> DrawnByQt(const QString& left, const QString& centre)
    {
        LabelBar fresh(m_font, m_colours);
        return Rows(fresh.Draw(left, centre));
    }
};

TEST_F(LabelBarTest, TextsOfOneFormPutTogetherGiveQtsPicture)
{
    // Each list starts a form; the texts after it differ in their digits only.
    const std::vector<std::vector<QString>> forms {
        {QStringLiteral("Low  TIME 00:00:000(03:25:400)"), QStringLiteral("Low  TIME 00:01:100(03:25:400)"),
            QStringLiteral("Low  TIME 01:11:111(03:25:400)"),
            QStringLiteral("Low  TIME 47:58:269(59:59:999)"),
            QStringLiteral("Low  TIME 00:00:000(00:00:000)")},
        // So long that the left text gets a smaller font.
        {QStringLiteral("Low  TIME 71582:47:295(71582:47:295)"),
            QStringLiteral("Low  TIME 10000:00:001(99999:59:999)")},
    };
    bool fromGlyphs = true;
    for (const std::vector<QString>& texts : forms) {
        // A new bar for each form, so that the first text of the list is the one that starts it.
        LabelBar bar(m_font, m_colours);
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            EXPECT_EQ(Rows(bar.Draw(text, QStringLiteral("LEFT"))), DrawnByQt(text, QStringLiteral("LEFT")));
            // The address tells the first text from the rest; Qt has to draw that one, so it does
            // not count against the glyphs.
            if (&text != &texts.front())
                fromGlyphs = fromGlyphs && bar.LastDrawnFromGlyphs();
        }
    }
    // The pictures have all been compared by now, and a difference still fails the test. The skip
    // reports that glyphs were not used for every later text.
    if (!fromGlyphs)
        GTEST_SKIP() << QFontInfo(m_font).family().toStdString()
                     << " moves digits: every text is drawn by Qt";
}

TEST_F(LabelBarTest, ANewFormIsDrawnByQt)
{
    LabelBar bar(m_font, m_colours);
    const QString cases[][2] = {
        {QStringLiteral("Low  TIME 00:01:100(03:25:400)"), QStringLiteral("LEFT")},
        {QStringLiteral("Low  TIME 100:01:100(103:25:400)"), QStringLiteral("LEFT")}, // more digits
        {QStringLiteral("Low  TIME 00:01:100(03:25:400)"), QStringLiteral("RIGHT")}, // another centre
        {QStringLiteral("Low  "), QStringLiteral("LEFT")}, // stopped
        {QStringLiteral("Low"), QStringLiteral("RIGHT")},
    };
    // One bar takes the cases in turn, so each differs from the text or the centre drawn just
    // before it.
    for (const auto& [left, centre] : cases) {
        SCOPED_TRACE(left.toStdString());
        EXPECT_EQ(Rows(bar.Draw(left, centre)), DrawnByQt(left, centre));
        EXPECT_FALSE(bar.LastDrawnFromGlyphs());
    }
}

} // namespace
