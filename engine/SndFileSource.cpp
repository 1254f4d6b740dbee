#include "engine/SndFileSource.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/SndFileLibrary.h"
#include "platform/system/UniqueFd.h"
#include "platform/text/TitleText.h"

namespace {

static_assert(std::endian::native == std::endian::little, "decoded samples are copied as WAV bytes");

// Frames decoded at a time into the scratch buffer.
constexpr std::uint64_t kScratchFrames = 4096;
constexpr int kMaxChannels = 8;
// Past a frame that does not decode the decoder is put this far on first, then twice as far each
// time that lands in the damage too: a FLAC frame holds at most a few thousand frames.
constexpr std::uint64_t kFirstSkipFrames = 1024;

// Sources of more than 16 bits play with all of them, in 32-bit samples; the others in 16 bits.
std::uint16_t OutputBits(int format)
{
    const int subtype = format & SF_FORMAT_SUBMASK;
    return subtype == SF_FORMAT_PCM_24 || subtype == SF_FORMAT_PCM_32 ? 32 : 16;
}

// Why a file libsndfile opened is not one it decodes for us, with the kind it took it for
// ("AIFF (Apple/SGI)").
std::string NotDecodedReason(const SndFileLibrary& sf, int format)
{
    SF_FORMAT_INFO info {};
    info.format = format & SF_FORMAT_TYPEMASK;
    std::string reason = "not a FLAC, Ogg or MP3 file";
    if (sf.command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name != nullptr)
        reason += std::string(" (libsndfile reads it as ") + info.name + ")";
    return reason;
}

bool IsDecodedFormat(int format)
{
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_FLAC || major == SF_FORMAT_OGG || major == SF_FORMAT_MPEG;
}

struct SndFileCloser {
    const SndFileLibrary* sf;
    void operator()(SNDFILE* file) const { sf->close(file); }
};

std::string TitleOf(const SndFileLibrary& sf, SNDFILE* file)
{
    // Tags are UTF-8 by their formats' rules; one that is not is still shown, read the usual way.
    const char* title = sf.getString(file, SF_STR_TITLE);
    return title != nullptr ? platform::TitleToUtf8(title) : std::string();
}

} // namespace

struct SndFileSource::Decoder {
    explicit Decoder(const SndFileLibrary& library)
        : sf(library)
        , file(nullptr, SndFileCloser {&library})
    {
    }

    const SndFileLibrary& sf;
    // The descriptor outlives the decoder that reads it (members end in reverse order).
    platform::UniqueFd fd;
    std::unique_ptr<SNDFILE, SndFileCloser> file;
    SF_INFO info {};

    // A decoder on `path`, or null with why in `reason`. Only a regular file is opened: a FIFO
    // would block the open until a writer came. libsndfile is loaded here, at the first file
    // that needs it.
    static std::unique_ptr<Decoder> Open(const std::string& path, std::string& reason)
    {
        const SndFileLibrary* library = SndFileLibrary::Shared(reason);
        if (library == nullptr)
            return nullptr;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            reason = std::string("opening it failed: ") + std::strerror(errno);
            return nullptr;
        }
        auto decoder = std::make_unique<Decoder>(*library);
        decoder->fd.Reset(fd);
        struct stat st { };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            reason = "opening it failed: not a regular file";
            return nullptr;
        }
        if (st.st_size == 0) {
            reason = "the file is empty";
            return nullptr;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // libsndfile keeps the reason of a failed open in globals of its own: opens on two threads
        // (the player's and the playlist's file reader) take turns, and the reason is taken while
        // it is ours.
        static std::mutex opening;
        const std::lock_guard hold(opening);
        decoder->file.reset(library->openFd(fd, SFM_READ, &decoder->info, SF_FALSE));
        if (!decoder->file) {
            reason
                = std::string("not a sound file libsndfile can decode (") + library->strerror(nullptr) + ")";
            return nullptr;
        }
        return decoder;
    }
};

