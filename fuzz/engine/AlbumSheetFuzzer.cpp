// Album cue sheets from outside (a .cue opened in the player, or the CUESHEET comment of a FLAC
// file): the parser as albums read it, then the tracks laid over files of lengths and rates taken
// from the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AlbumSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto sheet = platform::CueSheet::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
        "fuzz.cue", error, platform::CueSheet::Purpose::Album);
    if (!sheet)
        return 0;
    const std::uint32_t rates[] = {44100, 48000, 8000, 1};
    std::vector<AlbumSheet::FileFacts> files;
    for (std::size_t f = 0; f < sheet->files.size(); ++f)
        files.push_back({"fuzz.flac", std::uint64_t {size} * 588 * (f + 1), rates[(size + f) % 4]});
    const auto album = AlbumSheet::Lay(*sheet, "fuzz.cue", files, error);
    if (album) {
        for (const AlbumTrack& track : album->tracks) {
            if (track.range.start >= track.range.end)
                __builtin_trap();
        }
    }
    return 0;
}
