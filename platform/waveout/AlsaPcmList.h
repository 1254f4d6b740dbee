#pragma once

#include <string>
#include <vector>

namespace platform {

class AlsaLibrary;

// The PCM names ALSA offers for playback ("default" first, then its device name hints in ALSA's
// order), for a user to choose an output from. "null" hints and hints only for capture are left
// out; a system whose hints cannot be read offers "default" alone. Without a libasound (`alsa`
// null) there is nothing to offer: empty.
std::vector<std::string> ListAlsaPcms(const AlsaLibrary* alsa);

// The same through the process's libasound (AlsaLibrary::Shared), which says on stderr why it
// cannot be loaded.
std::vector<std::string> ListAlsaPcms();

} // namespace platform
