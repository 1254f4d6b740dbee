/*
 * Draws the tool bar's pictures from vector shapes and hands them out as icons. Icon renders one
 * pixmap for each ratio from PixelRatios, passing DrawnPixmap::Render a callback into DrawPicture,
 * which chooses the drawing function. Those functions use the same coordinates whatever the ratio,
 * and set pen and brush together through small helpers, so a shape does not inherit half of the
 * previous one's colours.
 */
#include "shell/ToolBarIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <initializer_list>
#include <vector>

#include "shell/DrawnPixmap.h"

namespace shell {
namespace {

// The outline pens keep the design's corners: mitred up to four widths, then bevelled.
QPen Outline(const char* colour, qreal width, Qt::PenJoinStyle join = Qt::SvgMiterJoin)
{
    QPen pen(QColor(QLatin1String(colour)), width, Qt::SolidLine, Qt::FlatCap, join);
    // The limit acts on mitred joins only; callers that pass Qt::RoundJoin are not affected by it.
    pen.setMiterLimit(4);
    return pen;
}

QPen RoundLine(const char* colour, qreal width)
{
    return {QColor(QLatin1String(colour)), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
}

void Shape(QPainter& painter, const QPen& pen, const char* fill)
{
    // Pen and brush stay set after the return, which lets DrawPause draw both bars after one call.
    painter.setPen(pen);
    painter.setBrush(QColor(QLatin1String(fill)));
}

void FillOnly(QPainter& painter, const char* fill)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QLatin1String(fill)));
}

void StrokeOnly(QPainter& painter, const QPen& pen)
{
    painter.setPen(pen);
    // QPainter fills an open path as if it were closed, so a brush left from an earlier shape
    // would fill the area under an arc or between an arrow's arms.
    painter.setBrush(Qt::NoBrush);
}

QRectF Circle(qreal cx, qreal cy, qreal r)
{
    // The square around the circle, as drawEllipse and arcTo expect it: centre (8, 7.5) and radius
    // 6.5 give (1.5, 1) with sides of 13.
    return {cx - r, cy - r, 2 * r, 2 * r};
}

QPainterPath Polyline(std::initializer_list<QPointF> points, bool closed)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addPolygon(QPolygonF(points));
    // addPolygon does not add the side from the last point back to the first; closing does, with a
    // join at both its ends.
    if (closed)
        path.closeSubpath();
    return path;
}

void DrawOpen(QPainter& painter)
{
    // The folder's back with its tab, then its front leaning open.
    Shape(painter, Outline("#8a6414", 1), "#e8b84a");
    painter.drawPath(Polyline({{1, 3.5}, {5.5, 3.5}, {7, 5}, {13.5, 5}, {13.5, 13}, {1, 13}}, true));
    // The front is drawn second so that it covers the back's lower part; both stand on y 13.
    Shape(painter, Outline("#8a6414", 1, Qt::RoundJoin), "#f6d27a");
    painter.drawPath(Polyline({{1, 13}, {3.5, 6.5}, {15.5, 6.5}, {13, 13}}, true));
}

void DrawPlay(QPainter& painter)
{
    Shape(painter, Outline("#1b5e20", 1, Qt::RoundJoin), "#2f9e44");
    painter.drawPath(Polyline({{4, 1.5}, {4, 13.5}, {14, 7.5}}, true));
}

void DrawPause(QPainter& painter)
{
    Shape(painter, Outline("#1a3b82", 1), "#3b6fd8");
    // The pen lies half on each side of the edge, so edges on half units give outlines on whole
    // ones: the left edge at 3.5 covers 3 to 4.
    painter.drawRect(QRectF(3.5, 2.5, 3, 10));
    painter.drawRect(QRectF(9.5, 2.5, 3, 10));
}

void DrawStop(QPainter& painter)
{
    Shape(painter, Outline("#7a1c1c", 1), "#d64545");
    // Centred on (8, 7.5), as the two pause bars are when taken together.
    painter.drawRect(QRectF(3.5, 3, 9, 9));
}

