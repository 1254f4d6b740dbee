/*
 * Walks the chunks of a RIFF WAVE file from byte 12 on until it reaches the sample data. A fmt
 * chunk has to come first and pass the format test; the data chunk after it ends the walk. Other
 * chunks are skipped by their declared size. The offset and the byte count are written only on
 * success, the problem text only on failure.
 */
#include "platform/cdrom/WaveDataLocator.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint32_t Le32(const std::uint8_t* p)
{
    // The top byte is widened to unsigned before its shift, because as an int a value of 0x80 or
    // more would run into the sign bit.
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

bool ReadAt(std::ifstream& in, std::uint64_t offset, std::uint8_t* out, std::size_t size)
{
    // A read past the end leaves error flags on the stream that would make the next seek or read
    // fail, so they are cleared first.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount()) == size;
}

} // namespace

bool LocateWaveData(
    const std::string& path, std::uint64_t& offset, std::uint64_t& bytes, std::string& problem)
{
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const std::uint64_t fileSize = std::filesystem::file_size(path, ec);
    if (!in || ec) {
        problem = ec ? ec.message() : std::strerror(errno);
        return false;
    }
    std::array<std::uint8_t, 12> riff {};
    if (!ReadAt(in, 0, riff.data(), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0
        || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        problem = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    std::uint64_t at = 12;
    // Stops where no whole chunk header fits any more. Each round moves on by at least 8 bytes, so
    // a chunk of size 0 cannot hold the loop.
    while (at + 8 <= fileSize) {
        std::array<std::uint8_t, 8> header {};
        if (!ReadAt(in, at, header.data(), header.size())) {
            break;
        }
        const std::uint32_t size = Le32(header.data() + 4);
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            std::array<std::uint8_t, 16> fmt {};
            // The first 16 bytes hold all that is tested: tag at 0, channels at 2, rate at 4, bits
            // per sample at 14. A longer chunk is accepted and its extra bytes are not read.
            if (size < fmt.size() || !ReadAt(in, at + 8, fmt.data(), fmt.size())) {
                problem = "its fmt chunk is too short";
                return false;
            }
            const std::uint16_t tag = Le16(fmt.data());
            if ((tag != kFormatPcm && tag != kFormatExtensible) || Le16(fmt.data() + 2) != 2
                || Le32(fmt.data() + 4) != 44100 || Le16(fmt.data() + 14) != 16) {
                problem = "it holds format " + std::to_string(tag) + ", "
                    + std::to_string(Le16(fmt.data() + 2)) + " channels, "
                    + std::to_string(Le32(fmt.data() + 4)) + " Hz, " + std::to_string(Le16(fmt.data() + 14))
                    + " bits; a disc needs 44100 Hz 16-bit stereo PCM";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            if (!haveFormat) {
                problem = "its data chunk comes before any fmt chunk";
                return false;
            }
            offset = at + 8;
            // The loop condition keeps offset within the file, so the subtraction cannot wrap. A
            // chunk that declares 1000 bytes with 600 left in the file gives 600.
            bytes = std::min<std::uint64_t>(size, fileSize - offset);
            return true;
        }
        // Chunks are padded to an even length that their size does not count: size 5 moves on by 8
        // + 5 + 1 = 14. The sum is made in 64 bits, so a size near 4 GiB does not wrap.
        at += 8 + std::uint64_t {size} + (size & 1);
    }
    problem = haveFormat ? "it has no data chunk" : "it has no fmt chunk";
    return false;
}

} // namespace platform
