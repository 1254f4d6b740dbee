#pragma once

#include <string>
#include <vector>

namespace platform {

// The PCM names ALSA offers for playback ("default" first, then its device name hints in ALSA's
// order), for a user to choose an output from. "null" hints and hints only for capture are left
// out; a system whose hints cannot be read offers "default" alone.
std::vector<std::string> ListAlsaPcms();

} // namespace platform
