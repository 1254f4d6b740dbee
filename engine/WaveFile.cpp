#include "engine/WaveFile.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/Crc32.h"
#include "engine/FormatChunk.h"
#include "platform/path/PartFileName.h"

namespace {

constexpr platform::FOURCC kWave = platform::MakeFourCC("WAVE");
constexpr platform::FOURCC kFmt = platform::MakeFourCC("fmt ");
constexpr platform::FOURCC kData = platform::MakeFourCC("data");

// WriteWave reads a tenth of a second per block; a record with absurd numbers is held to this.
constexpr std::uint64_t kMaxCopyBlock = 16u << 20;

// Milliseconds of `frames` at `rate`, rounded, held to what a u32 can say.
std::uint32_t FramesToMs(std::uint64_t frames, std::uint32_t rate)
{
    if (rate == 0)
        return 0;
    const double ms = static_cast<double>(frames) * 1000.0 / rate + 0.5;
    if (ms >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(ms);
}

// A tenth of a second of `format` in whole frames, at least one frame.
std::uint32_t TenthOfSecond(const platform::WAVEFORMATEX& format)
{
    const std::uint64_t align = format.nBlockAlign;
    if (align == 0)
        return 0;
    std::uint64_t bytes = std::uint64_t {format.nSamplesPerSec} / 10 * align;
    bytes = std::clamp<std::uint64_t>(
        bytes, align, std::max<std::uint64_t>(kMaxCopyBlock / align * align, align));
    return static_cast<std::uint32_t>(bytes);
}

// Data chunk sizes that streaming writers leave when they cannot go back to fill them in.
constexpr std::uint32_t kUnknownSizeZero = 0;
constexpr std::uint32_t kUnknownSizeAllOnes = 0xFFFFFFFFu;
// A fmt chunk longer than this is not a format record.
constexpr std::uint32_t kMaxFmtChunk = 1024;

// A chunk id as writers make them: four printable ASCII characters.
bool IsPlausibleId(platform::FOURCC id)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const auto c = static_cast<unsigned char>(id >> shift);
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

// What WriteWave writes for `dataBytes` of samples: the RIFF header, the fmt chunk with its record,
// the data chunk's header, the samples and their pad byte.
std::int64_t WaveFileBytes(std::uint32_t dataBytes)
{
    return 12 + 8 + platform::kFormatRecordCoreSize + 8 + std::int64_t {dataBytes} + (dataBytes & 1);
}

// A name beside `path` for the file SaveAs writes first.
std::string TemporaryNameFor(const std::string& path)
{
    static std::atomic<unsigned> counter {0};
    return platform::PartFileName(path, ::getpid(), counter.fetch_add(1));
}

} // namespace

CWaveFile::CWaveFile(platform::MessageOwner* owner)
    : CWaveOut(owner)
{
    ClearFileState();
}

CWaveFile::~CWaveFile()
{
    CloseFile();
}

std::uint32_t CWaveFile::Read(std::uint8_t* buffer, std::uint32_t length)
{
    std::uint32_t position = m_position.load();
    const std::uint32_t n = ReadAt(buffer, length, &position);
    m_position.store(position);
    return n;
}

bool CWaveFile::IsOpen() const
{
    // The callback thread swaps the file when it takes a queued one.
    const std::lock_guard lock(m_lock);
    return m_hmmio != nullptr;
}

bool CWaveFile::Open(const std::string& path)
{
    CloseFile();
    auto file = platform::MmioFile::Open(path, platform::MmioFile::Mode::Read);
    if (!file)
        return false;
    return ParseWave(file);
}

std::uint32_t CWaveFile::ReadAt(std::uint8_t* buffer, std::uint32_t length, std::uint32_t* position)
{
    return ReadBlock(buffer, length, position).bytes;
}

SourceRead CWaveFile::ReadBlock(std::uint8_t* buffer, std::uint32_t length, std::uint32_t* position)
{
    const std::lock_guard lock(m_lock);
    const std::uint32_t align = m_sourceFormat.nBlockAlign;
    if (!m_hmmio || !buffer || !position || align == 0)
        return {};
    // Nothing after the data chunk plays.
    const std::uint64_t done = std::uint64_t {align} * *position;
    const std::uint64_t left = done < m_dataLength.load() ? m_dataLength.load() - done : 0;
    length = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, left));
    // Whole frames only: a partial frame would not advance the position and be read forever.
    length -= length % align;
    if (length == 0)
        return {};
    const std::int64_t offset = static_cast<std::int64_t>(done) + m_dataStart;
    if (m_hmmio->Seek(offset, platform::MMIO_SEEK_SET) != offset)
        return {0, true};
    const std::int64_t got = m_hmmio->Read(std::span(buffer, length));
    if (got < 0)
        return {0, true};
    if (got == 0)
        return {};
    const auto whole = static_cast<std::uint32_t>(got - got % align);
    // The bytes of a frame cut off by the end of the file are not played.
    std::memset(buffer + whole, platform::SilenceByte(m_sourceFormat), static_cast<std::size_t>(got - whole));
    *position += whole / align;
    return {whole, false};
}