std::unique_ptr<SndFileSource> SndFileSource::Open(const std::string& path, std::string& problem)
{
    std::string reason;
    std::unique_ptr<Decoder> decoder = Decoder::Open(path, reason);
    const SF_INFO& info = decoder ? decoder->info : SF_INFO {};
    if (decoder && !IsDecodedFormat(info.format))
        reason = NotDecodedReason(decoder->sf, info.format);
    else if (decoder && (info.channels < 1 || info.channels > kMaxChannels))
        reason = std::to_string(info.channels) + " channels, not 1 to 8";
    else if (decoder && info.samplerate <= 0)
        reason = "the sample rate is " + std::to_string(info.samplerate);
    if (!reason.empty()) {
        problem = "decoder: " + path + ": " + reason;
        return nullptr;
    }
    return std::make_unique<SndFileSource>(path, std::move(decoder));
}

std::string SndFileSource::ReadTitle(const std::string& path)
{
    std::string reason;
    const std::unique_ptr<Decoder> decoder = Decoder::Open(path, reason);
    return decoder && IsDecodedFormat(decoder->info.format) ? TitleOf(decoder->sf, decoder->file.get())
                                                            : std::string();
}

SndFileSource::SndFileSource(std::string path, std::unique_ptr<Decoder> decoder)
    : m_path(std::move(path))
    , m_decoder(std::move(decoder))
{
    const SF_INFO& info = m_decoder->info;
    // Lossy decoders overshoot full scale; clipped is what a listener expects, not wrapped around.
    m_decoder->sf.command(m_decoder->file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    m_format.wFormatTag = platform::WAVE_FORMAT_PCM;
    m_format.nChannels = static_cast<std::uint16_t>(info.channels);
    m_format.nSamplesPerSec = static_cast<std::uint32_t>(info.samplerate);
    m_format.wBitsPerSample = OutputBits(info.format);
    m_format.nBlockAlign = static_cast<std::uint16_t>(m_format.nChannels * m_format.wBitsPerSample / 8);
    m_format.nAvgBytesPerSec = m_format.nSamplesPerSec * m_format.nBlockAlign;
    m_format.cbSize = platform::kFormatRecordMark;
    m_frames = static_cast<std::uint64_t>(std::max<sf_count_t>(info.frames, 0));
    m_end = m_frames;
    m_title = TitleOf(m_decoder->sf, m_decoder->file.get());
    const std::size_t scratch = kScratchFrames * m_format.nChannels;
    if (m_format.wBitsPerSample == 32)
        m_wideScratch.assign(scratch, 0);
    else
        m_scratch.assign(scratch, 0);
}

SndFileSource::~SndFileSource() = default;

SourceRead SndFileSource::ReadFrames(std::uint64_t frame, std::span<std::uint8_t> buffer)
{
    const std::uint32_t align = m_format.nBlockAlign;
    const std::uint64_t frames
        = frame < m_end ? std::min<std::uint64_t>(buffer.size() / align, m_end - frame) : 0;
    std::uint64_t done = 0;
    while (done < frames) {
        const std::uint64_t at = frame + done;
        std::uint8_t* out = buffer.data() + done * align;
        if (at >= m_gapStart && at < m_gapEnd) {
            const std::uint64_t silent = std::min(frames - done, m_gapEnd - at);
            std::memset(out, 0, static_cast<std::size_t>(silent * align));
            done += silent;
            continue;
        }
        if (at != m_decoderFrame) {
            if (!MoveTo(at))
                break;
            continue; // put past damage: its silence comes first
        }
        const std::uint64_t wanted = frames - done;
        const std::uint64_t got = Decode(out, wanted);
        done += got;
        // A short read is the end, unless the decoder says it failed: then it goes on past the
        // frames that do not decode, or ends there.
        if (got < wanted
            && (m_decoder->sf.error(m_decoder->file.get()) == SF_ERR_NO_ERROR
                || !Recover(m_decoderFrame, kFirstSkipFrames)))
            break;
    }
    return {static_cast<std::uint32_t>(done * align), false};
}

std::uint64_t SndFileSource::Decode(std::uint8_t* out, std::uint64_t frames)
{
    const std::uint32_t align = m_format.nBlockAlign;
    // A queued file has the same format, so the scratch buffer made at the open still fits.
    const bool wide = m_format.wBitsPerSample == 32;
    std::uint64_t done = 0;
    while (done < frames) {
        const auto wanted = static_cast<sf_count_t>(std::min(frames - done, kScratchFrames));
        const SndFileLibrary& sf = m_decoder->sf;
        SNDFILE* file = m_decoder->file.get();
        const sf_count_t got = wide ? sf.readfInt(file, m_wideScratch.data(), wanted)
                                    : sf.readfShort(file, m_scratch.data(), wanted);
        if (got <= 0)
            break;
        const void* decoded = wide ? static_cast<const void*>(m_wideScratch.data()) : m_scratch.data();
        std::memcpy(out + done * align, decoded, static_cast<std::size_t>(got) * align);
        // A frame whose checksum fails is handed on as silence, with an error but no frame less.
        if (got == wanted && sf.error(file) != SF_ERR_NO_ERROR) {
            m_damaged = true;
            const std::uint64_t first = m_decoderFrame + done;
            std::fprintf(stderr,
                "tolvane: decoder: %s: a frame among frames %llu to %llu cannot be decoded (%s); it plays as "
                "silence\n",
                m_path.c_str(), static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(first + static_cast<std::uint64_t>(got) - 1),
                sf.strerror(file));
        }
        done += static_cast<std::uint64_t>(got);
        if (got < wanted)
            break;
    }
    m_decoderFrame += done;
    return done;
}

bool SndFileSource::MoveTo(std::uint64_t frame)
{
    if (frame >= m_end)
        return false;
    if (m_decoder->sf.seek(m_decoder->file.get(), static_cast<sf_count_t>(frame), SEEK_SET) >= 0) {
        m_decoderFrame = frame;
        return true;
    }
    // A decoder that lost its way: a new one may still get there, or past the damage there.
    return Recover(frame, 0);
}

bool SndFileSource::Recover(std::uint64_t frame, std::uint64_t skip)
{
    const std::string why = m_decoder->sf.strerror(m_decoder->file.get());
    for (; frame + skip < m_end; skip = skip == 0 ? kFirstSkipFrames : skip * 2) {
        if (!ReopenAt(frame + skip))
            continue;
        if (skip != 0) {
            m_damaged = true;
            m_gapStart = frame;
            m_gapEnd = frame + skip;
            std::fprintf(stderr,
                "tolvane: decoder: %s: frames %llu to %llu cannot be decoded (%s); they play as silence\n",
                m_path.c_str(), static_cast<unsigned long long>(frame),
                static_cast<unsigned long long>(frame + skip - 1), why.c_str());
        }
        return true;
    }
    m_damaged = true;
    m_end = frame;
    std::fprintf(stderr,
        "tolvane: decoder: %s: nothing from frame %llu on can be decoded (%s); it ends there\n",
        m_path.c_str(), static_cast<unsigned long long>(frame), why.c_str());
    return false;
}

bool SndFileSource::ReopenAt(std::uint64_t frame)
{
    std::string reason;
    std::unique_ptr<Decoder> decoder = Decoder::Open(m_path, reason);
    // The same file still: a file replaced meanwhile is not played on from the middle.
    const SF_INFO& was = m_decoder->info;
    const SF_INFO& now = decoder ? decoder->info : was;
    if (!decoder || now.frames != was.frames || now.samplerate != was.samplerate
        || now.channels != was.channels || now.format != was.format)
        return false;
    decoder->sf.command(decoder->file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (decoder->sf.seek(decoder->file.get(), static_cast<sf_count_t>(frame), SEEK_SET) < 0)
        return false;
    m_decoder = std::move(decoder);
    m_decoderFrame = frame;
    return true;
}
