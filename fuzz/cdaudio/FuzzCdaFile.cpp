// The ".cda" track-file check from bytes: a RIFF "CDDA" form with a "fmt " chunk of 24 bytes or more.
#include <cstddef>
#include <cstdint>

#include "cdaudio/CDDAFile.h"
#include "platform/mmio/MmioFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto file = platform::MmioFile::OpenMemory({data, size});
    cdaudio::CDDAFile player(nullptr);
    (void)player.ParseCdaFile(*file);
    return 0;
}