void CWaveFile::Stop()
{
    CloseOutput();
}

std::uint32_t CWaveFile::GetLengthMs() const
{
    const std::uint32_t align = m_sourceFormat.nBlockAlign;
    if (align == 0)
        return 0;
    return FramesToMs(m_dataLength.load() / align, m_sourceFormat.nSamplesPerSec);
}

std::uint32_t CWaveFile::GetPositionMs() const
{
    return FramesToMs(m_position.load(), m_sourceFormat.nSamplesPerSec);
}

bool CWaveFile::SeekMs(std::uint32_t ms)
{
    const std::uint32_t align = m_sourceFormat.nBlockAlign;
    if (!IsOpen() || align == 0)
        return false;
    const std::uint64_t frames = std::uint64_t {ms} * m_sourceFormat.nSamplesPerSec / 1000;
    const std::uint32_t end = m_dataLength.load() / align;
    m_position.store(static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, end)));
    return true;
}

std::uint32_t CWaveFile::GetCopyBlockSize() const
{
    // A failed Start leaves the refused format in m_format: only an open device's format counts.
    const bool deviceOpen = m_hWaveOut != nullptr;
    return TenthOfSecond(deviceOpen ? m_format : m_sourceFormat);
}

void CWaveFile::CloseFile()
{
    Stop();
    m_hmmio.reset();
    ClearFileState();
}

void CWaveFile::ClearFileState()
{
    {
        const std::lock_guard lock(m_lock);
        m_next.reset();
    }
    m_hmmio.reset();
    m_riffChunk = {};
    m_dataChunk = {};
    m_dataStart = 0;
    m_sourceFormat = {};
    m_position = 0;
    m_dataLength = 0;
    m_bytesToEnd = 0;
}

bool CWaveFile::ParseWave(std::unique_ptr<platform::MmioFile>& file)
{
    WaveData found;
    if (!FindWaveData(file, found))
        return false;
    found.file = std::move(file);
    Adopt(found, true);
    return true;
}

