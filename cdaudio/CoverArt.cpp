/*
 * Fetches a release's front cover and accepts it only when the declared media type and the leading
 * bytes agree. The release id is checked before it enters the URL, the client does the transfer,
 * and the answer then passes through the same type check that other callers can use on bytes of
 * their own.
 */
#include "cdaudio/CoverArt.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "cdaudio/MusicBrainzClient.h"
#include "platform/http/HttpGet.h"
#include "platform/text/TerminalText.h"

namespace cdaudio {
namespace {

// The first bytes of every JPEG (a start-of-image marker) and every PNG file.
constexpr std::array<std::uint8_t, 3> kJpegSignature {0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 8> kPngSignature {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

template <std::size_t N>
bool StartsWith(const std::vector<std::uint8_t>& bytes, const std::array<std::uint8_t, N>& sig)
{
    // The size test comes first, since std::equal would read past the end of a shorter body.
    return bytes.size() >= N && std::equal(sig.begin(), sig.end(), bytes.begin());
}

// The media type without parameters, lowercase.
std::string MediaType(std::string_view contentType)
{
    // With no ';' find gives npos and the whole text is taken. "Image/JPEG ; q=1" becomes
    // "image/jpeg" once the trailing space is dropped and the letters lowered.
    std::string type(contentType.substr(0, contentType.find(';')));
    while (!type.empty() && type.back() == ' ')
        type.pop_back();
    std::transform(type.begin(), type.end(), type.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return type;
}

// The database's ids are UUIDs: 36 characters of hex digits and '-'.
bool IsDatabaseId(std::string_view id)
{
    constexpr std::size_t kUuidLength = 36;
    // Checks length and characters, not where the dashes stand. That is enough to keep '/', '?'
    // and '%' out of the URL path; uppercase hex is refused.
    return id.size() == kUuidLength && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
    });
}

} // namespace

std::optional<CoverImage> CoverImageOf(std::string_view contentType, std::vector<std::uint8_t> bytes)
{
    const std::string type = MediaType(contentType);
    // `bytes` is moved from only in the branch that returns, so the PNG test below still sees the
    // full data.
    if (type == "image/jpeg" && StartsWith(bytes, kJpegSignature))
        return CoverImage {type, ".jpg", std::move(bytes)};
    if (type == "image/png" && StartsWith(bytes, kPngSignature))
        return CoverImage {type, ".png", std::move(bytes)};
    return std::nullopt;
}

std::optional<CoverImage> FetchFrontCover(MusicBrainzClient& client, std::string_view releaseId)
{
    if (!IsDatabaseId(releaseId))
        return std::nullopt;
    const std::string url
        = client.Settings().coverArtUrl + "/release/" + std::string(releaseId) + "/front-500";
    std::string body;
    std::string contentType;
    switch (client.GetFile(url, body, contentType, platform::HttpLimits {}.maxBodyBytes)) {
    case MusicBrainzClient::Status::NotFound:
        std::fprintf(stderr, "tolvane: coverart: the release %s has no front cover\n", url.c_str());
        return std::nullopt;
    case MusicBrainzClient::Status::Failed:
        // Ends without a message here, unlike the missing cover and the refused answer.
        return std::nullopt;
    case MusicBrainzClient::Status::Ok:
        break;
    }
    // Copies the body rather than moving it, so its size is still there for the message below.
    auto image = CoverImageOf(contentType, std::vector<std::uint8_t>(body.begin(), body.end()));
    // The content type is the server's text, so it goes through ForTerminal before being printed.
    if (!image)
        std::fprintf(stderr,
            "tolvane: coverart: GET %s gave %zu bytes of \"%s\", not a JPEG or PNG image; refused\n",
            url.c_str(), body.size(), platform::ForTerminal(contentType).c_str());
    return image;
}

} // namespace cdaudio
