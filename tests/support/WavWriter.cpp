/*
 * Assembles the bytes of a WAV file in memory from a WavLayout, and makes the sample data and
 * scratch folders that go with it. BuildWav gathers all that follows the RIFF size field in one
 * body first, so the outer size can be taken from the finished body. The size a chunk declares is
 * passed apart from its data, which lets a layout declare a wrong size while the samples are still
 * written whole. ToneSamples and PatternSamples take the frame size from FormatOf, so their data
 * fits the block align the header gets.
 */
#include "tests/support/WavWriter.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

namespace test {

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutId(std::vector<std::uint8_t>& out, const std::string& id)
{
    // A shorter id is filled with spaces and a longer one cut, so the size field always starts
    // four bytes on.
    for (std::size_t i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(i < id.size() ? id[i] : ' '));
}

void PutChunk(std::vector<std::uint8_t>& out, const std::string& id, std::uint32_t declared,
    std::span<const std::uint8_t> data, bool pad)
{
    PutId(out, id);
    Put32(out, declared);
    out.insert(out.end(), data.begin(), data.end());
    // The pad byte is not part of `declared`: an extra chunk of 3 bytes declares 3 and takes 4
    // after its header.
    if (pad && (data.size() & 1))
        out.push_back(0);
}

void PutChunks(std::vector<std::uint8_t>& out, const std::vector<ExtraChunk>& chunks)
{
    for (const ExtraChunk& c : chunks)
        PutChunk(out, c.id, static_cast<std::uint32_t>(c.data.size()), c.data, c.pad);
}

std::vector<std::uint8_t> ExtensibleBody(const WavLayout& layout)
{
    platform::WAVEFORMATEX f = FormatOf(layout);
    f.wFormatTag = platform::WAVE_FORMAT_EXTENSIBLE;
    // Replaces the mark FormatOf leaves in cbSize with the length of the tail below.
    f.cbSize = 22;
    std::vector<std::uint8_t> record(sizeof f);
    std::memcpy(record.data(), &f, sizeof f);
    // These 22 bytes bring the 18-byte record to 40. The sub-format tag goes in low byte first.
    const std::uint8_t tail[] = {static_cast<std::uint8_t>(layout.bitsPerSample), 0, 0, 0, 0, 0,
        static_cast<std::uint8_t>(*layout.subFormat), static_cast<std::uint8_t>(*layout.subFormat >> 8), 0x00,
        0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    record.insert(record.end(), std::begin(tail), std::end(tail));
    return record;
}

std::vector<std::uint8_t> FmtBody(const WavLayout& layout)
{
    if (layout.subFormat)
        return ExtensibleBody(layout);
    platform::WAVEFORMATEX f = FormatOf(layout);
    f.cbSize = layout.cbSize;
    std::vector<std::uint8_t> record(sizeof f);
    std::memcpy(record.data(), &f, sizeof f);
    // The default size of 16 cuts cbSize off, 18 keeps it, and 40 adds 22 zero bytes.
    record.resize(layout.fmtSize, 0);
    return record;
}

} // namespace

platform::WAVEFORMATEX FormatOf(const WavLayout& layout)
{
    platform::WAVEFORMATEX f;
    f.wFormatTag = layout.formatTag;
    f.nChannels = layout.channels;
    f.nSamplesPerSec = layout.sampleRate;
    f.wBitsPerSample = layout.bitsPerSample;
    // 2 channels of 16 bits give 4 bytes a frame. The byte rate below is worked out from the final
    // value, so a block align set by the layout changes it too: 44100 * 4 = 176400 by default.
    f.nBlockAlign
        = layout.blockAlign.value_or(static_cast<std::uint16_t>(layout.channels * layout.bitsPerSample / 8));
    f.nAvgBytesPerSec = layout.avgBytesPerSec.value_or(layout.sampleRate * f.nBlockAlign);
    f.cbSize = platform::kFormatRecordMark;
    return f;
}

std::vector<std::uint8_t> BuildWav(const WavLayout& layout, std::span<const std::uint8_t> samples)
{
    std::vector<std::uint8_t> body;
    PutId(body, layout.formType);
    PutChunks(body, layout.beforeFmt);
    const std::vector<std::uint8_t> fmt = FmtBody(layout);
    const auto dataSize = layout.dataSize.value_or(static_cast<std::uint32_t>(samples.size()));
    auto putData = [&] {
        if (!layout.omitData)
            PutChunk(body, "data", dataSize, samples, layout.padData);
    };
    if (layout.dataBeforeFmt)
        putData();
    if (!layout.omitFmt)
        PutChunk(body, "fmt ", static_cast<std::uint32_t>(fmt.size()), fmt, true);
    PutChunks(body, layout.betweenFmtAndData);
    if (!layout.dataBeforeFmt)
        putData();
    PutChunks(body, layout.afterData);

    std::vector<std::uint8_t> out;
    PutId(out, "RIFF");
    // The body begins with the form type, so its length is what RIFF counts. A default layout with
    // 8 sample bytes gives 4 + 24 + 16 = 44 here, in a file of 52 bytes.
    Put32(out, layout.riffSize.value_or(static_cast<std::uint32_t>(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then still shows in the check below.
    // A failed open ends up there as well.
    out.close();
    if (!out) {
        std::fprintf(stderr, "tolvane: test: writing %s failed: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool WriteWavFile(const std::string& path, const WavLayout& layout, std::span<const std::uint8_t> samples)
{
    return WriteFile(path, BuildWav(layout, samples));
}

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> ToneSamples(const WavLayout& layout, std::uint32_t frames, double hz)
{
    const platform::WAVEFORMATEX f = FormatOf(layout);
    const unsigned width = layout.bitsPerSample / 8;
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t {frames} * f.nBlockAlign);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2.0 * std::numbers::pi * hz * i / layout.sampleRate);
        for (unsigned c = 0; c < layout.channels; ++c) {
            if (layout.formatTag == platform::WAVE_FORMAT_IEEE_FLOAT && width == 4) {
                const float s = static_cast<float>(v);
                std::uint8_t bytes[4];
                std::memcpy(bytes, &s, 4);
                out.insert(out.end(), bytes, bytes + 4);
            } else if (width == 1) {
                // 8-bit WAV samples are unsigned around 128, so the half-scale sine runs from
                // about 64 to 192.
                out.push_back(static_cast<std::uint8_t>(128 + std::lround(v * 127)));
            } else {
                // The largest positive value of the width: 32767 for 16 bits, which puts the peak
                // near 16384. The bytes then go out lowest first.
                const auto full = static_cast<double>((std::int64_t {1} << (8 * width - 1)) - 1);
                const auto s = static_cast<std::int64_t>(std::llround(v * full));
                for (unsigned b = 0; b < width; ++b)
                    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(s) >> (8 * b)));
            }
        }
        // Block align larger than the samples: fill the frame.
        while (out.size() < std::size_t {i + 1} * f.nBlockAlign)
            out.push_back(0);
    }
    return out;
}

std::vector<std::uint8_t> PatternSamples(const WavLayout& layout, std::uint32_t frames)
{
    const std::size_t bytes = std::size_t {frames} * FormatOf(layout).nBlockAlign;
    std::vector<std::uint8_t> out(bytes);
    // The i / 251 term shifts each run of 251 bytes against the one before: byte 0 is 2 and byte
    // 251 is 3. The final + 1 keeps the values in 1 to 251, so none is zero.
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>((i * 7 + i / 251 + 1) % 251 + 1);
    return out;
}

namespace {

std::string ScratchRoot()
{
    const char* base = std::getenv("TOLVANE_BINARY_DIR");
    std::string root = base && *base ? std::string(base) + "/test-tmp" : std::string("/tmp");
    std::filesystem::create_directories(root);
    return root;
}

} // namespace

TempDir::TempDir()
    : TempDir(ScratchRoot())
{
}

TempDir::TempDir(const std::string& root)
{
    // mkdtemp writes the name it chose over the X's, so the string must be writable and holds the
    // folder's path afterwards.
    std::string pattern = root + "/tolvane-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::fprintf(stderr, "tolvane: test: mkdtemp %s failed: %s\n", pattern.c_str(), std::strerror(errno));
    m_path = pattern;
}

TempDir::~TempDir()
{
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace test
