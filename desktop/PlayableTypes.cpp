/*
 * Supplies the fixed type list that the MPRIS root adaptor reports to clients; one format may
 * appear under several names, such as three for WAV.
 */
#include "desktop/PlayableTypes.h"

namespace desktop {

QStringList PlayableMimeTypes()
{
    return {
        QStringLiteral("audio/x-wav"),
        QStringLiteral("audio/wav"),
        QStringLiteral("audio/vnd.wave"),
        QStringLiteral("audio/flac"),
        QStringLiteral("audio/x-flac"),
        QStringLiteral("audio/ogg"),
        QStringLiteral("audio/x-vorbis+ogg"),
        QStringLiteral("audio/opus"),
        QStringLiteral("audio/x-opus+ogg"),
        QStringLiteral("audio/mpeg"),
        QStringLiteral("application/x-cue"),
    };
}

} // namespace desktop
