#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QRgb>
#include <QTransform>

class CompositeStretch;
class QPainter;
class QWidget;

// Paints one paint event of the view: the kept composite stretched over the display's target
// where the event's region meets it, the Base colour in the rest of the region.
//
// When the painter's device is the window's raster backing store, the pixels are written straight
// into the store's picture, rectangle by rectangle of Qt's clip, in device pixels: no picture of
// the window's size is kept, and Qt's raster engine never fills spans under a clip of many
// rectangles, which it would spread over its thread pool. Into any other device (QWidget::grab or
// render, another kind of store) it draws through the painter from a picture of the region's
// bounding part of the display, made for that paint.
//
// GUI thread only, inside the view's paint handler.
class TolvaneViewPaint {
public:
    TolvaneViewPaint(QWidget& view, CompositeStretch& stretch, QRgb base);

    // region is the paint event's, target the display's rectangle, both in the view's pixels.
    void Paint(const QRegion& region, QRect target);

    // The device pixels that rect covers under transform (a scale and a translation), rounded as
    // Qt rounds a paint region's rectangles.
    static QRect DeviceRect(const QTransform& transform, QRect rect);

private:
    bool IntoBackingStore(QPainter& painter, const QRegion& region, QRect target);
    void ThroughPainter(QPainter& painter, const QRegion& region, QRect target);
    // Fills rect of screen with the base colour except for the part inside.
    void FillAround(QImage& screen, QRect rect, QRect inside) const;

    QWidget& m_view;
    CompositeStretch& m_stretch;
    QRgb m_base;
};