bool CWaveFile::FindWaveData(std::unique_ptr<platform::MmioFile>& file, WaveData& found)
{
    if (!file)
        return false;
    found.riff.fccType = kWave;
    if (!file->Descend(found.riff, nullptr, platform::MMIO_FINDRIFF))
        return false;
    std::int64_t next = file->Seek(0, platform::MMIO_SEEK_CUR);
    bool haveFormat = false;
    bool oddBefore = false;
    for (;;) {
        platform::MMCKINFO chunk {};
        if (file->Seek(next, platform::MMIO_SEEK_SET) != next || !file->Descend(chunk, nullptr, 0))
            return false;
        // A writer that left out the pad byte after an odd chunk: the next id starts one byte
        // earlier than the rules say.
        if (oddBefore && !IsPlausibleId(chunk.ckid)) {
            if (file->Seek(next - 1, platform::MMIO_SEEK_SET) != next - 1 || !file->Descend(chunk, nullptr, 0)
                || !IsPlausibleId(chunk.ckid))
                return false;
        }
        if (chunk.ckid == kData) {
            // Samples before the format cannot be read.
            if (!haveFormat)
                return false;
            found.data = chunk;
            break;
        }
        if (chunk.ckid == kFmt && !haveFormat) {
            if (chunk.cksize > kMaxFmtChunk)
                return false;
            std::vector<std::uint8_t> body(chunk.cksize);
            if (file->Read(body) != static_cast<std::int64_t>(body.size())
                || !ReadFormatChunk(body, found.format))
                return false;
            haveFormat = true;
        }
        oddBefore = (chunk.cksize & 1u) != 0;
        next = std::int64_t {chunk.dwDataOffset} + chunk.cksize + (chunk.cksize & 1u);
    }

    found.dataStart = found.data.dwDataOffset;
    const std::int64_t size = file->Seek(0, platform::MMIO_SEEK_END);
    if (size < 0 || file->Seek(found.dataStart, platform::MMIO_SEEK_SET) != found.dataStart)
        return false;
    found.bytesToEnd = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(size - found.dataStart, 0, std::numeric_limits<std::uint32_t>::max()));
    // Playing ends with the data chunk, or with the file when that ends first; a streaming writer's
    // size that was never filled in plays to the end of the file.
    const std::uint32_t declared = found.data.cksize;
    const bool unknown = declared == kUnknownSizeZero || declared == kUnknownSizeAllOnes;
    found.dataLength = unknown ? found.bytesToEnd : std::min(declared, found.bytesToEnd);
    return true;
}

void CWaveFile::Adopt(WaveData& found, bool withFormat)
{
    m_hmmio = std::move(found.file);
    m_riffChunk = found.riff;
    m_dataChunk = found.data;
    m_dataStart = found.dataStart;
    m_bytesToEnd = found.bytesToEnd;
    m_dataLength = found.dataLength;
    if (withFormat)
        m_sourceFormat = found.format;
    m_position = 0;
}

bool CWaveFile::QueueNext(const std::string& path)
{
    ClearQueued();
    {
        const std::lock_guard lock(m_lock);
        if (!m_hmmio)
            return false;
    }
    auto file = platform::MmioFile::Open(path, platform::MmioFile::Mode::Read);
    auto found = std::make_unique<WaveData>();
    if (!file || !FindWaveData(file, *found))
        return false;
    found->file = std::move(file);
    // Same output, so the device plays on; and something to play, so the take moves forward.
    if (std::memcmp(&found->format, &m_sourceFormat, sizeof m_sourceFormat) != 0
        || found->dataLength < found->format.nBlockAlign)
        return false;
    const std::lock_guard lock(m_lock);
    m_next = std::move(found);
    return true;
}

void CWaveFile::ClearQueued()
{
    const std::lock_guard lock(m_lock);
    m_next.reset();
}

bool CWaveFile::HasQueued() const
{
    const std::lock_guard lock(m_lock);
    return m_next != nullptr;
}

bool CWaveFile::TakeNextSource()
{
    const std::lock_guard lock(m_lock);
    if (!m_next)
        return false;
    std::unique_ptr<WaveData> next = std::move(m_next);
    Adopt(*next, false);
    return true;
}

