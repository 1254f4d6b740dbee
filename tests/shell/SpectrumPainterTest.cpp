/*
 * Checks how the 320 x 184 indexed picture of the spectrum is put together and how it reaches a
 * screen image. The fixture builds a painter from the 64 display colours and takes a black
 * composite from it. ComposeImages fills the two 80-line image areas, DrawLabelBars the 12-line
 * bar below each, and CompositeStretch scales the result into a target rectangle. Pixel checks
 * compare palette indexes before the stretch and RGB values after it. The last test runs the whole
 * chain in drawing order and counts allocations.
 */
#include "shell/SpectrumPainter.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <array>
#include <set>
#include <vector>

#include "shell/CompositeStretch.h"
#include "spectrum/SpectrumColours.h"
#include "tests/spectrum/AllocationCounter.h"

namespace {

// Both are palette indexes, not colours: the composite is Indexed8, so setPixel, fill and
// pixelIndex work with these numbers.
constexpr std::uint8_t kBar = 14; // (128, 128, 0)
constexpr std::uint8_t kWhite = 7;

std::array<QRgb, 64> Colours()
{
    std::array<QRgb, 64> colours {};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = qRgb(SpectrumColours[i].red, SpectrumColours[i].green, SpectrumColours[i].blue);
    }
    return colours;
}

// The members are initialised in the order declared, and the painter needs the colours as the
// composite needs the painter, so these three must keep their order. GoogleTest makes a new
// fixture for each test, so every test begins with an unpainted composite and an unused stretch.
class SpectrumPainterTest : public testing::Test {
protected:
    std::array<QRgb, 64> m_colours = Colours();
    SpectrumPainter m_painter {m_colours};
    QImage m_composite = m_painter.MakeComposite();
    CompositeStretch m_stretch;

