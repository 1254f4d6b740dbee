#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/PcmSource.h"
#include "engine/SourceRange.h"

// A stretch of another source, played as a source of its own: a track of a single-file album.
// Frame 0 is the stretch's first frame. Stretches of one file share the file's source, so that the
// next track continues the same stream (no second open, no seek) when it follows the one before.
//
// Threads: as PcmSource. Stretches sharing one source are read by one CWaveFile, under its lock.
class RangeSource final : public PcmSource {
public:
    // Null, with the reason in `problem`, when the stretch holds no frame of `whole`. An end
    // past the end of `whole` is cut to it.
    static std::unique_ptr<RangeSource> Make(
        std::shared_ptr<PcmSource> whole, std::string path, SourceRange range, std::string& problem);

    RangeSource(std::shared_ptr<PcmSource> whole, std::string path, std::uint64_t start, std::uint64_t end);

    const platform::WAVEFORMATEX& Format() const override { return m_whole->Format(); }
    std::uint64_t LengthFrames() const override { return m_end - m_start; }
    SourceRead ReadFrames(std::uint64_t frame, std::span<std::uint8_t> buffer) override;
    std::string_view Family() const override { return m_whole->Family(); }
    bool Damaged() const override { return m_whole->Damaged(); }

    // The file the stretch is part of, and its source, for the stretch that follows.
    const std::string& Path() const { return m_path; }
    const std::shared_ptr<PcmSource>& Whole() const { return m_whole; }

private:
    std::shared_ptr<PcmSource> m_whole;
    std::string m_path;
    std::uint64_t m_start;
    std::uint64_t m_end;
};
