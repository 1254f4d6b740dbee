#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cdaudio {

class MusicBrainzClient;

// A release's front cover as the cover archive gave it.
struct CoverImage {
    std::string mimeType; // "image/jpeg" or "image/png"
    std::string extension; // ".jpg" or ".png"
    std::vector<std::uint8_t> bytes;
};

// The kind of image `bytes` hold by their signature, when `contentType` says the same; nothing
// for anything else (an HTML page, a GIF, a JPEG sent as text).
std::optional<CoverImage> CoverImageOf(std::string_view contentType, std::vector<std::uint8_t> bytes);

// GETs "<cover archive>/release/<id>/front-500" through the client. Nothing when the archive has
// no front cover (404), for an id that is not the database's form, and for any failure or an answer
// that is not a JPEG or PNG image (said on stderr): no art is no failure of the import.
std::optional<CoverImage> FetchFrontCover(MusicBrainzClient& client, std::string_view releaseId);

} // namespace cdaudio
