#include "shell/WindowIcon.h"

#include <QPainter>
#include <initializer_list>

#include "shell/DrawnPixmap.h"

namespace shell {
namespace {

struct Bar {
    int x, y, height; // every bar is 5 units wide
};

void DrawBars(QPainter& painter, const char* colour, std::initializer_list<Bar> bars)
{
    painter.setBrush(QColor(QLatin1String(colour)));
    for (const Bar& bar : bars)
        painter.drawRect(QRectF(bar.x, bar.y, 5, bar.height));
}

void DrawDesign(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QLatin1String("#101418")));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    // The columns from the bottom up, green, yellow, then orange, and one peak mark above each.
    DrawBars(painter, "#00c040", {{8, 40, 16}, {15, 30, 26}, {22, 20, 36}, {29, 26, 30}});
    DrawBars(painter, "#f0d000", {{22, 12, 8}, {36, 16, 40}});
    DrawBars(painter, "#ff7000", {{36, 10, 6}, {43, 24, 32}});
    DrawBars(painter, "#00c040", {{50, 36, 20}});
    DrawBars(painter, "#ffbf00", {{8, 36, 2}, {15, 26, 2}, {29, 22, 2}, {43, 20, 2}, {50, 32, 2}});
}

} // namespace

QIcon WindowIcon::Icon()
{
    QIcon icon;
    // The sizes window managers and task bars pick from.
    for (const int side : {16, 32, 48, 64, 128}) {
        icon.addPixmap(
            DrawnPixmap::Render(QSizeF(kDesignSide, kDesignSide), QSize(side, side), 1.0, DrawDesign));
    }
    return icon;
}

} // namespace shell
