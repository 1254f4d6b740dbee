#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PcmSource.h"

// A FLAC, Ogg (Vorbis, Opus) or MP3 file decoded by libsndfile into PCM at the file's own rate
// and channel count: 32-bit for files of 24 or 32 bits (their samples in the high bits, nothing
// lost), 16-bit for the others.
//
// A stretch the decoder cannot get through (a damaged FLAC frame) is skipped: the decoder is
// opened afresh past it and the stretch plays as silence, so that every frame that decodes is
// heard and the times stay those of the file. Where no later frame decodes, the source ends
// there. Either is told on stderr, and Damaged() is true from then on.
//
// Threads: as PcmSource; ReadFrames runs under CWaveFile's lock only.
class SndFileSource final : public PcmSource {
public:
    // Null, with what is wrong in `problem` ("decoder: PATH: ..."), for a file that is not a
    // regular file or not a FLAC, Ogg or MP3 file of 1 to 8 channels that libsndfile can decode.
    static std::unique_ptr<SndFileSource> Open(const std::string& path, std::string& problem);
    // The title tag of the FLAC, Ogg or MP3 file at `path`, as UTF-8, without keeping it open;
    // empty for any other file, one without a title, or one that cannot be read. Says nothing.
    // Any thread.
    static std::string ReadTitle(const std::string& path);

    // A decoder open on a file; defined in the source file.
    struct Decoder;

    SndFileSource(std::string path, std::unique_ptr<Decoder> decoder);
    ~SndFileSource() override;

    const platform::WAVEFORMATEX& Format() const override { return m_format; }
    std::uint64_t LengthFrames() const override { return m_frames; }
    SourceRead ReadFrames(std::uint64_t frame, std::span<std::uint8_t> buffer) override;
    std::string Title() const override { return m_title; }
    std::string_view Family() const override { return "decoded"; }
    bool Damaged() const override { return m_damaged.load(); }

private:
    // Reads decoded frames at m_decoderFrame into `out` (room for `frames`); the frames placed.
    std::uint64_t Decode(std::uint8_t* out, std::uint64_t frames);
    // Puts the decoder at `frame` (a jump); false at or past the end, or when nothing from
    // `frame` on can be decoded.
    bool MoveTo(std::uint64_t frame);
    // A decoder opened afresh at `frame` + `skip`, or further on (skips doubling) until one can be
    // put there; the frames passed over play as silence. False, ending the source at `frame`,
    // when none can.
    bool Recover(std::uint64_t frame, std::uint64_t skip);
    // Opens the file again, decoding from `frame`; false when it cannot be put there.
    bool ReopenAt(std::uint64_t frame);

    std::string m_path;
    std::unique_ptr<Decoder> m_decoder;
    platform::WAVEFORMATEX m_format {};
    std::uint64_t m_frames = 0;
    std::string m_title;
    std::uint64_t m_decoderFrame = 0; // where the decoder reads next, to seek only on a jump
    // Frames [m_gapStart, m_gapEnd) could not be decoded and play as silence.
    std::uint64_t m_gapStart = 0;
    std::uint64_t m_gapEnd = 0;
    // Nothing at or after this frame decodes.
    std::uint64_t m_end = 0;
    // Decoded frames on their way into the caller's buffer: 16-bit or, for wide sources, 32-bit.
    std::vector<std::int16_t> m_scratch;
    std::vector<std::int32_t> m_wideScratch;
    std::atomic<bool> m_damaged {false};
};
