#include "shell/VolumeCtrl.h"

CVolumeCtrl::CVolumeCtrl(QWidget* parent)
    : QSlider(Qt::Vertical, parent)
{
    setObjectName(QStringLiteral("volume"));
    // A vertical slider grows upwards by default; the volume slider has position 0 at the top, and
    // its keys follow the picture: Down and Page Down move the thumb down, to higher positions.
    setInvertedAppearance(true);
    setInvertedControls(true);
}