void DrawCdImport(QPainter& painter)
{
    // The disc with its hole and a highlight (an arc of radius 4 from (4, 4.2) to (8.5, 3.8),
    // bulging upwards), and a green arrow down beside it.
    Shape(painter, Outline("#4b5a6b", 1), "#cfd8e3");
    painter.drawEllipse(Circle(6.5, 7.5, 6));
    Shape(painter, Outline("#4b5a6b", 0.8), "#ffffff");
    painter.drawEllipse(Circle(6.5, 7.5, 1.6));
    const QRectF highlight = Circle(6.542282, 7.288171, 4);
    QPainterPath arc;
    // Qt counts angles anticlockwise from three o'clock, so the negative sweep runs clockwise over
    // the top, from about 129.5 to 60.7 degrees. Without the move first, arcTo would add a line
    // from the path's origin to the arc's start.
    arc.arcMoveTo(highlight, 129.462308);
    arc.arcTo(highlight, 129.462308, -68.765401);
    StrokeOnly(painter, Outline("#8fa3bb", 0.8));
    painter.drawPath(arc);
    StrokeOnly(painter, RoundLine("#2f9e44", 1.6));
    // The shaft ends at y 11, short of the head's point at 11.5; its round cap of 0.8 closes the
    // gap.
    QPainterPath arrow = Polyline({{13, 5}, {13, 11}}, false);
    arrow.addPath(Polyline({{10.5, 8.8}, {13, 11.5}, {15.5, 8.8}}, false));
    painter.drawPath(arrow);
}

void DrawAbout(QPainter& painter)
{
    Shape(painter, Outline("#1a3b82", 1), "#3b6fd8");
    painter.drawEllipse(Circle(8, 7.5, 6.5));
    FillOnly(painter, "#ffffff");
    painter.drawRect(QRectF(7, 6.2, 2, 5.3));
    // The dot's lower edge is at 4.2 + 1.2 = 5.4, which leaves 0.8 of blue above the bar at 6.2.
    painter.drawEllipse(Circle(8, 4.2, 1.2));
}

void DrawMore(QPainter& painter)
{
    StrokeOnly(painter, RoundLine("#404040", 1.5));
    QPainterPath chevrons = Polyline({{3.5, 3.5}, {7.5, 7.5}, {3.5, 11.5}}, false);
    chevrons.addPath(Polyline({{8.5, 3.5}, {12.5, 7.5}, {8.5, 11.5}}, false));
    painter.drawPath(chevrons);
}

// The device pixel ratios an icon is drawn for: 1, 2, and the screens' own when it is another.
std::vector<qreal> PixelRatios()
{
    std::vector<qreal> ratios {1.0, 2.0};
    // Without an application object the ratio counts as 1 and adds nothing. A ratio of 1.5 gives
    // 1, 2 and 1.5; a ratio of 2 is not added twice.
    const qreal screen = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    if (screen != 1.0 && screen != 2.0)
        ratios.push_back(screen);
    return ratios;
}

void DrawPicture(QPainter& painter, ToolBarPicture picture)
{
    switch (picture) {
    case ToolBarPicture::None:
        return;
    case ToolBarPicture::Open:
        return DrawOpen(painter);
    case ToolBarPicture::Play:
        return DrawPlay(painter);
    case ToolBarPicture::Pause:
        return DrawPause(painter);
    case ToolBarPicture::Stop:
        return DrawStop(painter);
    case ToolBarPicture::CdImport:
        return DrawCdImport(painter);
    case ToolBarPicture::About:
        return DrawAbout(painter);
    case ToolBarPicture::More:
        return DrawMore(painter);
    case ToolBarPicture::MoreDown:
        // The same chevrons turned a quarter round the picture's middle.
        painter.translate(ToolBarIcons::kSize.width() / 2.0, ToolBarIcons::kSize.height() / 2.0);
        // The calls act on a point in reverse order: the middle goes to the origin, is turned, and
        // goes back. With y pointing down, 90 degrees is clockwise, so chevrons pointing right
        // point down.
        painter.rotate(90);
        painter.translate(-ToolBarIcons::kSize.width() / 2.0, -ToolBarIcons::kSize.height() / 2.0);
        return DrawMore(painter);
    }
}

} // namespace

QIcon ToolBarIcons::Icon(ToolBarPicture picture)
{
    QIcon icon;
    // None gives an icon without any pixmap, for which isNull() holds, rather than one with blank
    // pictures.
    if (picture == ToolBarPicture::None)
        return icon;
    for (const qreal ratio : PixelRatios()) {
        // The size Qt asks the icon for at this ratio, rounded as QSize rounds.
        icon.addPixmap(DrawnPixmap::Render(
            kSize, kSize * ratio, ratio, [picture](QPainter& painter) { DrawPicture(painter, picture); }));
    }
    return icon;
}

} // namespace shell
