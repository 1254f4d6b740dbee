// What the music database and its cover archive answer: releases of one and of several media,
// a fuzzy match, "not found", and the smallest JPEG and PNG headers.
#include <array>
#include <cstdint>
#include <string>

#include "fuzz/seeds/SeedWriters.h"

namespace {

// The first byte of a reply seed is the disc's track count.
const std::array<std::pair<const char*, std::string>, 4> kReplies = {{
    {"set",
        std::string("\x02")
            + R"({"id":"IeldkVfIh1wep_M8CMuDvA0nQ7Q-","releases":[{"id":"r1","title":"T",)"
              R"("date":"2001","country":"JP","barcode":"1","text-representation":{"script":"Jpan"},)"
              R"("artist-credit":[{"name":"A","joinphrase":" & ","artist":{"id":"a"}},{"name":"B"}],)"
              R"("label-info":[{"catalog-number":"C","label":{"name":"L"}}],"release-group":{"id":"g"},)"
              R"("media":[{"position":1,"tracks":[{},{}]},{"position":2,"format":"CD",)"
              R"("discs":[{"id":"IeldkVfIh1wep_M8CMuDvA0nQ7Q-"}],"tracks":[{"id":"t","title":"x",)"
              R"("recording":{"id":"r","isrcs":["I"]}},{"artist-credit":[{"name":"G"}]}]}]}]})"},
    {"fuzzy",
        std::string("\x01") + R"({"release-count":1,"releases":[{"media":[{"tracks":[{"title":"a"}]}]}]})"},
    {"none", std::string("\x03") + R"({"release-offset":0,"release-count":0,"releases":[]})"},
    {"error", std::string("\x03") + R"({"error":"Not Found","help":"..."})"},
}};

} // namespace

namespace fuzzseeds {

bool WriteMusicBrainzSeeds(const std::filesystem::path& folder)
{
    for (const auto& [name, text] : kReplies)
        if (!WriteSeed(folder, name, text))
            return false;
    return true;
}

bool WriteCoverSeeds(const std::filesystem::path& folder)
{
    // The first byte: 0 claims a JPEG, 1 a PNG.
    const std::array<std::uint8_t, 18> jpeg {0, 0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x02, 0x00,
        0x03, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9};
    const std::array<std::uint8_t, 27> png {1, 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I',
        'H', 'D', 'R', 0, 0, 0, 4, 0, 0, 0, 5, 8, 6};
    return WriteSeed(folder, "jpeg", jpeg) && WriteSeed(folder, "png", png);
}

} // namespace fuzzseeds
