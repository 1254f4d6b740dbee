#pragma once

#include <QIcon>
#include <QSize>

#include "shell/ToolBarPicture.h"

namespace shell {

// The tool bar's pictures, drawn by the program. An icon holds one pixmap per device pixel ratio
// the screens use (and 2 for a HiDPI screen added later), so Qt's own pixmap engine serves it and
// the style derives the disabled look: no icon-engine or image-format plugin is loaded for them.
//
// Threads: GUI thread only (pixmaps).
class ToolBarIcons {
public:
    // The size of a picture on the tool bar, in device-independent pixels.
    static constexpr QSize kSize {16, 15};

    // An empty icon for ToolBarPicture::None.
    static QIcon Icon(ToolBarPicture picture);
};

} // namespace shell
