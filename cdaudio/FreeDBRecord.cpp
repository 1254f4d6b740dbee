#include "cdaudio/FreeDBRecord.h"

#include <cstdint>

namespace cdaudio {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kDiscIdKey = "DISCID=";
constexpr std::string_view kTitleKey = "DTITLE=";
constexpr std::string_view kGenreKey = "DGENRE=";
constexpr std::string_view kTrackTitleKey = "TTITLE";
constexpr std::string_view kExtendedKey = "EXTT";
constexpr std::string_view kPerformerSeparator = " / ";
// The track number after a key is read from this many characters.
constexpr std::size_t kIndexDigits = 2;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a decimal number from the few characters after a key as "%d" would; nothing when there
// is no number there.
std::optional<std::int64_t> ReadIndex(std::string_view reply, std::size_t at)
{
    const std::string_view field = reply.substr(std::min(at, reply.size()), kIndexDigits);
    std::size_t i = 0;
    while (i < field.size() && IsSpace(field[i])) {
        ++i;
    }
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    if (i >= field.size() || field[i] < '0' || field[i] > '9') {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
    }
    return negative ? -value : value;
}

// A value that starts at `valueAt` and runs to the next "\r\n", and where that line end is.
struct KeyLine {
    std::string_view value;
    std::size_t lineEnd;
};

std::optional<KeyLine> LineAfter(std::string_view reply, std::size_t valueAt)
{
    const std::size_t end = reply.find(kLineEnd, valueAt);
    if (end == reply.npos) {
        return std::nullopt;
    }
    return KeyLine {reply.substr(valueAt, end - valueAt), end};
}

// Walks every "<key><n>...=value\r\n" from `from` and hands track index and value to `store`.
// The index counts on from the previous one where no number follows the key.
template <typename Store>
void ForEachTrackKey(
    std::string_view reply, std::string_view key, std::size_t from, std::int64_t& track, Store store)
{
    for (std::size_t at = reply.find(key, from); at != reply.npos;) {
        track = ReadIndex(reply, at + key.size()).value_or(track) + 1;
        const std::size_t equals = reply.find('=', at + key.size());
        if (equals == reply.npos) {
            return;
        }
        const auto line = LineAfter(reply, equals + 1);
        if (!line) {
            return;
        }
        store(track, line->value);
        at = reply.find(key, line->lineEnd + kLineEnd.size());
    }
}

} // namespace

std::optional<TitleRows> ParseFreeDBRecord(std::string_view reply, std::size_t trackCount)
{
    const std::size_t discIdAt = reply.find(kDiscIdKey);
    if (discIdAt == reply.npos || !LineAfter(reply, discIdAt + kDiscIdKey.size())) {
        return std::nullopt;
    }
    const std::size_t titleAt = reply.find(kTitleKey);
    const auto title = titleAt == reply.npos ? std::nullopt : LineAfter(reply, titleAt + kTitleKey.size());
    if (!title) {
        return std::nullopt;
    }

    TitleRows rows;
    for (auto& row : rows) {
        row.assign(trackCount + 1, std::string());
    }
    const std::size_t separator = title->value.find(kPerformerSeparator);
    if (separator != std::string_view::npos) {
        rows[kPerformerRow][0] = title->value.substr(0, separator);
        rows[kTitleRow][0] = title->value.substr(separator + kPerformerSeparator.size());
    } else {
        rows[kTitleRow][0] = title->value;
    }

    std::size_t tracksFrom = title->lineEnd + kLineEnd.size();
    const std::size_t genreAt = reply.find(kGenreKey);
    if (genreAt != reply.npos) {
        if (const auto genre = LineAfter(reply, genreAt + kGenreKey.size())) {
            rows[kGenreRow][0] = genre->value;
            tracksFrom = genre->lineEnd + kLineEnd.size();
        }
    }

    // A track key names tracks 1 .. trackCount; anything else has no place in the rows.
    const auto isTrack
        = [trackCount](std::int64_t k) { return k >= 1 && static_cast<std::uint64_t>(k) <= trackCount; };
    std::int64_t track = 1;
    ForEachTrackKey(reply, kTrackTitleKey, tracksFrom, track, [&](std::int64_t k, std::string_view value) {
        if (isTrack(k)) {
            rows[kTitleRow][static_cast<std::size_t>(k)] = value;
        }
    });
    ForEachTrackKey(reply, kExtendedKey, 0, track, [&](std::int64_t k, std::string_view value) {
        if (isTrack(k) && !value.empty()) {
            rows[kSongwriterRow][static_cast<std::size_t>(k)] = value;
            rows[kComposerRow][static_cast<std::size_t>(k)] = value;
        }
    });
    return rows;
}

} // namespace cdaudio
