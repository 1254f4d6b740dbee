#include "engine/OpenPcmSource.h"

#include <sys/stat.h>

#include "engine/SndFileSource.h"
#include "engine/WavSource.h"
#include "platform/mmio/MmioFile.h"

namespace {

bool IsRegularFile(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::unique_ptr<PcmSource> OpenPcmSource(const std::string& path, std::string& problem)
{
    // What cannot be opened is named once, by the decoder, which every other file reaches.
    if (IsRegularFile(path)) {
        auto file = platform::MmioFile::Open(path, platform::MmioFile::Mode::Read);
        if (!file)
            return nullptr;
        std::unique_ptr<WavSource> wav;
        switch (WavSource::Parse(file, path, wav, problem)) {
        case WavSource::Outcome::Wave:
            return wav;
        case WavSource::Outcome::Broken:
            return nullptr;
        case WavSource::Outcome::NotWave:
            break;
        }
    }
    return SndFileSource::Open(path, problem);
}
