// A drive's CD-Text reply into the title table. The first byte chooses the disc's track count.
#include <memory>

#include "cdaudio/CDDAFile.h"
#include "fuzz/cdaudio/FuzzDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    static cdaudio::CDDAFile player(nullptr);
    player.m_trackCount = static_cast<std::uint8_t>(data[0] % 100);
    player.m_hDevice = std::make_unique<FuzzDevice>(std::span(data + 1, size - 1));
    player.ReadCDText(1);
    for (const auto& row : player.m_titles) {
        if (!row.empty() && row.size() != player.m_trackCount + std::size_t {1}) {
            __builtin_trap();
        }
    }
    player.m_hDevice.reset();
    return 0;
}
