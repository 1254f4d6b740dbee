// Requests a later start sends the running window: the activation token and the absolute paths,
// each ended by a NUL byte, then one more; and some that stop short or run on.
#include <initializer_list>
#include <string>
#include <string_view>

#include "fuzz/seeds/SeedWriters.h"

namespace fuzzseeds {
namespace {

std::string Request(std::string_view token, std::initializer_list<std::string_view> paths)
{
    std::string bytes(token);
    bytes += '\0';
    for (const std::string_view path : paths) {
        bytes += path;
        bytes += '\0';
    }
    return bytes + '\0';
}

} // namespace

bool WriteHandOverSeeds(const std::filesystem::path& folder)
{
    const std::string longPath = "/" + std::string(4094, 'a');
    struct Seed {
        const char* name;
        std::string bytes;
    };
    const Seed seeds[] = {
        {"raise", Request("", {})},
        {"raise-token", Request("tolvane-1234_TIME5678", {})},
        {"one", Request("", {"/home/user/a.wav"})},
        {"several",
            Request(
                "token", {"/music/b.flac", "/c d/e\nf.wav", "/\xe9\x9f\xb3\xe6\xa5\xbd/\xe6\x9b\xb2.cue"})},
        {"long-path", Request("", {longPath})},
        {"unended", Request("token", {"/a.wav"}).substr(0, 13)},
        {"run-on", Request("token", {"/a.wav"}) + "/b.wav"},
    };
    for (const Seed& seed : seeds) {
        if (!WriteSeed(folder, seed.name, seed.bytes))
            return false;
    }
    return true;
}

} // namespace fuzzseeds
