/*
 * Builds the list of playback names from ALSA's device name hints. One call fetches the hint
 * array, then a loop reads NAME and IOID from each entry and appends the names it keeps after the
 * seeded "default". The array and each text have an owner that frees them, so every return and
 * `continue` releases them.
 */
#include "platform/waveout/AlsaPcmList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/waveout/AlsaLibrary.h"

namespace platform {
namespace {

struct HintsDeleter {
    const AlsaLibrary* alsa = nullptr;
    void operator()(void** hints) const { alsa->deviceNameFreeHint(hints); }
};

struct TextDeleter {
    // alsa-lib hands out hint texts from malloc, so they need free, not delete.
    void operator()(char* text) const { std::free(text); }
};

std::unique_ptr<char, TextDeleter> HintValue(const AlsaLibrary& alsa, const void* hint, const char* id)
{
    return std::unique_ptr<char, TextDeleter>(alsa.deviceNameGetHint(hint, id));
}

} // namespace

std::vector<std::string> ListAlsaPcms(const AlsaLibrary* alsa)
{
    if (alsa == nullptr)
        return {};
    std::vector<std::string> names {"default"};
    void** raw = nullptr;
    if (const int rc = alsa->deviceNameHint(-1, "pcm", &raw); rc < 0) {
        std::fprintf(
            stderr, "tolvane: audio output: the PCM names could not be listed: %s\n", alsa->strError(rc));
        return names;
    }
    const std::unique_ptr<void*, HintsDeleter> hints(raw, {alsa});
    // The array ends with a null pointer; no count comes with it.
    for (void** hint = hints.get(); *hint != nullptr; ++hint) {
        const auto name = HintValue(*alsa, *hint, "NAME");
        const auto io = HintValue(*alsa, *hint, "IOID");
        // No IOID means both directions.
        if (!name || (io && std::string_view(io.get()) != "Output"))
            continue;
        const std::string text(name.get());
        // Since "default" is already in the list, ALSA's own hint of that name is dropped here as
        // a duplicate.
        if (text == "null" || std::find(names.begin(), names.end(), text) != names.end())
            continue;
        names.push_back(text);
    }
    return names;
}

std::vector<std::string> ListAlsaPcms()
{
    std::string reason;
    return ListAlsaPcms(AlsaLibrary::Shared(reason));
}

} // namespace platform
