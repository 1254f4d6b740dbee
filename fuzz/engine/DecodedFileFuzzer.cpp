// A FLAC, Ogg or MP3 file from bytes, as the player opens one: the decoder's open, then every frame
// read in the engine's blocks, then a read after a jump back.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The source opens paths: the bytes go into a file that lives in memory.
    const int fd = ::memfd_create("decoded", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    CWaveFile source(nullptr);
    if (source.Open("/proc/self/fd/" + std::to_string(fd))) {
        (void)source.GetLengthMs();
        std::vector<std::uint8_t> block(source.GetCopyBlockSize() + 1);
        std::uint64_t position = 0;
        std::uint64_t previous = 0;
        while (source.ReadAt(block.data(), static_cast<std::uint32_t>(block.size()), &position) != 0) {
            if (position <= previous)
                __builtin_trap(); // a read that does not advance would never end
            previous = position;
        }
        position = previous / 2;
        (void)source.ReadAt(block.data(), static_cast<std::uint32_t>(block.size()), &position);
    }
    source.CloseFile();
    ::close(fd);
    return 0;
}
