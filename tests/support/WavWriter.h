#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/waveout/WaveFormat.h"

// Builds WAV files for test fixtures, well-formed or deliberately not: any format tag, channel
// count, rate and width, fmt chunks of any size, extra chunks anywhere, wrong sizes.
namespace test {

// A chunk written as id, size and data (padded to even unless `pad` is false).
struct ExtraChunk {
    std::string id; // four characters
    std::vector<std::uint8_t> data;
    bool pad = true;
};

struct WavLayout {
    std::uint16_t formatTag = platform::WAVE_FORMAT_PCM;
    std::uint16_t channels = 2;
    std::uint32_t sampleRate = 44100;
    std::uint16_t bitsPerSample = 16;
    // Derived from the above unless set.
    std::optional<std::uint16_t> blockAlign;
    std::optional<std::uint32_t> avgBytesPerSec;
    // Bytes of the fmt chunk: 16, 18 (cbSize written as `cbSize`), 40 (extensible tail of zeros)...
    // Any other value writes the record's first bytes, then zeros.
    std::uint32_t fmtSize = 16;
    std::uint16_t cbSize = 0;
    // When set: the 40-byte extensible form (tag 0xFFFE, cbSize 22) whose sub-format GUID carries
    // this tag; the other fmt fields as above.
    std::optional<std::uint16_t> subFormat;
    // Declared sizes; the real ones unless set.
    std::optional<std::uint32_t> riffSize;
    std::optional<std::uint32_t> dataSize;
    std::string formType = "WAVE";
    std::vector<ExtraChunk> beforeFmt;
    std::vector<ExtraChunk> betweenFmtAndData;
    std::vector<ExtraChunk> afterData;
    bool dataBeforeFmt = false;
    bool omitFmt = false;
    bool omitData = false;
    // An odd data chunk gets its pad byte unless this is false (a reader then meets the end of
    // the file right after the samples).
    bool padData = true;
};

// The 18-byte record that `layout` describes (cbSize 18, the engine's mark).
platform::WAVEFORMATEX FormatOf(const WavLayout& layout);
// The bytes of a WAV file holding `samples` as its data chunk (padded to even).
std::vector<std::uint8_t> BuildWav(const WavLayout& layout, std::span<const std::uint8_t> samples);
// Writes bytes to a file; false (with the reason on stderr) when that fails.
bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes);
bool WriteWavFile(const std::string& path, const WavLayout& layout, std::span<const std::uint8_t> samples);
std::vector<std::uint8_t> ReadFile(const std::string& path);

// Sample data for `frames` frames of `layout`'s format.
// A sine of `hz` at about half scale on every channel (PCM 8/16/24/32 and float 32).
std::vector<std::uint8_t> ToneSamples(const WavLayout& layout, std::uint32_t frames, double hz = 440.0);
// A pattern in which every frame differs from its neighbours and no frame is silence: byte i of the
// data is (i * 7 + i / 251 + 1) % 251 + 1, so misplaced, repeated or lost bytes show.
std::vector<std::uint8_t> PatternSamples(const WavLayout& layout, std::uint32_t frames);

// A fresh folder under the test binary directory (or /tmp), removed with everything in it when
// the object goes.
class TempDir {
public:
    TempDir();
    // A fresh folder in `root`, which exists.
    explicit TempDir(const std::string& root);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace test
