/*
 * Paints a caller's drawing into a cleared image and turns the finished image into a pixmap.
 */
#include "shell/DrawnPixmap.h"

#include <QImage>
#include <QPainter>

namespace shell {

QPixmap DrawnPixmap::Render(
    QSizeF design, QSize pixels, qreal pixelRatio, const std::function<void(QPainter&)>& draw)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter, so the drawing is complete before the image is
        // converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(pixels.width() / design.width(), pixels.height() / design.height());
        draw(painter);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

} // namespace shell
