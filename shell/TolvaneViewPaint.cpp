/*
 * Puts one paint of the view on its device by one of two routes. Paint tries IntoBackingStore
 * first, which makes all its checks before it writes a pixel, so when it returns false nothing has
 * been drawn and ThroughPainter starts afresh. On both routes m_stretch supplies the display's
 * pixels at device size, placed by DeviceRect, and m_base colours the rest.
 */
#include "shell/TolvaneViewPaint.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "shell/CompositeStretch.h"

namespace {

bool IsRgb32(QImage::Format format)
{
    // Opaque 0xffRRGGBB pixels mean the same in all three.
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

// A scale (equal both ways) and a translation, nothing turned or mirrored.
bool IsUpright(const QTransform& transform)
{
    // The scales are compared exactly: 1.5 by 1.5 with an offset passes, 1.5 by 2 does not.
    return transform.type() <= QTransform::TxScale && transform.m11() > 0
        && transform.m11() == transform.m22();
}

void Fill(QImage& screen, QRect rect, QRgb colour)
{
    // The writes below go through a raw line pointer, so this clipping is what keeps them inside
    // the picture.
    const QRect area = rect.intersected(screen.rect());
    if (area.isEmpty())
        return;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(screen.scanLine(y));
        std::fill_n(line + area.left(), area.width(), colour);
    }
}

} // namespace

// The fills store m_base as a raw pixel, so its alpha is forced to opaque: 0x00F0F0F0 becomes
// 0xFFF0F0F0.
TolvaneViewPaint::TolvaneViewPaint(QWidget& view, CompositeStretch& stretch, QRgb base)
    : m_view(view)
    , m_stretch(stretch)
    , m_base(base | 0xFF000000u)
{
}

void TolvaneViewPaint::Paint(const QRegion& region, QRect target)
{
    QPainter painter(&m_view);
    if (!IntoBackingStore(painter, region, target))
        ThroughPainter(painter, region, target);
}

QRect TolvaneViewPaint::DeviceRect(const QTransform& transform, QRect rect)
{
    // The corners are rounded, not the size, so rectangles that share an edge still share it in
    // device pixels. At scale 1.5, x 1 with width 3 runs from 1.5 to 6 and becomes 2 to 6, and a
    // neighbour starting at x 4 begins at 6.
    const QPointF topLeft = transform.map(QPointF(rect.x(), rect.y()));
    const QPointF bottomRight = transform.map(QPointF(rect.x() + rect.width(), rect.y() + rect.height()));
    const QPoint from(qRound(topLeft.x()), qRound(topLeft.y()));
    const QPoint to(qRound(bottomRight.x()), qRound(bottomRight.y()));
    return {from, QSize(to.x() - from.x(), to.y() - from.y())};
}

bool TolvaneViewPaint::IntoBackingStore(QPainter& painter, const QRegion& region, QRect target)
{
    QPaintEngine* engine = painter.paintEngine();
    QBackingStore* store = m_view.backingStore();
    if (engine == nullptr || store == nullptr || engine->type() != QPaintEngine::Raster)
        return false;
    // A raster engine also serves grabs into other pictures, hence the comparison with the store's
    // device. The devType check makes the cast to QImage valid.
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device != store->paintDevice() || device->devType() != QInternal::Image)
        return false;
    auto& screen = *static_cast<QImage*>(device);
    const QTransform transform = painter.deviceTransform();
    if (!IsRgb32(screen.format()) || !IsUpright(transform))
        return false;
    // Qt's clip is the event's region in the store's pixels: opaque children are already out of it.
    QRegion clip = engine->systemClip();
    // An empty system clip means that none is set, not that nothing is to be painted.
    if (clip.isEmpty())
        clip = transform.map(region);
    const QRect deviceTarget = DeviceRect(transform, target);
    for (const QRect& rect : clip) {
        const QRect inside = rect.intersected(deviceTarget);
        m_stretch.Draw(screen, deviceTarget, inside);
        FillAround(screen, rect, inside);
    }
    return true;
}

void TolvaneViewPaint::ThroughPainter(QPainter& painter, const QRegion& region, QRect target)
{
    for (const QRect& rect : region.subtracted(QRegion(target)))
        painter.fillRect(rect, QColor::fromRgb(m_base));
    const QRect bounds = region.boundingRect().intersected(target);
    if (bounds.isEmpty())
        return;
    // The picture has the device's pixels where the device is only a scale of the view's (a grab
    // of a scaled screen); anything else gets the view's pixels and the painter's transform.
    const QTransform transform = painter.deviceTransform();
    const qreal scale = IsUpright(transform) ? transform.m11() : 1.0;
    const QTransform zoom = QTransform::fromScale(scale, scale);
    const QRect deviceBounds = DeviceRect(zoom, bounds);
    // A scale below 1 can round a thin strip away: one pixel at 0 under 0.25 ends at 0.
    if (deviceBounds.isEmpty())
        return;
    QImage part(deviceBounds.size(), QImage::Format_RGB32);
    // The target is moved into part's coordinates and may start left of or above it: at scale 2, a
    // target from x 200 and bounds from x 250 give 400 - 500 = -100.
    m_stretch.Draw(part, DeviceRect(zoom, target).translated(-deviceBounds.topLeft()), part.rect());
    part.setDevicePixelRatio(scale);
    // Dividing by scale returns to the view's pixels, which the painter's own transform scales up
    // again.
    painter.drawImage(
        QRectF(QPointF(deviceBounds.topLeft()) / scale, QSizeF(deviceBounds.size()) / scale), part);
}

void TolvaneViewPaint::FillAround(QImage& screen, QRect rect, QRect inside) const
{
    if (inside.isEmpty()) {
        Fill(screen, rect, m_base);
        return;
    }
    // Above and below take the full width, left and right only inside's rows, so no corner is
    // filled twice. QRect's corner points are inclusive, hence the steps of 1: with rect over
    // columns 0 to 99 and inside over 20 to 59, the sides are 0 to 19 and 60 to 99. Since inside
    // lies within rect, a missing margin gives a size of exactly 0, which Fill skips.
    Fill(screen, QRect(QPoint(rect.left(), rect.top()), QPoint(rect.right(), inside.top() - 1)), m_base);
    Fill(
        screen, QRect(QPoint(rect.left(), inside.bottom() + 1), QPoint(rect.right(), rect.bottom())), m_base);
    Fill(
        screen, QRect(QPoint(rect.left(), inside.top()), QPoint(inside.left() - 1, inside.bottom())), m_base);
    Fill(screen, QRect(QPoint(inside.right() + 1, inside.top()), QPoint(rect.right(), inside.bottom())),
        m_base);
}
