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
            QRegion named;
            for (const QRect& r : changes.Keep(composite, c.target)) {
                named += r;
                changes.Draw(screen, c.target, r);
            }
            whole.Stretch(composite, expected, c.target);
            ASSERT_EQ(screen, expected) << "buffer " << buffer;
            // What is not named stays as it was: the window paints only the rectangles named.
            for (int y = 0; y < screen.height(); ++y) {
                for (int x = 0; x < screen.width(); ++x) {
                    if (screen.pixel(x, y) != before.pixel(x, y)) {
                        ASSERT_TRUE(named.contains(QPoint(x, y))) << x << "," << y;
                    }
                }
            }
            // Names nothing outside the target.
            EXPECT_TRUE(c.target.contains(named.boundingRect()) || named.isEmpty());
        }
    }
}

TEST(CompositeStretch, NothingChangedNamesNothing)
{
    QImage composite = Composite();
    std::mt19937 rng(1);
    MoveBands(composite, rng);
    CompositeStretch stretch;
    EXPECT_EQ(stretch.Keep(composite, kCases[0].target).size(), 1u); // all of it
    EXPECT_TRUE(stretch.Keep(composite, kCases[0].target).empty());
}

TEST(CompositeStretch, ANewTargetOrColourTableIsNamedWhole)
{
    QImage composite = Composite();
    std::mt19937 rng(2);
    MoveBands(composite, rng);
    CompositeStretch stretch;
    stretch.Keep(composite, kCases[0].target);

    const QRect smaller(203, 2, 500, 300);
    const std::span<const QRect> moved = stretch.Keep(composite, smaller);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], smaller);

    composite.setColor(33, qRgb(1, 2, 3));
    const std::span<const QRect> recoloured = stretch.Keep(composite, smaller);
    ASSERT_EQ(recoloured.size(), 1u);
    EXPECT_EQ(recoloured[0], smaller);

    // Nothing to show: nothing named, but the picture is kept for a target that has room again.
    EXPECT_TRUE(stretch.Keep(composite, QRect(203, 2, 0, 300)).empty());
    EXPECT_EQ(stretch.Keep(composite, smaller).size(), 1u);
}

// A paint draws any part of the display: each part gets the very pixels the whole stretch puts
// there, and nothing outside it, the target or the picture is written.
TEST(CompositeStretch, APartGetsThePixelsOfTheWholeStretchAndNothingElse)
{
    struct Scale {
        const char* what;
        QSize screen;
        QRect target;
    };
    const Scale scales[] = {
        {"grown", {1000, 440}, {203, 2, 772, 436}},
        {"grown unevenly", {700, 300}, {100, 7, 333, 255}},
        {"shrunk", {400, 120}, {203, 2, 172, 116}},
        {"shrunk unevenly", {400, 120}, {11, 3, 97, 61}},
    };
    struct Part {
        const char* what;
        QRect rect; // relative to the target's top left
    };
    const Part parts[] = {
        {"inside", {40, 30, 50, 20}},
        {"one pixel", {17, 9, 1, 1}},
        {"one column", {5, 0, 1, 5000}},
        {"across the top left corner", {-20, -20, 45, 33}},
        {"across the right and bottom edges", {60, 50, 5000, 5000}},
        {"all of it and more", {-50, -50, 6000, 6000}},
        {"outside on the left", {-30, 10, 30, 10}},
        {"outside below", {0, 5000, 100, 10}},
        {"empty", {10, 10, 0, 10}},
    };
    QImage composite = Composite();
    std::mt19937 rng(7);
    for (int n = 0; n < 3; ++n)
        MoveBands(composite, rng);
    ChangeLabel(composite, rng);
    for (const Scale& scale : scales) {
        QImage whole(scale.screen, QImage::Format_RGB32);
        whole.fill(Qt::green);
        CompositeStretch().Stretch(composite, whole, scale.target);
        CompositeStretch stretch;
        // The changes were named in other coordinates: the parts are drawn in the screen's.
        stretch.Keep(composite, QRect(0, 0, 320, 184));
        for (const Part& part : parts) {
            SCOPED_TRACE(std::string(scale.what) + ", " + part.what);
            const QRect rect = part.rect.translated(scale.target.topLeft());
            QImage screen(scale.screen, QImage::Format_RGB32);
            screen.fill(Qt::green);
            stretch.Draw(screen, scale.target, rect);
            const QRect drawn = rect.intersected(scale.target);
            for (int y = 0; y < screen.height(); ++y) {
                for (int x = 0; x < screen.width(); ++x) {
                    const QRgb want = drawn.contains(x, y) ? whole.pixel(x, y) : QColor(Qt::green).rgb();
                    ASSERT_EQ(screen.pixel(x, y), want) << x << "," << y;
                }
            }
        }
    }
}

TEST(CompositeStretch, DrawsThePictureKeptNotTheOneChangedSince)
{
    QImage composite = Composite();
    std::mt19937 rng(3);
    MoveBands(composite, rng);
    const QRect target = kCases[0].target;
    QImage expected(1000, 440, QImage::Format_RGB32);
    CompositeStretch().Stretch(composite, expected, target);

    CompositeStretch stretch;
    stretch.Keep(composite, target);
    // The label bars are drawn into the composite after it was kept; they show with the next one.
    ChangeLabel(composite, rng);
    MoveBands(composite, rng);
    QImage screen(1000, 440, QImage::Format_RGB32);
    stretch.Draw(screen, target, target);
    EXPECT_EQ(screen, expected);

    // Before anything was kept nothing is drawn.
    QImage untouched(100, 100, QImage::Format_RGB32);
    untouched.fill(Qt::green);
    CompositeStretch().Draw(untouched, untouched.rect(), untouched.rect());
    EXPECT_EQ(untouched.pixel(50, 50), QColor(Qt::green).rgb());
}

} // namespace
