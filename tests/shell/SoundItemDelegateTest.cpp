/*
 * Checks how a playlist cell is cut and painted, by counting pixels of known colours in an image
 * drawn off screen. Paint puts one text into a small model, lets the delegate draw it and also
 * keeps the cell's text in m_shown, so that a test can check both the pixels and the words. The
 * palette gives each role its own colour, which tells background, text and unpainted areas apart.
 * The row that is playing is set through m_playing before the call to Paint.
 */
#include "shell/SoundItemDelegate.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <string>

#include "shell/PlaylistModel.h"

namespace {

TEST(SoundItemDelegateTest, CutKeepsWholeCharactersWithinTheLimit)
{
    const std::string hiragana = "\xE3\x81\x82"; // one 3-byte UTF-8 character
    const std::string sjisKana = "\x82\xA0"; // the same character in code page 932
    struct Case {
        std::string text;
        std::size_t expected;
    };
    // With a limit of 255, 254 letters and a 3-byte character would leave one byte of it, so the
    // cut falls back to 254. With 252 letters the character ends exactly at 255 and only the "b"
    // goes. The 2-byte pair behaves the same: after 254 letters it is dropped, after 253 it just
    // fits.
    const Case cases[] = {
        {std::string(300, 'a'), 255},
        {std::string(255, 'a'), 255},
        {std::string(10, 'a'), 10},
        {std::string(254, 'a') + hiragana, 254}, // would end inside the character
        {std::string(252, 'a') + hiragana + "b", 255},
        {std::string(254, 'a') + sjisKana + "x\xFF", 254}, // not UTF-8: code page 932 pairs
        {std::string(253, 'a') + sjisKana + "xyz", 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SoundItemDelegate::CutText(c.text, 255).size(), c.expected) << c.text.size();
    }
}

class DelegatePaintTest : public testing::Test {
protected:
    // No palette role set below has this colour, so a pixel that still shows it was never painted.
    static constexpr QRgb kSentinel = 0xFF123456;
    static constexpr QRgb kBase = 0xFFFAFAFA;
    static constexpr QRgb kText = 0xFF202020;
    static constexpr QRgb kHighlight = 0xFF0000A0;
    static constexpr QRgb kHighlightedText = 0xFFFFFFF0;

    QImage Paint(const std::string& text, int column, bool selected, int width = 200)
    {
        QStandardItemModel model(1, 2);
        // The text goes in as raw bytes under the delegate's own role, since the cut is counted in
        // bytes.
        model.setData(model.index(0, column), QByteArray::fromStdString(text), SoundItemDelegate::kUtf8Role);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, width, 20);
        option.palette = m_palette;
        option.font = QFont(QStringLiteral("DejaVu Sans"), 9);
        // Whole pixels only, so that the text's own colour can be counted.
        option.font.setStyleStrategy(QFont::NoAntialias);
        option.state = QStyle::State_Enabled | QStyle::State_Active
            | (selected ? QStyle::State_Selected : QStyle::State_None);
        // RGB32 pixels read back with full alpha, so they compare equal to the 0xFF constants
        // above.
        QImage image(width, 20, QImage::Format_RGB32);
        image.fill(kSentinel);
        QPainter painter(&image);
        m_delegate.paint(&painter, option, model.index(0, column));
        m_shown = m_delegate.CellText(model.index(0, column));
        return image;
    }

