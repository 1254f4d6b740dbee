#include "engine/DecodedFile.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/text/TitleText.h"

namespace {

// libsndfile keeps the reason of a failed open in globals of its own: opens on two threads (the
// player's and the playlist's file reader) take turns, and the reason is taken while it is ours.
SNDFILE* OpenSndFile(const std::string& path, SF_INFO& info, std::string* failure)
{
    static std::mutex opening;
    const std::lock_guard hold(opening);
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr && failure != nullptr)
        *failure = sf_strerror(nullptr);
    return file;
}

static_assert(std::endian::native == std::endian::little, "decoded samples are copied as WAV bytes");

// Frames decoded at a time into the scratch buffer.
constexpr std::uint32_t kScratchFrames = 4096;
// Together with 32-bit samples this holds nBlockAlign to 8 * 32 / 8 = 32 bytes.
constexpr int kMaxChannels = 8;

// Sources of more than 16 bits play with all of them, in 32-bit samples; the others in 16 bits.
std::uint16_t OutputBits(int format)
{
    // A 24-bit FLAC file gives 32; Vorbis, whose subtype is neither of the two, gives 16.
    const int subtype = format & SF_FORMAT_SUBMASK;
    return subtype == SF_FORMAT_PCM_24 || subtype == SF_FORMAT_PCM_32 ? 32 : 16;
}

bool IsDecodedFormat(int format)
{
    // libsndfile opens WAV files too, so one that CWaveFile has refused is turned away here.
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_FLAC || major == SF_FORMAT_OGG || major == SF_FORMAT_MPEG;
}

} // namespace

CDecodedFile::CDecodedFile(platform::MessageOwner* owner)
    : CWaveFile(owner)
{
}

CDecodedFile::~CDecodedFile()
{
    // The callback thread calls ReadAt until the output is closed.
    Stop();
}

bool CDecodedFile::IsOpen() const
{
    {
        // The callback thread swaps the decoder when it takes a queued file.
        const std::lock_guard lock(m_lock);
        if (m_decoder)
            return true;
    }
    return CWaveFile::IsOpen();
}

bool CDecodedFile::Open(const std::string& path)
{
    // Stops the output first, so the members below change with no callback thread reading them.
    CloseFile();
    return CWaveFile::Open(path) || OpenDecoded(path);
}

void CDecodedFile::CloseFile()
{
    CWaveFile::CloseFile();
    const std::lock_guard lock(m_lock);
    m_next.reset();
    m_decoder.reset();
    m_decoderFrame = 0;
    m_title.clear();
}

