#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/WaveFile.h"

// The engine's source for FLAC, Ogg (Vorbis, Opus) and MP3 files, decoded by libsndfile into PCM at
// the file's own rate and channel count: 32-bit for files of 24 or 32 bits (their samples in the
// high bits, nothing lost), 16-bit for the others. WAV files still go through CWaveFile: Open
// tries it first. Everything the player reads of a CWaveFile (m_sourceFormat, m_dataLength,
// m_position, the lengths and times) means the same for a decoded file.
//
// Threads: as CWaveFile. The decoder is used under m_lock by ReadBlock, and opened and closed by
// Open and CloseFile on the controlling thread after the output has stopped.
class CDecodedFile : public CWaveFile {
public:
    explicit CDecodedFile(platform::MessageOwner* owner);
    ~CDecodedFile() override;

    bool IsOpen() const override;
    // A WAV file through CWaveFile, else a FLAC, Ogg or MP3 file that libsndfile can decode. False,
    // with nothing open and the decoder's reason on stderr, otherwise.
    bool Open(const std::string& path) override;
    SourceRead ReadBlock(std::uint8_t* buffer, std::uint32_t length, std::uint32_t* position) override;
    void CloseFile() override;

    // Gapless rows: a decoded file follows a decoded one of the same rate and channels, a WAV file
    // a WAV one (CWaveFile's rule); any other pair starts on a fresh device.
    bool QueueNext(const std::string& path) override;
    void ClearQueued() override;
    bool HasQueued() const override;
    bool TakeNextSource() override;

    // The file's title tag as UTF-8; empty when it has none or a WAV file is open.
    const std::string& GetTitle() const { return m_title; }
    // The title tag of the FLAC, Ogg or MP3 file at `path` without opening it as the source;
    // empty for any other file, one without a title, or one that cannot be read. Any thread.
    static std::string ReadTitle(const std::string& path);

private:
    struct SndFileCloser {
        void operator()(SNDFILE* file) const { sf_close(file); }
    };
    using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

    // A decoder open on a file, with what playing it takes.
    struct Decoder {
        SndFilePtr file;
        platform::WAVEFORMATEX format {};
        std::uint32_t dataLength = 0;
    };

    static std::string TitleOf(SNDFILE* file);
    // Null, with the reason on stderr, for a file that is not a decodable FLAC, Ogg or MP3 file.
    static std::unique_ptr<Decoder> OpenDecoder(const std::string& path);

    bool OpenDecoded(const std::string& path);
    std::uint32_t Decode(std::uint8_t* buffer, std::uint32_t frames, std::uint32_t* position);

    SndFilePtr m_decoder;
    std::uint32_t m_decoderFrame = 0; // where the decoder reads next, to seek only on a jump
    // Decoded frames on their way into the caller's buffer: 16-bit or, for wide sources, 32-bit.
    std::vector<std::int16_t> m_scratch;
    std::vector<std::int32_t> m_wideScratch;
    std::string m_title;
    std::unique_ptr<Decoder> m_next; // the queued decoded file, under m_lock
};
