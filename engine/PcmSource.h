#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/SourceRead.h"
#include "platform/waveout/WaveFormat.h"

// A source of PCM frames that CWaveFile plays and copies: a WAV file read as it is, a decoded
// file, and whatever format comes next. The source only reads; the play position, the queue and
// the output belong to CWaveFile.
//
// Threads: made on the controlling thread. Once CWaveFile holds it, ReadFrames runs under
// CWaveFile's lock (the engine's callback thread or the import thread); the other calls answer
// what the open found and may come from any thread.
class PcmSource {
public:
    PcmSource() = default;
    virtual ~PcmSource() = default;
    PcmSource(const PcmSource&) = delete;
    PcmSource& operator=(const PcmSource&) = delete;

    // What ReadFrames delivers: the engine's 18-byte record (cbSize kFormatRecordMark), whose
    // nBlockAlign is never 0.
    virtual const platform::WAVEFORMATEX& Format() const = 0;
    // Whole frames from the first to the end.
    virtual std::uint64_t LengthFrames() const = 0;
    // Bytes of sample data as the file tells them; more than the whole frames when the last one
    // is cut off.
    virtual std::uint64_t DataBytes() const;
    // Whole frames from frame `frame` into `buffer` (as many as fit, up to the end): the bytes
    // placed. No bytes at or past the end; no bytes with `failed` set when the source could not
    // be read there.
    virtual SourceRead ReadFrames(std::uint64_t frame, std::span<std::uint8_t> buffer) = 0;
    // The title tag as UTF-8; empty when the source has none.
    virtual std::string Title() const;
    // Sources of one family share how they are read and timed; only such sources follow each
    // other on a running device (see MayFollow).
    virtual std::string_view Family() const = 0;
    // Part of the source could not be decoded (skipped as silence or the end came early); told
    // on stderr when found.
    virtual bool Damaged() const;

    // This source may play straight after `previous` without the output being opened again: the
    // two are of one family and one format, and this one holds a frame (so that taking it moves
    // the play on).
    bool MayFollow(const PcmSource& previous) const;
};
