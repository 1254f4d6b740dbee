// The "wav:FILE" output: real-time pacing, and FILE records every frame played during the run, in
// order, as one WAV file in the format of the first open.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/mmio/MmioFile.h"
#include "platform/waveout/BackendChoice.h"
#include "platform/waveout/PacedDevice.h"

namespace platform {

namespace {

std::string ErrorText(int error)
{
    // An error of 0 means that no system call left a reason, so a fixed text stands in for
    // strerror's.
    return error != 0 ? std::strerror(error) : "the header could not be written";
}

// The recording: created at the first open, its sizes kept right after every hand-over so that the
// file is valid whenever the program stops.
class WavRecorder {
public:
    explicit WavRecorder(std::string path)
        : m_path(std::move(path))
    {
    }

    ~WavRecorder()
    {
        const std::lock_guard lock(m_mutex);
        if (m_file)
            m_file->Close();
    }

    // A refusal fills `error`.
    MMRESULT Accept(const WAVEFORMATEX& format, WaveOutOpenError& error)
    {
        const std::lock_guard lock(m_mutex);
        // Filled in before the outcome is known, so a successful open sets it too; only the result
        // tells a refusal.
        error.output = "WAV file " + m_path;
        if (m_file) {
            // Compares the 16 bytes before cbSize, so two records that differ only in cbSize (0
            // and 18, say) count as the same format.
            if (std::memcmp(&format, &m_format, kFormatRecordCoreSize) == 0)
                return MMSYSERR_NOERROR;
            error.request = "recording another format";
            error.answer = "the file records " + std::to_string(m_format.nSamplesPerSec) + " Hz, "
                + std::to_string(m_format.nChannels) + " channels, " + std::to_string(m_format.wBitsPerSample)
                + " bits";
            std::fprintf(stderr,
                "tolvane: audio output: wav file %s records %u Hz, %u channels, %u bits; refusing %u Hz, %u "
                "channels, %u "
                "bits\n",
                m_path.c_str(), m_format.nSamplesPerSec, m_format.nChannels, m_format.wBitsPerSample,
                format.nSamplesPerSec, format.nChannels, format.wBitsPerSample);
            return WAVERR_BADFORMAT;
        }
        error.request = "creating the file";
        // A failed creation is remembered: later opens get the same answer without trying the file
        // again.
        if (m_failed) {
            error.answer = ErrorText(m_failedErrno);
            return MMSYSERR_ERROR;
        }
        m_file = MmioFile::Open(m_path, MmioFile::Mode::CreateWrite);
        if (!m_file || !WriteHeader(format)) {
            // The error must be read before the reset below, because LastError belongs to the file
            // object. errno serves only when Open returned no object.
            m_failedErrno = m_file ? m_file->LastError() : errno;
            error.answer = ErrorText(m_failedErrno);
            m_file.reset();
            m_failed = true;
            return MMSYSERR_ERROR;
        }
        // Stored only once the header is written, so whenever m_file is set, m_format describes
        // what it records.
        m_format = format;
        return MMSYSERR_NOERROR;
    }

    bool Append(std::span<const std::uint8_t> frames)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_file)
            return false;
        // A short write counts as a failure, and the sizes are then left alone.
        return m_file->Write(frames) == static_cast<std::int64_t>(frames.size()) && UpdateSizes();
    }

private:
    bool UpdateSizes()
    {
        // Sizes as a finished file has them, pad byte included, without moving the write position.
        const std::int64_t end = m_file->Seek(0, MMIO_SEEK_CUR);
        // RIFF chunks are padded to an even length. With 3 data bytes after a 44-byte header, end
        // is 47 and padded is 48: the pad byte goes to offset 47, the RIFF size becomes 40 and the
        // data size 3, which leaves the pad out.
        const std::int64_t padded = end + (end & 1);
        bool ok = true;
        if (end & 1)
            ok = WriteAt(end, 0, 1);
        // A chunk's size field is the four bytes just before its data, hence the - 4.
        ok = ok && WriteAt(m_riff.dwDataOffset - 4, static_cast<std::uint32_t>(padded - 8), 4)
            && WriteAt(m_data.dwDataOffset - 4, static_cast<std::uint32_t>(end - m_data.dwDataOffset), 4);
        // Returns to end, not padded, so that the next append overwrites the pad byte and the
        // samples stay contiguous.
        return ok && m_file->Seek(end, MMIO_SEEK_SET) == end;
    }

