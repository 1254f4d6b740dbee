/*
 * Collects playback PCM names by walking ALSA's null-terminated hint array and filtering each
 * entry. The array and the strings taken from it are owned by unique_ptrs, so every path out of
 * the loop body releases them.
 */
#include "platform/waveout/AlsaPcmList.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace platform {
namespace {

struct HintsDeleter {
    void operator()(void** hints) const { snd_device_name_free_hint(hints); }
};

struct TextDeleter {
    void operator()(char* text) const { std::free(text); }
};

// Null when the hint has no such field. ALSA allocates the string for the caller, who has to free
// it.
std::unique_ptr<char, TextDeleter> HintValue(const void* hint, const char* id)
{
    return std::unique_ptr<char, TextDeleter>(snd_device_name_get_hint(hint, id));
}

} // namespace

std::vector<std::string> ListAlsaPcms()
{
    std::vector<std::string> names {"default"};
    void** raw = nullptr;
    // Card -1 asks for the hints of all cards.
    if (const int rc = snd_device_name_hint(-1, "pcm", &raw); rc < 0) {
        std::fprintf(
            stderr, "tolvane: audio output: the PCM names could not be listed: %s\n", snd_strerror(rc));
        return names;
    }
    const std::unique_ptr<void*, HintsDeleter> hints(raw);
    for (void** hint = hints.get(); *hint != nullptr; ++hint) {
        const auto name = HintValue(*hint, "NAME");
        const auto io = HintValue(*hint, "IOID");
        // No IOID means both directions.
        if (!name || (io && std::string_view(io.get()) != "Output"))
            continue;
        const std::string text(name.get());
        // The list already starts with "default", so ALSA's own hint of that name is dropped here
        // as a duplicate.
        if (text == "null" || std::find(names.begin(), names.end(), text) != names.end())
            continue;
        names.push_back(text);
    }
    return names;
}

} // namespace platform
