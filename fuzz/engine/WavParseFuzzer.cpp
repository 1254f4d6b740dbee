// WAV input where a user's file enters: the chunk walk and the format record from bytes, then the
// same bytes as a file that is opened, queued behind itself, played for a few refills on a fake
// device and saved again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/WaveFile.h"
#include "platform/mmio/MmioFile.h"
#include "tests/support/FakeWaveOut.h"
#include "tests/support/WavWriter.h"

namespace {

// Buffers are 100 ms of the format: a record claiming more than this is not played here (a real
// device refuses such rates; the fake would take them and spend the run on memory).
constexpr std::uint32_t kMaxBytesPerSecond = 8 * 8 * 384000;
constexpr int kRefills = 4;

void ParseAndRead(const std::uint8_t* data, std::size_t size)
{
    auto file = platform::MmioFile::OpenMemory({data, size});
    CWaveFile source(nullptr);
    if (!source.ParseWave(file))
        return;
    (void)source.GetLengthMs();
    (void)source.GetPositionMs();
    // Read the whole source in copy-sized blocks, as SaveAs does (held to 64 KiB: a record with a
    // huge rate would otherwise spend the run zeroing memory).
    constexpr std::uint32_t kMaxBlock = 64 * 1024;
    std::vector<std::uint8_t> block(std::min(source.GetCopyBlockSize(), kMaxBlock) + 1);
    std::uint64_t position = 0;
    std::uint64_t previous = 0;
    while (source.ReadAt(block.data(), static_cast<std::uint32_t>(block.size()), &position) != 0) {
        if (position <= previous)
            __builtin_trap(); // a read that does not advance would never end
        previous = position;
    }
}

void PlayAndSave(const std::uint8_t* data, std::size_t size)
{
    test::TempDir dir;
    const std::string path = dir.File("in.wav");
    if (!test::WriteFile(path, {data, size}))
        return;
    test::ScopedFakeWaveOut fake;
    fake.Backend().RecordPlayed(false);
    CWaveFile source(nullptr);
    if (!source.Open(path))
        return;
    if (source.m_sourceFormat.nAvgBytesPerSec <= kMaxBytesPerSecond) {
        source.QueueNext(path);
        if (source.Start(source.m_sourceFormat, 100)) {
            for (int i = 0; i < kRefills && fake.Device() && fake.Device()->Complete(); ++i) { }
        }
        source.Stop();
    }
    const std::string saved = dir.File("out.wav");
    if (!source.SaveAs(saved))
        return;
    // What was saved opens again in the same format with every whole frame.
    CWaveFile again(nullptr);
    const std::uint32_t align = source.m_sourceFormat.nBlockAlign;
    const bool same = again.Open(saved)
        && std::equal(reinterpret_cast<const std::uint8_t*>(&again.m_sourceFormat),
            reinterpret_cast<const std::uint8_t*>(&again.m_sourceFormat) + sizeof again.m_sourceFormat,
            reinterpret_cast<const std::uint8_t*>(&source.m_sourceFormat));
    if (!same || (source.m_dataLength.load() / align) * align < again.m_dataLength.load())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ParseAndRead(data, size);
    PlayAndSave(data, size);
    return 0;
}