SaveResult CWaveFile::WriteWave(platform::MmioFile& file, const std::atomic<bool>* stop)
{
    SaveResult result;
    const auto writeFailed = [&] {
        result.status = SaveResult::Status::WriteError;
        result.writeErrno = file.LastError();
        return result;
    };
    if (!IsOpen()) {
        result.status = SaveResult::Status::ReadError;
        return result;
    }
    platform::MMCKINFO riff {};
    riff.fccType = kWave;
    if (!file.CreateChunk(riff, platform::MMIO_CREATERIFF))
        return writeFailed();
    platform::MMCKINFO fmt {};
    fmt.ckid = kFmt;
    if (!file.CreateChunk(fmt, 0))
        return writeFailed();
    const platform::WAVEFORMATEX& format = m_hWaveOut != nullptr ? m_format : m_sourceFormat;
    std::array<std::uint8_t, platform::kFormatRecordCoreSize> record {};
    std::memcpy(record.data(), &format, record.size());
    if (file.Write(record) != static_cast<std::int64_t>(record.size()) || !file.Ascend(fmt))
        return writeFailed();
    platform::MMCKINFO data {};
    data.ckid = kData;
    if (!file.CreateChunk(data, 0))
        return writeFailed();

    const std::uint32_t block = GetCopyBlockSize();
    if (block == 0) {
        result.status = SaveResult::Status::ReadError;
        return result;
    }
    std::vector<std::uint8_t> buffer; // only when the file cannot lend its own
    std::uint32_t position = 0;
    Crc32 crc;
    for (;;) {
        if (stop != nullptr && stop->load()) {
            result.status = SaveResult::Status::Stopped;
            return result;
        }
        // Read straight into the file's write buffer where it has one: one copy less per block.
        std::span<std::uint8_t> target = file.BeginWrite(block);
        const bool lent = target.size() == block;
        if (!lent) {
            buffer.resize(block);
            target = buffer;
        }
        const SourceRead read = ReadBlock(target.data(), block, &position);
        if (read.failed) {
            result.status = SaveResult::Status::ReadError;
            return result;
        }
        const std::uint32_t n = read.bytes;
        if (n == 0)
            break;
        // The bytes are still in the cache here: the checksum costs no second pass over memory.
        crc.Add(target.first(n));
        if (lent ? !file.EndWrite(n) : file.Write(target.first(n)) != n)
            return writeFailed();
        result.sampleBytes += n;
        if (m_owner) {
            const std::uint64_t done = std::uint64_t {m_sourceFormat.nBlockAlign} * position;
            m_owner->PostMessage(platform::UM_SET_PROGRESS, static_cast<platform::WParam>(done), 0);
        }
    }
    if (!file.Ascend(data) || !file.Ascend(riff))
        return writeFailed();
    result.crc32 = crc.Value();
    return result;
}

SaveResult CWaveFile::SaveAs(const std::string& path, const std::atomic<bool>* stop)
{
    const std::string temporary = TemporaryNameFor(path);
    auto file = platform::MmioFile::Open(temporary, platform::MmioFile::Mode::CreateNew);
    if (!file) {
        SaveResult result;
        result.status = SaveResult::Status::WriteError;
        result.writeErrno = errno;
        return result;
    }
    SaveResult result;
    // Room for the whole file first: a disk that lacks it fails here, before the copy.
    if (file->Preallocate(WaveFileBytes(m_dataLength))) {
        result = WriteWave(*file, stop);
    } else {
        result.status = SaveResult::Status::WriteError;
        result.writeErrno = file->LastError();
    }
    // The data reach the disk only at the close: a full disk may show no earlier.
    if (!file->Close() && result) {
        result.status = SaveResult::Status::WriteError;
        result.writeErrno = file->LastError();
    }
    file.reset();
    if (result && std::rename(temporary.c_str(), path.c_str()) != 0) {
        result.status = SaveResult::Status::WriteError;
        result.writeErrno = errno;
        std::fprintf(stderr, "tolvane: file: renaming %s to %s failed: %s\n", temporary.c_str(), path.c_str(),
            std::strerror(result.writeErrno));
    }
    if (!result)
        std::remove(temporary.c_str());
    return result;
}