    // Gathers the distinct indexes over the full width of the rows. A result of one value proves
    // that every pixel there has it; an expected set of two also demands that both occur.
    std::set<int> IndexesInRows(int top, int rows) const
    {
        std::set<int> found;
        for (int y = top; y < top + rows; ++y) {
            for (int x = 0; x < SpectrumPainter::kWidth; ++x) {
                found.insert(m_composite.pixelIndex(x, y));
            }
        }
        return found;
    }
    // x1 is exclusive, like the end of the rows: 1, 40 looks at columns 1 to 39.
    int CountIndex(int top, int rows, int index, int x0 = 0, int x1 = SpectrumPainter::kWidth) const
    {
        int count = 0;
        for (int y = top; y < top + rows; ++y) {
            for (int x = x0; x < x1; ++x) {
                count += m_composite.pixelIndex(x, y) == index ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(SpectrumPainterTest, CompositeStartsBlackWithTheDisplayColours)
{
    EXPECT_EQ(m_composite.format(), QImage::Format_Indexed8);
    EXPECT_EQ(m_composite.size(), QSize(320, 184));
    // Fatal on failure, because the next check reads entry 51 of this table.
    ASSERT_EQ(m_composite.colorCount(), 64);
    EXPECT_EQ(m_composite.color(51), qRgb(255, 191, 0));
    EXPECT_EQ(IndexesInRows(0, 184), std::set<int>({0}));
}

TEST_F(SpectrumPainterTest, ComposeTurnsBottomUpImagesTheRightWayUp)
{
    // Each stored row r holds one value, so the row's place on screen shows where it went.
    std::vector<std::uint8_t> image0(SpectrumPainter::kImageBytes);
    std::vector<std::uint8_t> image1(SpectrumPainter::kImageBytes);
    for (int r = 0; r < 80; ++r) {
        // Image 0 gets 1 to 80 and image 1 gets 100 to 179. The values fit a byte, do not overlap
        // and leave out 0, so swapped images, a shifted row and a line never written can be told
        // apart.
        std::fill_n(image0.begin() + r * 320, 320, static_cast<std::uint8_t>(r + 1));
        std::fill_n(image1.begin() + r * 320, 320, static_cast<std::uint8_t>(100 + r));
    }
    SpectrumPainter::ComposeImages(m_composite, image0, image1);

    EXPECT_EQ(m_composite.pixelIndex(0, 0), 80); // top line: stored row 79 of image 0
    EXPECT_EQ(m_composite.pixelIndex(319, 79), 1); // bottom line: stored row 0
    EXPECT_EQ(m_composite.pixelIndex(5, 92), 179); // image 1 starts at y 92 with its row 79
    EXPECT_EQ(m_composite.pixelIndex(5, 171), 100);
    // The label bars' rows are left alone.
    EXPECT_EQ(IndexesInRows(80, 12), std::set<int>({0}));
    EXPECT_EQ(IndexesInRows(172, 12), std::set<int>({0}));
}

TEST_F(SpectrumPainterTest, StretchRectLiesBetweenListAndSlider)
{
    struct Case {
        QSize client;
        QRect expected;
    };
    // The width loses 203 pixels at the left and 25 at the right, the height 2 at each end: 400 x
    // 200 gives 400 - 228 = 172 by 200 - 4 = 196. Smaller clients give negative sizes, which are
    // not clamped here, so Stretch has to accept such rectangles.
    const Case cases[] = {
        {{1000, 440}, {203, 2, 772, 436}}, // right edge 975 = 1000 - 25, bottom 438 = 440 - 2
        {{400, 200}, {203, 2, 172, 196}}, {{228, 100}, {203, 2, 0, 96}}, // no width left
        {{100, 3}, {203, 2, -128, -1}}, // values passed on as computed
    };
    for (const Case& c : cases) {
        const QRect r = SpectrumPainter::StretchRect(c.client);
        EXPECT_EQ(r.x(), c.expected.x());
        EXPECT_EQ(r.y(), c.expected.y());
        EXPECT_EQ(r.width(), c.expected.width()) << c.client.width();
        EXPECT_EQ(r.height(), c.expected.height()) << c.client.height();
    }
}

TEST_F(SpectrumPainterTest, GrowingRepeatsPixelsWithoutSmoothing)
{
    // Both sides double, so this pixel must cover exactly (20, 10) to (21, 11), four screen
    // pixels. The green fill betrays any pixel left undrawn, and a blended one would add a third
    // colour to the set.
    m_composite.setPixel(10, 5, kWhite);
    QImage screen(640, 368, QImage::Format_RGB32);
    screen.fill(Qt::green);
    m_stretch.Stretch(m_composite, screen, QRect(0, 0, 640, 368));

    std::set<QRgb> colours;
    int white = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            colours.insert(screen.pixel(x, y));
            white += screen.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_EQ(colours, std::set<QRgb>({qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    EXPECT_EQ(white, 4);
    EXPECT_EQ(screen.pixel(20, 10), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(21, 11), qRgb(255, 255, 255));
}

TEST_F(SpectrumPainterTest, ShrinkingKeepsThinBrightColumns)
{
    // A one-pixel column shrunk to half width stays visible; blue and red falling on one target
    // pixel give magenta.
    for (int y = 0; y < 184; ++y) {
        // At half width, target column x stands for source columns 2x and 2x + 1: 2 and 3 meet in
        // column 1, 10 and 11 in column 5. Keeping one column of each pair could lose the white
        // line and would lose either blue or red.
        m_composite.setPixel(3, y, kWhite);
        m_composite.setPixel(10, y, 1); // blue
        m_composite.setPixel(11, y, 2); // red
    }
    QImage screen(160, 92, QImage::Format_RGB32);
    m_stretch.Stretch(m_composite, screen, QRect(0, 0, 160, 92));
    for (int y = 0; y < 92; ++y) {
        ASSERT_EQ(screen.pixel(0, y), qRgb(0, 0, 0));
        ASSERT_EQ(screen.pixel(1, y), qRgb(255, 255, 255));
        ASSERT_EQ(screen.pixel(5, y), qRgb(255, 0, 255));
    }
}

TEST_F(SpectrumPainterTest, TargetsWithoutAreaOrOutsideDrawNothingBeyondTheScreen)
{
    m_composite.fill(kWhite);
    QImage screen(100, 50, QImage::Format_RGB32);
    for (const QRect target :
        {QRect(10, 10, 0, 20), QRect(10, 10, -30, 20), QRect(10, 10, 20, -1), QRect(200, 10, 20, 20)}) {
        // Filled anew for each target, so that a stray pixel is seen in the case that drew it. The
        // first three targets start at (10, 10), and (99, 49) is the last pixel of the screen.
        screen.fill(Qt::green);
        m_stretch.Stretch(m_composite, screen, target);
        EXPECT_EQ(screen.pixel(10, 10), QColor(Qt::green).rgb());
        EXPECT_EQ(screen.pixel(99, 49), QColor(Qt::green).rgb());
    }
    // Partly outside: the part inside is drawn, nothing is written past the picture (the sanitizer
    // builds would see it).
    screen.fill(Qt::green);
    // Only the 10 x 10 corner from (90, 40) to (99, 49) lies on the screen. Column 89 is just left
    // of it and must stay green.
    m_stretch.Stretch(m_composite, screen, QRect(90, 40, 640, 368));
    EXPECT_EQ(screen.pixel(99, 49), qRgb(255, 255, 255));
    EXPECT_EQ(screen.pixel(89, 49), QColor(Qt::green).rgb());
}

TEST_F(SpectrumPainterTest, LabelBarsUseOnlyBarAndTextColoursAndLeaveImagesAlone)
{
    // 33 is neither the bar nor the text index, so a bar pixel left unpainted or an image pixel
    // painted over shows up in the sets.
    m_composite.fill(33);
    m_painter.DrawLabelBars(m_composite, QString());
    EXPECT_EQ(IndexesInRows(80, 12), std::set<int>({kBar, kWhite}));
    EXPECT_EQ(IndexesInRows(172, 12), std::set<int>({kBar, kWhite}));
    EXPECT_EQ(IndexesInRows(0, 80), std::set<int>({33}));
    EXPECT_EQ(IndexesInRows(92, 80), std::set<int>({33}));

    // Three texts on each bar: at the left, in the middle and at the right.
    for (const int top : {80, 172}) {
        EXPECT_GT(CountIndex(top, 12, kWhite, 1, 40), 0) << top;
        EXPECT_GT(CountIndex(top, 12, kWhite, 130, 190), 0) << top;
        EXPECT_GT(CountIndex(top, 12, kWhite, 280, 319), 0) << top;
        // Without a time text, columns 60 to 119 hold no text on either bar.
        // TimeTextShowsOnTheUpperBarOnly relies on this gap.
        EXPECT_EQ(CountIndex(top, 12, kWhite, 60, 120), 0) << top;
    }
}

TEST_F(SpectrumPainterTest, TimeTextShowsOnTheUpperBarOnly)
{
    m_painter.DrawLabelBars(m_composite, QString());
    // A copy of its own, which the later drawing into the composite does not change.
    const QImage without = m_composite.copy();
    m_painter.DrawLabelBars(m_composite, QStringLiteral("TIME 01:02:003(04:05:006)"));
    EXPECT_NE(m_composite.copy(0, 80, 320, 12), without.copy(0, 80, 320, 12));
    EXPECT_EQ(m_composite.copy(0, 172, 320, 12), without.copy(0, 172, 320, 12));
    // "Low  TIME ..." reaches into the gap that "Low" alone leaves before "LEFT".
    EXPECT_GT(CountIndex(80, 12, kWhite, 60, 120), 0);

    // Drawing the empty text again gives the first picture back.
    m_painter.DrawLabelBars(m_composite, QString());
    EXPECT_EQ(m_composite, without);
}

TEST_F(SpectrumPainterTest, LongTimeTextsNeverRunIntoTheCentreOrHigh)
{
    // The last text shows the largest 32-bit count of milliseconds: 71582 minutes, 47 seconds and
    // 295 are 4294967295 ms, or 2^32 - 1.
    const QString cases[] = {
        QString(),
        QStringLiteral("TIME 00:01:000(03:00:000)"),
        QStringLiteral("TIME 75:03:200(120:00:000)"),
        QStringLiteral("TIME 71582:47:295(71582:47:295)"),
    };
    for (const QString& time : cases) {
        SCOPED_TRACE(time.toStdString());
        for (const QString& centre : {QStringLiteral("LEFT"), QStringLiteral("RIGHT")}) {
            const QString left = QStringLiteral("Low  ") + time;
            // The box and its font come back together, so the text has to be measured in that font
            // and not in the painter's usual one. Both centre texts are tried because their widths
            // differ.
            const SpectrumPainter::BarLayout layout = m_painter.LayOutBar(left, centre);
            const QRect bar(0, 0, SpectrumPainter::kWidth, SpectrumPainter::kBarHeight);
            // The left text is whole in its box, in whatever font it got.
            EXPECT_GE(layout.left.width(), QFontMetrics(layout.leftFont).horizontalAdvance(left));
            EXPECT_GE(layout.leftFont.pixelSize(), 6);
            // Boxes may touch: intersects is true only when they share a pixel.
            EXPECT_FALSE(layout.left.intersects(layout.centre));
            EXPECT_FALSE(layout.centre.intersects(layout.right));
            EXPECT_TRUE(
                bar.contains(layout.left) && bar.contains(layout.centre) && bar.contains(layout.right));
        }
    }
}

TEST_F(SpectrumPainterTest, BuffersAfterTheFirstAreDrawnWithoutAllocating)
{
    std::vector<std::uint8_t> image0(SpectrumPainter::kImageBytes);
    std::vector<std::uint8_t> image1(SpectrumPainter::kImageBytes);
    QImage screen(1000, 440, QImage::Format_RGB32);
    const QRect target = SpectrumPainter::StretchRect(screen.size());
    const QString times[]
        = {QStringLiteral("TIME 00:00:100(03:00:000)"), QStringLiteral("TIME 00:00:200(03:00:000)"),
            QStringLiteral("TIME 00:01:300(03:00:000)"), QStringLiteral("TIME 00:11:400(03:00:000)")};
    const auto draw = [&](int buffer) {
        // Columns of another height with every buffer.
        for (int row = 0; row < 80; ++row) {
            // Rows are stored bottom up, so the columns grow from the bottom. Buffer 3 sets 30
            // lines at columns 12 to 14 of image 0 and 15 lines at columns 24 to 26 of image 1.
            // Earlier columns stay, so each buffer changes only a few places.
            std::fill_n(image0.begin() + row * 320 + 4 * buffer, 3, row < 10 * buffer ? 40 : 0);
            std::fill_n(image1.begin() + row * 320 + 8 * buffer, 3, row < 5 * buffer ? 50 : 0);
        }
        SpectrumPainter::ComposeImages(m_composite, image0, image1);
        // Keep has to run after the composing, as its rectangles tell Draw which parts to paint.
        // The bars are drawn after both, so a new time text reaches the screen with the next
        // buffer.
        for (const QRect& change : m_stretch.Keep(m_composite, target))
            m_stretch.Draw(screen, target, change);
        m_painter.DrawLabelBars(m_composite, times[buffer % 4]);
    };
    draw(0); // the stretch's tables and the time text's form
    // Counted only after the first buffer, which may allocate. Buffers 1 to 7 then bring new texts
    // and, from 5 on, repeated ones.
    const long before = AllocationCount();
    for (int buffer = 1; buffer < 8; ++buffer)
        draw(buffer);
    EXPECT_EQ(AllocationCount(), before);
}

} // namespace
