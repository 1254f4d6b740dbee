/*
 * Presents frames m_start up to, but not including, m_end of a shared source as a source of its
 * own. Make checks and cuts the range; ReadFrames shifts by m_start.
 */
#include "engine/RangeSource.h"

#include <algorithm>
#include <utility>

std::unique_ptr<RangeSource> RangeSource::Make(
    std::shared_ptr<PcmSource> whole, std::string path, SourceRange range, std::string& problem)
{
    const std::uint64_t length = whole->LengthFrames();
    // An end of 0 means up to the end of the file.
    const std::uint64_t end = range.end == 0 ? length : std::min(range.end, length);
    if (range.start >= end) {
        problem = "track: " + path + ": frames " + std::to_string(range.start) + " to "
            + std::to_string(range.end) + " lie past the file's " + std::to_string(length);
        return nullptr;
    }
    return std::make_unique<RangeSource>(std::move(whole), std::move(path), range.start, end);
}

RangeSource::RangeSource(
    std::shared_ptr<PcmSource> whole, std::string path, std::uint64_t start, std::uint64_t end)
    : m_whole(std::move(whole))
    , m_path(std::move(path))
    , m_start(start)
    , m_end(end)
{
}

SourceRead RangeSource::ReadFrames(std::uint64_t frame, std::span<std::uint8_t> buffer)
{
    if (frame >= LengthFrames())
        return {};
    const std::uint64_t align = Format().nBlockAlign;
    // Without this limit a read would run into the next track: with 10 frames left of 4 bytes
    // each, at most 40 bytes are asked for.
    const std::uint64_t room = (LengthFrames() - frame) * align;
    return m_whole->ReadFrames(m_start + frame, buffer.first(std::min<std::uint64_t>(buffer.size(), room)));
}