    bool WriteHeader(const WAVEFORMATEX& format)
    {
        m_riff.fccType = MakeFourCC("WAVE");
        MMCKINFO fmt {};
        fmt.ckid = MakeFourCC("fmt ");
        m_data.ckid = MakeFourCC("data");
        std::array<std::uint8_t, kFormatRecordCoreSize> record {};
        std::memcpy(record.data(), &format, record.size());
        // The order of this chain is the file's layout. Only fmt is closed with Ascend; RIFF and
        // data stay open, and UpdateSizes maintains their sizes. Calling it here already makes a
        // recording without frames valid.
        return m_file->CreateChunk(m_riff, MMIO_CREATERIFF) && m_file->CreateChunk(fmt, 0)
            && m_file->Write(record) == static_cast<std::int64_t>(record.size()) && m_file->Ascend(fmt)
            && m_file->CreateChunk(m_data, 0) && UpdateSizes();
    }

    // Writes the first `bytes` bytes of value, at most 4, and leaves the write position behind
    // them; UpdateSizes has to restore it.
    bool WriteAt(std::int64_t offset, std::uint32_t value, std::size_t bytes)
    {
        std::array<std::uint8_t, 4> field {};
        std::memcpy(field.data(), &value, field.size());
        return m_file->Seek(offset, MMIO_SEEK_SET) == offset
            && m_file->Write(std::span(field.data(), bytes)) == static_cast<std::int64_t>(bytes);
    }

    const std::string m_path;
    // Accept runs in the thread that opens a device and Append in a device's playback thread, so
    // the lock covers the file and the chunk records together.
    std::mutex m_mutex;
    std::unique_ptr<MmioFile> m_file;
    WAVEFORMATEX m_format {};
    MMCKINFO m_riff {};
    MMCKINFO m_data {};
    bool m_failed = false;
    int m_failedErrno = 0;
};

// Without a clock, frames arrive only as the wall clock plays them. A false from Append passes
// through Take, and the device then plays on without the file.
class WavFileSink final : public PcmSink {
public:
    explicit WavFileSink(std::shared_ptr<WavRecorder> recorder)
        : m_recorder(std::move(recorder))
    {
    }

    bool HasClock() const override { return false; }
    std::uint64_t Room() override { return 0; }
    bool Take(std::span<const std::uint8_t> frames) override { return m_recorder->Append(frames); }
    std::optional<std::uint64_t> Pending() override { return std::nullopt; }

private:
    // Shared with the backend, so the file stays open until the last sink and the backend are
    // gone.
    std::shared_ptr<WavRecorder> m_recorder;
};

class WavFileWaveOut final : public WaveOutBackend {
public:
    explicit WavFileWaveOut(const std::string& path)
        : m_recorder(std::make_shared<WavRecorder>(path))
    {
    }

    MMRESULT Open(const WAVEFORMATEX& format, WaveOutDoneFn done, std::unique_ptr<WaveOutDevice>& device,
        WaveOutOpenError& error) override
    {
        // Comes first so that a refused format or file leaves `device` untouched. The file is
        // created here at the first open, not when the backend is made.
        if (const MMRESULT result = m_recorder->Accept(format, error); result != MMSYSERR_NOERROR)
            return result;
        device = std::make_unique<PacedDevice>(
            format, std::move(done), std::make_unique<WavFileSink>(m_recorder));
        return MMSYSERR_NOERROR;
    }

private:
    std::shared_ptr<WavRecorder> m_recorder;
};

} // namespace

std::shared_ptr<WaveOutBackend> MakeWavFileWaveOut(const std::string& path)
{
    return std::make_shared<WavFileWaveOut>(path);
}

} // namespace platform
