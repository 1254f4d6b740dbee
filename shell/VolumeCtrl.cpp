#include "shell/VolumeCtrl.h"

#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <QStylePainter>

CVolumeCtrl::CVolumeCtrl(QWidget* parent)
    : QSlider(Qt::Vertical, parent)
{
    setObjectName(QStringLiteral("volume"));
    // A vertical slider grows upwards by default; the volume slider has position 0 at the top, and
    // its keys follow the picture: Down and Page Down move the thumb down, to higher positions.
    setInvertedAppearance(true);
    setInvertedControls(true);
    connect(this, &QSlider::valueChanged, this, &CVolumeCtrl::ShowPercent);
    connect(this, &QSlider::rangeChanged, this, &CVolumeCtrl::ShowPercent);
    ShowPercent();
}

int CVolumeCtrl::Percent() const
{
    const int span = maximum() - minimum();
    if (span <= 0)
        return 100;
    return static_cast<int>((static_cast<long long>(maximum() - value()) * 100 + span / 2) / span);
}

void CVolumeCtrl::ShowPercent()
{
    setToolTip(QStringLiteral("音量 %1%").arg(Percent()));
}

void CVolumeCtrl::paintEvent(QPaintEvent*)
{
    // The styles fill the groove from the minimum's end: drawn mirrored, with the minimum at the
    // bottom, the thumb stays where it is and the fill lies below it, where the volume is.
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    option.upsideDown = !option.upsideDown;
    option.sliderPosition = maximum() + minimum() - option.sliderPosition;
    option.sliderValue = maximum() + minimum() - option.sliderValue;
    painter.drawComplexControl(QStyle::CC_Slider, option);
}

void CVolumeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle
            = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const QRect groove
            = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        const QPoint at = event->position().toPoint();
        if (!handle.contains(at)) {
            // The thumb's middle goes to the click; the press then drags it on.
            const int span = groove.height() - handle.height();
            const int y = at.y() - groove.top() - handle.height() / 2;
            setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), y, span, option.upsideDown));
        }
    }
    QSlider::mousePressEvent(event);
}
