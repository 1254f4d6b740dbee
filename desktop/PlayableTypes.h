#pragma once

#include <QStringList>

namespace desktop {

// The MIME types of what the player plays (WAV, FLAC, Ogg Vorbis, Opus, MP3, CUE sheets), under
// the names desktops and file managers give them; resources/tolvane.desktop declares the same.
QStringList PlayableMimeTypes();

} // namespace desktop