    static int Count(const QImage& image, QRgb colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixel(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }

    // Only the Active colours are set, which goes with the State_Active that Paint puts into the
    // option.
    QPalette m_palette = [] {
        QPalette p;
        p.setColor(QPalette::Active, QPalette::Highlight, QColor::fromRgb(kHighlight));
        p.setColor(QPalette::Active, QPalette::HighlightedText, QColor::fromRgb(kHighlightedText));
        p.setColor(QPalette::Active, QPalette::Base, QColor::fromRgb(kBase));
        p.setColor(QPalette::Active, QPalette::Text, QColor::fromRgb(kText));
        return p;
    }();
    // The row being played, -1 for none. The delegate gets it through the lambda, so a test can
    // change it between two calls of Paint.
    int m_playing = -1;
    SoundItemDelegate m_delegate {[this] { return m_playing; }, nullptr};
    QString m_shown;
};

TEST_F(DelegatePaintTest, TheThemesTextColourOnItsBaseOrHighlight)
{
    for (const bool selected : {false, true}) {
        const QImage image = Paint("Track One", PlaylistModel::kTitleColumn, selected);
        const QRgb fill = selected ? kHighlight : kBase;
        EXPECT_EQ(image.pixel(0, 0), fill);
        EXPECT_EQ(image.pixel(199, 19), fill);
        // The delegate fills the whole cell itself, the area behind the text included.
        EXPECT_EQ(Count(image, kSentinel), 0);
        EXPECT_GT(Count(image, selected ? kHighlightedText : kText), 10) << selected;
        EXPECT_EQ(Count(image, qRgb(0, 255, 0)), 0) << "no fixed green";
        // The text starts at the left edge and sits on the middle line.
        const QImage left = image.copy(0, 0, 100, 20);
        const QImage right = image.copy(100, 0, 100, 20);
        EXPECT_GT(Count(left, fill), 0);
        // The right half is background only, 100 * 20 = 2000 pixels, so the text is neither
        // centred nor aligned to the right.
        EXPECT_EQ(Count(right, fill), 100 * 20);
    }
}

TEST_F(DelegatePaintTest, TheRowPlayingHasAPlayGlyphAndBoldText)
{
    const QImage plain = Paint("Track One", PlaylistModel::kTitleColumn, false);
    EXPECT_EQ(m_shown, QStringLiteral("Track One"));
    m_playing = 0;
    const QImage playing = Paint("Track One", PlaylistModel::kTitleColumn, false);
    EXPECT_EQ(m_shown, QStringLiteral("▶ Track One"));
    // Bold and the glyph: more ink than the plain row.
    EXPECT_GT(Count(playing, kText), Count(plain, kText) + 20);
    // The glyph goes before the title only.
    Paint("03:20", PlaylistModel::kLengthColumn, false);
    EXPECT_EQ(m_shown, QStringLiteral("03:20"));
    // Paint draws row 0, so with row 1 playing the glyph has to be gone again.
    m_playing = 1;
    Paint("Track One", PlaylistModel::kTitleColumn, false);
    EXPECT_EQ(m_shown, QStringLiteral("Track One"));
}

TEST_F(DelegatePaintTest, ALongTitleEndsBeforeTheCellsEdge)
{
    // A title too long for its cell leaves the last pixels of the cell empty (the ellipsis ends
    // before them) instead of running to the edge and on under the next column.
    const QImage image = Paint(std::string(200, 'W'), PlaylistModel::kTitleColumn, false, 120);
    // The cell is 120 pixels wide, so these are its last three columns, 117 to 119.
    EXPECT_EQ(Count(image.copy(117, 0, 3, 20), kBase), 3 * 20);
    // The text still reaches past the middle of the cell, so the margin does not come from cutting
    // it far too short.
    EXPECT_GT(Count(image.copy(60, 0, 50, 20), kText), 10);
}

TEST_F(DelegatePaintTest, TextIsDrawnCutToItsFirst255Bytes)
{
    // Wide enough for the byte limit, and not the cell's edge, to end the text. The 254-letter
    // image shows this: it differs from the 255-letter one, so the last letter is visible.
    const int wide = 4000;
    const QImage cut = Paint(std::string(255, 'W'), PlaylistModel::kTitleColumn, false, wide);
    const QImage longer = Paint(std::string(300, 'W'), PlaylistModel::kTitleColumn, false, wide);
    const QImage shorter = Paint(std::string(254, 'W'), PlaylistModel::kTitleColumn, false, wide);
    EXPECT_EQ(longer, cut);
    EXPECT_NE(shorter, cut);
}

} // namespace
