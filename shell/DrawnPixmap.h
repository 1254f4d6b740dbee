#pragma once

#include <QPixmap>
#include <QSize>
#include <functional>

class QPainter;

namespace shell {

// A picture drawn by the program into a pixmap: transparent, antialiased, with the drawing's
// design units stretched over the pixmap's pixels.
//
// Threads: GUI thread only (pixmaps).
class DrawnPixmap {
public:
    // `pixels` device pixels shown at `pixelRatio`; `draw` paints in a `design`-sized space.
    static QPixmap Render(
        QSizeF design, QSize pixels, qreal pixelRatio, const std::function<void(QPainter&)>& draw);
};

} // namespace shell
