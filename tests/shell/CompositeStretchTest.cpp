#include "shell/CompositeStretch.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <random>

#include "spectrum/SpectrumColours.h"

namespace {

QImage Composite()
{
    QImage composite(320, 184, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const SpectrumColour& c : SpectrumColours)
        colours.append(qRgb(c.red, c.green, c.blue));
    composite.setColorTable(colours);
    composite.fill(0);
    return composite;
}

// Moves some band columns up or down and a peak mark, as a returned buffer does.
void MoveBands(QImage& composite, std::mt19937& rng)
{
    std::uniform_int_distribution<int> band(0, 79);
    std::uniform_int_distribution<int> level(0, 80);
    for (int n = 0; n < 12; ++n) {
        const int x = 4 * band(rng);
        const int top = n % 2 == 0 ? 0 : 92;
        const int height = level(rng);
        for (int row = 0; row < 80; ++row) {
            const int r = 79 - row; // the images' rows count from the bottom
            const int colour = r < height ? 32 + (32 * r) / 80 : 0;
            for (int i = 0; i < 3; ++i)
                composite.setPixel(x + i, top + row, static_cast<uint>(colour));
        }
        composite.setPixel(x, top + (80 - height) / 2, 51);
    }
}

// A new time text on the upper label bar.
void ChangeLabel(QImage& composite, std::mt19937& rng)
{
    std::uniform_int_distribution<int> x(40, 100);
    composite.setPixel(x(rng), 85, 7);
}

struct Case {
    const char* what;
    QSize screen;
    QRect target;
};

const Case kCases[] = {
    {"grown", {1000, 440}, {203, 2, 772, 436}},
    {"grown large", {1920, 1009}, {203, 2, 1692, 1005}},
    {"shrunk", {400, 120}, {203, 2, 172, 116}},
    {"partly outside", {600, 150}, {203, 2, 772, 436}},
};

TEST(CompositeStretch, ChangesGiveTheWholeStretchAndNameEveryPixelTheyChange)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::mt19937 rng(5);
        QImage composite = Composite();
        CompositeStretch changes;
        CompositeStretch whole;
        QImage screen(c.screen, QImage::Format_RGB32);
        screen.fill(Qt::gray);
        QImage expected = screen.copy();
        for (int buffer = 0; buffer < 8; ++buffer) {
            const QImage before = screen.copy();
            if (buffer > 0)
                MoveBands(composite, rng);
            if (buffer % 3 == 1)
                ChangeLabel(composite, rng);
            QRegion written;
            for (const QRect& r : changes.StretchChanges(composite, screen, c.target))
                written += r;
            whole.Stretch(composite, expected, c.target);
            ASSERT_EQ(screen, expected) << "buffer " << buffer;
            // What is not named stays as it was: the window shows only the rectangles named.
            for (int y = 0; y < screen.height(); ++y) {
                for (int x = 0; x < screen.width(); ++x) {
                    if (screen.pixel(x, y) != before.pixel(x, y)) {
                        ASSERT_TRUE(written.contains(QPoint(x, y))) << x << "," << y;
                    }
                }
            }
            // Names only what it wrote: nothing outside the target or the picture.
            EXPECT_TRUE(
                c.target.intersected(screen.rect()).contains(written.boundingRect()) || written.isEmpty());
        }
    }
}

TEST(CompositeStretch, NothingChangedWritesNothing)
{
    QImage composite = Composite();
    std::mt19937 rng(1);
    MoveBands(composite, rng);
    CompositeStretch stretch;
    QImage screen(1000, 440, QImage::Format_RGB32);
    EXPECT_EQ(stretch.StretchChanges(composite, screen, kCases[0].target).size(), 1u); // all of it
    EXPECT_TRUE(stretch.StretchChanges(composite, screen, kCases[0].target).empty());
}

TEST(CompositeStretch, ANewPictureTargetOrColourTableIsDrawnWhole)
{
    QImage composite = Composite();
    std::mt19937 rng(2);
    MoveBands(composite, rng);
    CompositeStretch stretch;
    CompositeStretch whole;
    QImage screen(1000, 440, QImage::Format_RGB32);
    const QRect target = kCases[0].target;
    stretch.StretchChanges(composite, screen, target);

    // Someone else filled the picture: drawn whole again, not only what changed in the composite.
    screen.fill(Qt::green);
    ASSERT_EQ(stretch.StretchChanges(composite, screen, target).size(), 1u);
    QImage expected(1000, 440, QImage::Format_RGB32);
    expected.fill(Qt::green);
    whole.Stretch(composite, expected, target);
    EXPECT_EQ(screen, expected);

    // Another target: the new one whole.
    const QRect smaller(203, 2, 500, 300);
    const std::span<const QRect> moved = stretch.StretchChanges(composite, screen, smaller);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], smaller);

    composite.setColor(33, qRgb(1, 2, 3));
    EXPECT_EQ(stretch.StretchChanges(composite, screen, smaller).size(), 1u);
}

} // namespace
