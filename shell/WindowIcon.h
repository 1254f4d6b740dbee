#pragma once

#include <QIcon>

namespace shell {

// The program's icon for the window and the task bar, drawn by the program: a dark tile with
// the display's bars and peak marks, the same design as the scalable icon installed for the
// desktop (resources/icons/tolvane.svg). Pixmaps of 16 to 128 pixels, so that no icon-engine
// plugin is loaded for it.
//
// Threads: GUI thread only (pixmaps).
class WindowIcon {
public:
    // The design's square side, in its own units.
    static constexpr int kDesignSide = 64;

    static QIcon Icon();
};

} // namespace shell
