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
#include "engine/OpenPcmSource.h"
#include "engine/RangeSource.h"
#include "engine/WavSource.h"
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

// What WriteWave writes for `dataBytes` of samples: the RIFF header, the fmt chunk with its record,
// the data chunk's header, the samples and their pad byte.
std::int64_t WaveFileBytes(std::uint64_t dataBytes)
{
    return static_cast<std::int64_t>(
        12 + 8 + platform::kFormatRecordCoreSize + 8 + dataBytes + (dataBytes & 1));
}

// Problems told lately that a player keeps, so as not to tell them again.
constexpr std::size_t kToldProblems = 32;
// Ends of damaged sources kept for the owner, who asks once per notice.
constexpr std::size_t kEndsKept = 64;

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
    std::uint64_t position = m_position.load();
    const std::uint32_t n = ReadAt(buffer, length, &position);
    m_position.store(position);
    return n;
}

bool CWaveFile::IsOpen() const
{
    // The callback thread swaps the source when it takes a queued one.
    const std::lock_guard lock(m_lock);
    return m_source != nullptr;
}

bool CWaveFile::Open(const std::string& path)
{
    CloseFile();
    std::string problem;
    std::unique_ptr<PcmSource> source = OpenPcmSource(path, problem);
    if (!problem.empty())
        Tell(problem);
    if (!source)
        return false;
    Adopt(std::move(source));
    return true;
}

bool CWaveFile::OpenPart(const std::string& path, SourceRange range)
{
    if (!Open(path))
        return false;
    if (range.Whole())
        return true;
    std::string problem;
    std::unique_ptr<RangeSource> part;
    {
        const std::lock_guard lock(m_lock);
        if (m_source)
            part = RangeSource::Make(std::shared_ptr<PcmSource>(std::move(m_source)), path, range, problem);
        if (part)
            m_dataLength = part->DataBytes();
        m_source = std::move(part);
    }
    if (!CWaveFile::IsOpen()) {
        Tell(problem);
        ClearFileState();
        return false;
    }
    // The sheet names the track; the file's own title is the album's.
    m_title.clear();
    m_position = 0;
    return true;
}

void CWaveFile::Tell(const std::string& problem)
{
    // The player opens a row when it is chosen and again when it plays: one line is enough.
    if (std::find(m_told.begin(), m_told.end(), problem) != m_told.end())
        return;
    std::fprintf(stderr, "tolvane: %s\n", problem.c_str());
    m_told.push_back(problem);
    if (m_told.size() > kToldProblems)
        m_told.pop_front();
}

std::uint32_t CWaveFile::ReadAt(std::uint8_t* buffer, std::uint32_t length, std::uint64_t* position)
{
    return ReadBlock(buffer, length, position).bytes;
}

SourceRead CWaveFile::ReadBlock(std::uint8_t* buffer, std::uint32_t length, std::uint64_t* position)
{
    const std::lock_guard lock(m_lock);
    if (!m_source || !buffer || !position)
        return {};
    const SourceRead read = m_source->ReadFrames(*position, std::span(buffer, length));
    *position += read.bytes / m_source->Format().nBlockAlign;
    return read;
}

void CWaveFile::Stop()
{
    CloseOutput();
    const std::lock_guard lock(m_lock);
    m_endedDamaged.clear();
}

std::uint32_t CWaveFile::GetLengthMs() const
{
    const std::uint32_t align = m_sourceFormat.nBlockAlign;
    if (align == 0)
        return 0;
    return FramesToMs(m_dataLength.load() / align, m_sourceFormat.nSamplesPerSec);
}

bool CWaveFile::ReadLengthAndTitle(const std::string& path, std::uint32_t& lengthMs, std::string& title)
{
    std::string problem;
    const std::unique_ptr<PcmSource> source = OpenPcmSource(path, problem);
    if (!source)
        return false;
    lengthMs = FramesToMs(source->LengthFrames(), source->Format().nSamplesPerSec);
    title = source->Title();
    return true;
}

std::uint32_t CWaveFile::LengthMsOf(const std::string& path)
{
    std::string problem;
    const std::unique_ptr<PcmSource> source = OpenPcmSource(path, problem);
    if (!source)
        return 0;
    return FramesToMs(source->LengthFrames(), source->Format().nSamplesPerSec);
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
    m_position.store(std::min<std::uint64_t>(frames, m_dataLength.load() / align));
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
    ClearFileState();
}

void CWaveFile::ClearFileState()
{
    {
        const std::lock_guard lock(m_lock);
        m_next.reset();
        m_source.reset();
        m_endedDamaged.clear();
    }
    m_sourceFormat = {};
    m_position = 0;
    m_dataLength = 0;
    m_title.clear();
}

bool CWaveFile::ParseWave(std::unique_ptr<platform::MmioFile>& file, std::string_view name)
{
    CloseFile();
    std::unique_ptr<WavSource> source;
    std::string problem;
    const WavSource::Outcome outcome = WavSource::Parse(file, name, source, problem);
    if (!problem.empty())
        Tell(problem);
    if (outcome != WavSource::Outcome::Wave)
        return false;
    Adopt(std::move(source));
    return true;
}

void CWaveFile::Adopt(std::unique_ptr<PcmSource> source)
{
    m_sourceFormat = source->Format();
    m_dataLength = source->DataBytes();
    m_position = 0;
    m_title = source->Title();
    const std::lock_guard lock(m_lock);
    m_source = std::move(source);
}

bool CWaveFile::QueueNext(const std::string& path)
{
    ClearQueued();
    {
        const std::lock_guard lock(m_lock);
        if (!m_source)
            return false;
    }
    // Quiet: a file that cannot follow is opened again, and told, when its turn comes.
    std::string problem;
    std::unique_ptr<PcmSource> next = OpenPcmSource(path, problem);
    const std::lock_guard lock(m_lock);
    if (!next || !m_source || !next->MayFollow(*m_source))
        return false;
    m_next = std::move(next);
    return true;
}

bool CWaveFile::QueueNextPart(const std::string& path, SourceRange range)
{
    if (range.Whole())
        return QueueNext(path);
    ClearQueued();
    std::shared_ptr<PcmSource> whole;
    {
        const std::lock_guard lock(m_lock);
        if (!m_source)
            return false;
        if (const auto* playing = dynamic_cast<const RangeSource*>(m_source.get());
            playing && playing->Path() == path)
            whole = playing->Whole();
    }
    // Quiet, as QueueNext: what cannot follow is told when its turn comes.
    std::string problem;
    if (!whole)
        whole = OpenPcmSource(path, problem);
    if (!whole)
        return false;
    std::unique_ptr<RangeSource> next = RangeSource::Make(std::move(whole), path, range, problem);
    const std::lock_guard lock(m_lock);
    if (!next || !m_source || !next->MayFollow(*m_source))
        return false;
    m_next = std::move(next);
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
    m_endedDamaged.push_back(m_source && m_source->Damaged());
    if (m_endedDamaged.size() > kEndsKept)
        m_endedDamaged.pop_front();
    m_source = std::move(m_next);
    // The same format by MayFollow: m_sourceFormat stays.
    m_dataLength = m_source->DataBytes();
    m_position = 0;
    return true;
}

bool CWaveFile::TakePartlyPlayed(bool movedOn)
{
    const std::lock_guard lock(m_lock);
    if (!movedOn)
        return m_source && m_source->Damaged();
    if (m_endedDamaged.empty())
        return false;
    const bool damaged = m_endedDamaged.front();
    m_endedDamaged.pop_front();
    return damaged;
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
    std::uint64_t position = 0;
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
