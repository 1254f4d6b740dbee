#pragma once

#include <string>

#include "platform/waveout/WaveFormat.h"

namespace platform {

// Why a backend could not open its output, for the window to tell: what was asked and what the
// system answered. stderr gets the same from the backend itself.
struct WaveOutOpenError {
    std::string output; // the output asked for: `ALSA PCM "default"`, `WAV file /tmp/out.wav`
    WAVEFORMATEX format {}; // the format asked for
    std::string request; // what failed: "ALSA snd_pcm_open(playback)"
    std::string answer; // what the system answered: snd_strerror's text
};

} // namespace platform
