#include "shell/WindowIcon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdlib>

namespace {

// The window's drawn icon and the scalable one installed for the desktop are one design: at 64
// pixels they differ by no more than antialiasing does (the scalable renderer rounds the corner
// radius to a whole percent).
TEST(WindowIconTest, DrawnIconMatchesTheInstalledScalableIcon)
{
    QSvgRenderer renderer(QStringLiteral(TOLVANE_APP_ICON));
    ASSERT_TRUE(renderer.isValid()) << TOLVANE_APP_ICON;
    constexpr int kSide = 64;
    QImage scalable(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    scalable.fill(Qt::transparent);
    {
        QPainter painter(&scalable);
        renderer.render(&painter);
    }
    const QImage drawn = shell::WindowIcon::Icon()
                             .pixmap(kSide, kSide)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(drawn.size(), scalable.size());

    // Of 255, per premultiplied channel: weighted by coverage, as an edge's antialiasing is.
    constexpr int kTolerance = 16;
    int worst = 0;
    int worstX = 0;
    int worstY = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = scalable.pixel(x, y);
            const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            if (difference > worst) {
                worst = difference;
                worstX = x;
                worstY = y;
            }
        }
    }
    EXPECT_LE(worst, kTolerance) << "at (" << worstX << ", " << worstY << ")";
}

} // namespace
