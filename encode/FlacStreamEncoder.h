#pragma once

#include <FLAC/format.h>
#include <FLAC/stream_encoder.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "encode/EncodeResult.h"
#include "encode/FlacCueSheet.h"
#include "encode/TemporaryFile.h"
#include "encode/TrackTags.h"
#include "platform/mmio/MmioFile.h"
#include "platform/waveout/WaveFormat.h"

// Compression level 5: the reference encoder's default, a good balance of size and speed.
inline constexpr unsigned kFlacCompressionLevel = 5;

// One FLAC file written as its samples come: interleaved 16-bit little-endian PCM frames of
// `format`, handed over in pieces of whole frames. The file is written beside `path` and renamed
// onto it by Finish once complete; an encoder destroyed before that leaves no file under either
// name. Failures are told on stderr with the call and libFLAC's answer; a write that the system
// refused keeps its reason (WriteErrno).
//
// Threads: one thread at a time; the encoder may move between threads between calls.
class FlacStreamEncoder {
public:
    // `frames` is the length to come (for the seek table); `cueSheet` (may be null) adds a
    // CUESHEET block, for a file that holds a whole disc.
    FlacStreamEncoder(const std::string& path, const platform::WAVEFORMATEX& format, std::uint64_t frames,
        const TrackTags& tags, const FlacCueSheet* cueSheet = nullptr);
    ~FlacStreamEncoder();
    FlacStreamEncoder(const FlacStreamEncoder&) = delete;
    FlacStreamEncoder& operator=(const FlacStreamEncoder&) = delete;

    // The file was created and the encoder accepted the format and the metadata.
    bool IsStarted() const { return m_started; }
    // Encodes the frames of `samples` (a partial frame at the end is dropped); false when the
    // encoder failed, after which the file will not be written.
    bool Add(std::span<const std::uint8_t> samples);
    // Completes the file and gives it its name: Written, or Failed.
    EncodeResult Finish();
    // The system's reason when the file could not be created, written, closed or renamed; 0 when
    // none of these failed or the failure was libFLAC's own.
    int WriteErrno() const { return m_writeErrno; }

    // libFLAC's objects, released by its own calls.
    struct EncoderDeleter {
        void operator()(FLAC__StreamEncoder* encoder) const;
    };
    struct MetadataDeleter {
        void operator()(FLAC__StreamMetadata* block) const;
    };
    using MetadataPtr = std::unique_ptr<FLAC__StreamMetadata, MetadataDeleter>;

private:
    bool Start(const TrackTags& tags, const FlacCueSheet* cueSheet);
    void ReportState(const char* what) const;
    // libFLAC writes through these into m_out, which keeps the system's answer of a failure.
    static FLAC__StreamEncoderWriteStatus WriteOut(const FLAC__StreamEncoder* encoder,
        const FLAC__byte buffer[], size_t bytes, uint32_t samples, uint32_t frame, void* self);
    static FLAC__StreamEncoderSeekStatus SeekOut(
        const FLAC__StreamEncoder* encoder, FLAC__uint64 offset, void* self);
    static FLAC__StreamEncoderTellStatus TellOut(
        const FLAC__StreamEncoder* encoder, FLAC__uint64* offset, void* self);
    // Keeps the reason of the output's last failure, once.
    void NoteWriteError();

    const std::string m_target;
    const platform::WAVEFORMATEX m_format;
    const std::uint64_t m_frames;
    std::optional<TemporaryFile> m_file;
    std::unique_ptr<platform::MmioFile> m_out; // m_file, open while the encoder writes it
    std::vector<FLAC__int32> m_block; // the frames converted for the encoder
    // The blocks must outlive the encoder's use of them, up to its finish.
    std::array<MetadataPtr, 5> m_metadata;
    std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> m_encoder; // after the blocks: goes first
    bool m_started = false;
    bool m_failed = false;
    int m_writeErrno = 0;
};
