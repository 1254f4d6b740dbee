// Writes the seed corpus of one kind of input into a folder, which is created:
//   tolvane-fuzz-seeds KIND FOLDER
// The build runs it for every fuzz target (cmake/TolvaneTargets.cmake).
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "fuzz/seeds/SeedWriters.h"

namespace {

struct Kind {
    std::string_view name;
    bool (*write)(const std::filesystem::path&);
};

// The name must match the KIND argument exactly, letter case included. Usage lists its kinds from
// this table too, so a new row is both runnable and documented.
constexpr Kind kKinds[] = {
    {"wav", fuzzseeds::WriteWavSeeds},
    {"decoded", fuzzseeds::WriteDecodedSeeds},
    {"cue", fuzzseeds::WriteCueSeeds},
    {"toc", fuzzseeds::WriteTocSeeds},
    {"cdtext", fuzzseeds::WriteCdTextSeeds},
    {"cda", fuzzseeds::WriteCdaSeeds},
    {"subchannel", fuzzseeds::WriteSubChannelSeeds},
    {"cddb-query", fuzzseeds::WriteCddbQuerySeeds},
    {"cddb-record", fuzzseeds::WriteCddbRecordSeeds},
    {"titles", fuzzseeds::WriteTitleSeeds},
    {"dbar", fuzzseeds::WriteDbarSeeds},
    {"musicbrainz", fuzzseeds::WriteMusicBrainzSeeds},
    {"cover", fuzzseeds::WriteCoverSeeds},
    {"hand-over", fuzzseeds::WriteHandOverSeeds},
};

int Usage()
{
    std::fprintf(stderr, "usage: tolvane-fuzz-seeds KIND FOLDER\n  KIND:");
    for (const Kind& kind : kKinds) {
        // A string_view need not end in a zero byte, so the length goes along as the precision,
        // which printf takes as an int.
        std::fprintf(stderr, " %.*s", static_cast<int>(kind.name.size()), kind.name.data());
    }
    std::fprintf(stderr, "\n");
    // 2 marks a wrong call, while 1 marks a folder or a seed that could not be made.
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        return Usage();
    }
    for (const Kind& kind : kKinds) {
        if (kind.name != argv[1]) {
            continue;
        }
        const std::filesystem::path folder = argv[2];
        std::error_code error;
        // A folder that already exists is no error but makes the call return false, so the error
        // code is tested and not the result. Missing parent folders are created as well.
        std::filesystem::create_directories(folder, error);
        if (error) {
            std::fprintf(
                stderr, "tolvane-fuzz-seeds: cannot create %s: %s\n", argv[2], error.message().c_str());
            return 1;
        }
        return kind.write(folder) ? 0 : 1;
    }
    return Usage();
}
