#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/PcmSource.h"
#include "platform/mmio/MmioFile.h"

// A RIFF WAVE file read as it is: the chunk walk finds the format and the sample data, and frames
// are read from the file at their offset. RF64 and BW64 files (the form of a WAV file over 4 GiB)
// take the data size from their ds64 chunk. Positions and sizes are 64-bit throughout.
//
// Threads: as PcmSource; the file is used by ReadFrames only once Parse has returned.
class WavSource final : public PcmSource {
public:
    enum class Outcome {
        Wave, // a usable WAVE file: the source holds it
        NotWave, // the bytes are not a RIFF, RF64 or BW64 WAVE file; nothing is said
        Broken, // a WAVE file that cannot be played: `problem` says why
    };

    // Finds the chunks of an opened file; on Wave `source` takes the file, otherwise the caller
    // keeps it. Any format is taken except one with nBlockAlign or nSamplesPerSec 0; the
    // extensible form by its sub-format (ReadFormatChunk). `problem` receives what is wrong with
    // the file ("wav: NAME: block align is 0"), or on Wave a note for a data chunk without a
    // frame; it is left alone otherwise. Says nothing itself.
    static Outcome Parse(std::unique_ptr<platform::MmioFile>& file, std::string_view name,
        std::unique_ptr<WavSource>& source, std::string& problem);

    const platform::WAVEFORMATEX& Format() const override { return m_format; }
    std::uint64_t LengthFrames() const override { return m_dataLength / m_format.nBlockAlign; }
    std::uint64_t DataBytes() const override { return m_dataLength; }
    SourceRead ReadFrames(std::uint64_t frame, std::span<std::uint8_t> buffer) override;
    std::string_view Family() const override { return "wav"; }

    const platform::MMCKINFO& RiffChunk() const { return m_riffChunk; }
    const platform::MMCKINFO& DataChunk() const { return m_dataChunk; }
    // File offset of the first sample byte.
    std::uint64_t DataStart() const { return m_dataStart; }
    // Bytes from the first sample byte to the end of the file.
    std::uint64_t BytesToEnd() const { return m_bytesToEnd; }

private:
    std::unique_ptr<platform::MmioFile> m_hmmio;
    platform::MMCKINFO m_riffChunk {};
    platform::MMCKINFO m_dataChunk {};
    std::uint64_t m_dataStart = 0;
    // Sample bytes that play: the data chunk, held to the file's end.
    std::uint64_t m_dataLength = 0;
    std::uint64_t m_bytesToEnd = 0;
    platform::WAVEFORMATEX m_format {};
};