std::unique_ptr<CDecodedFile::Decoder> CDecodedFile::OpenDecoder(const std::string& path)
{
    SF_INFO info {};
    std::string failure;
    SndFilePtr file(OpenSndFile(path, info, &failure));
    if (!file) {
        std::fprintf(stderr, "tolvane: decoder: opening %s failed: %s\n", path.c_str(), failure.c_str());
        return nullptr;
    }
    if (!IsDecodedFormat(info.format) || info.channels < 1 || info.channels > kMaxChannels
        || info.samplerate <= 0) {
        std::fprintf(
            stderr, "tolvane: decoder: %s is not a FLAC, Ogg or MP3 file of 1 to 8 channels\n", path.c_str());
        return nullptr;
    }
    // Lossy decoders overshoot full scale; clipped is what a listener expects, not wrapped around.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);

    platform::WAVEFORMATEX format {};
    format.wFormatTag = platform::WAVE_FORMAT_PCM;
    format.nChannels = static_cast<std::uint16_t>(info.channels);
    format.nSamplesPerSec = static_cast<std::uint32_t>(info.samplerate);
    format.wBitsPerSample = OutputBits(info.format);
    format.nBlockAlign = static_cast<std::uint16_t>(format.nChannels * format.wBitsPerSample / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.cbSize = platform::kFormatRecordMark;

    const std::uint64_t maxFrames = std::numeric_limits<std::uint32_t>::max() / format.nBlockAlign;
    const std::uint64_t frames = std::clamp<sf_count_t>(info.frames, 0, static_cast<sf_count_t>(maxFrames));

    auto decoder = std::make_unique<Decoder>();
    decoder->format = format;
    decoder->dataLength = static_cast<std::uint32_t>(frames * format.nBlockAlign);
    decoder->file = std::move(file);
    return decoder;
}

bool CDecodedFile::OpenDecoded(const std::string& path)
{
    std::unique_ptr<Decoder> decoder = OpenDecoder(path);
    if (!decoder)
        return false;
    m_sourceFormat = decoder->format;
    m_dataLength = decoder->dataLength;
    m_position = 0;
    m_decoderFrame = 0;
    // Counted in samples, not frames: 4096 * 2 = 8192 for stereo. Only the buffer of the width in
    // use is kept filled.
    const std::size_t scratch = std::size_t {kScratchFrames} * decoder->format.nChannels;
    if (decoder->format.wBitsPerSample == 32) {
        m_wideScratch.assign(scratch, 0);
        m_scratch.clear();
    } else {
        m_scratch.assign(scratch, 0);
        m_wideScratch.clear();
    }
    m_title = TitleOf(decoder->file.get());
    const std::lock_guard lock(m_lock);
    m_decoder = std::move(decoder->file);
    return true;
}

bool CDecodedFile::QueueNext(const std::string& path)
{
    // Comes first, so a file refused below leaves nothing queued.
    ClearQueued();
    bool decoding = false;
    {
        // Held only for the look: opening the next file under the lock would keep ReadBlock
        // waiting on the callback thread.
        const std::lock_guard lock(m_lock);
        decoding = m_decoder != nullptr;
    }
    if (!decoding)
        return CWaveFile::QueueNext(path);
    std::unique_ptr<Decoder> next = OpenDecoder(path);
    // Same output, so the device plays on; and something to play, so the take moves forward.
    if (!next || std::memcmp(&next->format, &m_sourceFormat, sizeof m_sourceFormat) != 0
        || next->dataLength < next->format.nBlockAlign)
        return false;
    const std::lock_guard lock(m_lock);
    m_next = std::move(next);
    return true;
}

void CDecodedFile::ClearQueued()
{
    CWaveFile::ClearQueued();
    const std::lock_guard lock(m_lock);
    m_next.reset();
}

bool CDecodedFile::HasQueued() const
{
    {
        const std::lock_guard lock(m_lock);
        if (m_next)
            return true;
    }
    return CWaveFile::HasQueued();
}

bool CDecodedFile::TakeNextSource()
{
    {
        const std::lock_guard lock(m_lock);
        if (m_next) {
            // The assignment closes the finished decoder, under the lock so that no read is using
            // it. m_sourceFormat and the scratch buffer stay, as QueueNext has matched the
            // formats.
            m_decoder = std::move(m_next->file);
            m_dataLength = m_next->dataLength;
            // The new decoder stands at its first frame; both counters go to 0 together, so the
            // next read needs no seek.
            m_decoderFrame = 0;
            m_position = 0;
            m_next.reset();
            return true;
        }
    }
    return CWaveFile::TakeNextSource();
}

std::string CDecodedFile::ReadTitle(const std::string& path)
{
    SF_INFO info {};
    const SndFilePtr file(OpenSndFile(path, info, nullptr));
    return file && IsDecodedFormat(info.format) ? TitleOf(file.get()) : std::string();
}

std::string CDecodedFile::TitleOf(SNDFILE* file)
{
    // Tags are UTF-8 by their formats' rules; one that is not is still shown, read the usual way.
    const char* title = sf_get_string(file, SF_STR_TITLE);
    return title != nullptr ? platform::TitleToUtf8(title) : std::string();
}

SourceRead CDecodedFile::ReadBlock(std::uint8_t* buffer, std::uint32_t length, std::uint32_t* position)
{
    std::unique_lock lock(m_lock);
    if (!m_decoder) {
        lock.unlock();
        return CWaveFile::ReadBlock(buffer, length, position);
    }
    const std::uint32_t align = m_sourceFormat.nBlockAlign;
    if (!buffer || !position || align == 0)
        return {};
    // Rounds down to whole frames: 10 bytes at 4 a frame ask for 2 frames and return at most 8
    // bytes.
    return {Decode(buffer, length / align, position) * align, false};
}

// Under m_lock: whole frames from *position, advancing it; the frames decoded.
std::uint32_t CDecodedFile::Decode(std::uint8_t* buffer, std::uint32_t frames, std::uint32_t* position)
{
    // Reads that follow on from each other find the two equal and skip the seek; a moved play
    // position makes them differ.
    if (*position != m_decoderFrame) {
        if (sf_seek(m_decoder.get(), *position, SEEK_SET) < 0)
            return 0; // beyond the end, or a stream that cannot seek
        m_decoderFrame = *position;
    }
    const std::uint32_t align = m_sourceFormat.nBlockAlign;
    std::uint32_t done = 0;
    while (done < frames) {
        // A request for 10000 frames runs as 4096, 4096 and 1808.
        const std::uint32_t wanted = std::min(frames - done, kScratchFrames);
        // A queued file has the same format, so the scratch buffer made at Open still fits.
        const bool wide = m_sourceFormat.wBitsPerSample == 32;
        // The readf calls count frames, so `got` times the frame size is the byte count to copy.
        const sf_count_t got = wide ? sf_readf_int(m_decoder.get(), m_wideScratch.data(), wanted)
                                    : sf_readf_short(m_decoder.get(), m_scratch.data(), wanted);
        if (got <= 0)
            break;
        const void* decoded = wide ? static_cast<const void*>(m_wideScratch.data()) : m_scratch.data();
        std::memcpy(buffer + std::size_t {done} * align, decoded, static_cast<std::size_t>(got) * align);
        done += static_cast<std::uint32_t>(got);
        // Fewer frames than asked for means the stream has ended.
        if (got < wanted)
            break;
    }
    // Advances by what was really decoded, keeping the decoder and the caller's position in step.
    m_decoderFrame += done;
    *position += done;
    return done;
}
