#include "engine/WavSource.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/FormatChunk.h"

namespace {

constexpr platform::FOURCC kWave = platform::MakeFourCC("WAVE");
constexpr platform::FOURCC kFmt = platform::MakeFourCC("fmt ");
constexpr platform::FOURCC kData = platform::MakeFourCC("data");
// The 64-bit forms: the same chunks, with the sizes that do not fit 32 bits in a ds64 chunk.
constexpr platform::FOURCC kRf64 = platform::MakeFourCC("RF64");
constexpr platform::FOURCC kBw64 = platform::MakeFourCC("BW64");
constexpr platform::FOURCC kDs64 = platform::MakeFourCC("ds64");
// ds64 starts with the RIFF size, the data size and the sample count, 64 bits each.
constexpr std::size_t kDs64DataSizeOffset = 8;
constexpr std::size_t kDs64MinSize = 24;

constexpr std::size_t kRiffHeaderSize = 12; // id, size, form type
// Data chunk sizes that streaming writers leave when they cannot go back to fill them in; in the
// 64-bit forms all ones also says "see ds64".
constexpr std::uint32_t kUnknownSizeZero = 0;
constexpr std::uint32_t kUnknownSizeAllOnes = 0xFFFFFFFFu;
// A fmt chunk longer than this is not a format record.
constexpr std::uint32_t kMaxFmtChunk = 1024;
// Where the fmt chunk holds the fields that every position divides by.
constexpr std::size_t kRateOffset = 4;
constexpr std::size_t kBlockAlignOffset = 12;

std::uint32_t Le32(const std::uint8_t* p)
{
    std::uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t Le64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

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

// What is wrong with a fmt chunk's bytes, or null when the engine can take it.
const char* FormatProblem(std::span<const std::uint8_t> body)
{
    if (body.size() < platform::kFormatRecordCoreSize)
        return "the fmt chunk is shorter than the 16 bytes of a format record";
    if (Le32(body.data() + kRateOffset) == 0)
        return "the sample rate is 0";
    if ((body[kBlockAlignOffset] | body[kBlockAlignOffset + 1]) == 0)
        return "block align is 0";
    return nullptr;
}

// Reads the header of a RIFF, RF64 or BW64 WAVE file into `riff`; the offset of its first chunk,
// or 0 when the bytes are no such file, -1 when the file ends inside the header.
std::int64_t ReadRiffHeader(platform::MmioFile& file, platform::MMCKINFO& riff)
{
    std::array<std::uint8_t, kRiffHeaderSize> head {};
    if (file.Seek(0, platform::MMIO_SEEK_SET) != 0)
        return 0;
    const std::int64_t got = file.Read(head);
    if (got < 4)
        return 0;
    const platform::FOURCC id = Le32(head.data());
    if (id != platform::FOURCC_RIFF && id != kRf64 && id != kBw64)
        return 0;
    if (got < static_cast<std::int64_t>(head.size()))
        return -1;
    if (Le32(head.data() + 8) != kWave) {
        // A RIFF WAVE chunk further on, after chunks of other kinds.
        riff = {};
        riff.fccType = kWave;
        if (id != platform::FOURCC_RIFF || file.Seek(0, platform::MMIO_SEEK_SET) != 0
            || !file.Descend(riff, nullptr, platform::MMIO_FINDRIFF))
            return 0;
        return file.Seek(0, platform::MMIO_SEEK_CUR);
    }
    // The sizes are not needed to find the chunks: a streaming writer's 0 is as good as any.
    riff.ckid = id;
    riff.cksize = Le32(head.data() + 4);
    riff.fccType = kWave;
    riff.dwDataOffset = 8;
    return static_cast<std::int64_t>(head.size());
}

} // namespace

WavSource::Outcome WavSource::Parse(std::unique_ptr<platform::MmioFile>& file, std::string_view name,
    std::unique_ptr<WavSource>& source, std::string& problem)
{
    const auto told = [name](const char* what) { return "wav: " + std::string(name) + ": " + what; };
    const auto broken = [&](const char* what) {
        problem = told(what);
        return Outcome::Broken;
    };
    if (!file)
        return Outcome::NotWave;
    auto found = std::make_unique<WavSource>();
    const std::int64_t first = ReadRiffHeader(*file, found->m_riffChunk);
    if (first == 0)
        return Outcome::NotWave;
    if (first < 0)
        return broken("the file ends inside the RIFF header");
    const bool wide = found->m_riffChunk.ckid != platform::FOURCC_RIFF;

    std::int64_t next = first;
    bool haveFormat = false;
    bool oddBefore = false;
    std::uint64_t ds64DataSize = 0;
    bool haveDs64 = false;
    for (;;) {
        platform::MMCKINFO chunk {};
        const char* missing = haveFormat ? "there is no data chunk" : "there is no fmt chunk";
        if (file->Seek(next, platform::MMIO_SEEK_SET) != next || !file->Descend(chunk, nullptr, 0))
            return broken(missing);
        // A writer that left out the pad byte after an odd chunk: the next id starts one byte
        // earlier than the rules say.
        if (oddBefore && !IsPlausibleId(chunk.ckid)) {
            if (file->Seek(next - 1, platform::MMIO_SEEK_SET) != next - 1 || !file->Descend(chunk, nullptr, 0)
                || !IsPlausibleId(chunk.ckid))
                return broken(missing);
        }
        // Bytes that are no chunk (a zeroed stretch would otherwise be walked 8 bytes at a time
        // through gigabytes): the chunks end here.
        if (!IsPlausibleId(chunk.ckid))
            return broken(missing);
        if (chunk.ckid == kData) {
            if (!haveFormat)
                return broken("there is no fmt chunk before the data chunk");
            found->m_dataChunk = chunk;
            break;
        }
        if (chunk.ckid == kFmt && !haveFormat) {
            if (chunk.cksize > kMaxFmtChunk)
                return broken("the fmt chunk is too long for a format record");
            std::vector<std::uint8_t> body(chunk.cksize);
            if (file->Read(body) != static_cast<std::int64_t>(body.size()))
                return broken("the file ends inside the fmt chunk");
            if (const char* fault = FormatProblem(body))
                return broken(fault);
            if (!ReadFormatChunk(body, found->m_format))
                return broken("the fmt chunk cannot be read");
            haveFormat = true;
        }
        if (chunk.ckid == kDs64 && wide && !haveDs64) {
            std::array<std::uint8_t, kDs64MinSize> body {};
            if (chunk.cksize < body.size() || file->Read(body) != static_cast<std::int64_t>(body.size()))
                return broken("the ds64 chunk is cut short");
            ds64DataSize = Le64(body.data() + kDs64DataSizeOffset);
            haveDs64 = true;
        }
        oddBefore = (chunk.cksize & 1u) != 0;
        next = static_cast<std::int64_t>(chunk.dwDataOffset + chunk.cksize + (chunk.cksize & 1u));
    }

    found->m_dataStart = found->m_dataChunk.dwDataOffset;
    const std::int64_t size = file->Seek(0, platform::MMIO_SEEK_END);
    const auto start = static_cast<std::int64_t>(found->m_dataStart);
    if (size < 0 || file->Seek(start, platform::MMIO_SEEK_SET) != start)
        return broken("the file cannot be read");
    found->m_bytesToEnd = static_cast<std::uint64_t>(std::max<std::int64_t>(size - start, 0));
    // Playing ends with the data chunk, or with the file when that ends first; a streaming writer's
    // size that was never filled in plays to the end of the file.
    const std::uint32_t declared = found->m_dataChunk.cksize;
    std::uint64_t length = declared;
    if (wide && declared == kUnknownSizeAllOnes) {
        if (!haveDs64)
            return broken("an RF64 file without a ds64 chunk before its data");
        length = ds64DataSize;
    }
    const bool unknown = length == kUnknownSizeZero || (!wide && declared == kUnknownSizeAllOnes);
    found->m_dataLength = unknown ? found->m_bytesToEnd : std::min(length, found->m_bytesToEnd);
    if (found->m_dataLength < found->m_format.nBlockAlign)
        problem = told("the data chunk holds no whole frame: there is nothing to play");
    found->m_hmmio = std::move(file);
    source = std::move(found);
    return Outcome::Wave;
}

SourceRead WavSource::ReadFrames(std::uint64_t frame, std::span<std::uint8_t> buffer)
{
    const std::uint32_t align = m_format.nBlockAlign;
    // Nothing after the data chunk plays.
    if (frame > m_dataLength / align)
        return {};
    const std::uint64_t done = frame * align;
    std::uint64_t length = std::min<std::uint64_t>(buffer.size(), m_dataLength - done);
    // Whole frames only: a partial frame would not advance the position and be read forever.
    length -= length % align;
    if (length == 0)
        return {};
    const auto offset = static_cast<std::int64_t>(done + m_dataStart);
    if (m_hmmio->Seek(offset, platform::MMIO_SEEK_SET) != offset)
        return {0, true};
    const std::int64_t got = m_hmmio->Read(buffer.first(static_cast<std::size_t>(length)));
    if (got < 0)
        return {0, true};
    const auto whole = static_cast<std::uint32_t>(got - got % align);
    // The bytes of a frame cut off by the end of the file are not played.
    std::memset(
        buffer.data() + whole, platform::SilenceByte(m_format), static_cast<std::size_t>(got - whole));
    return {whole, false};
}
