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
    // A reader that does not know the file says nothing while a later one opens it; when none
    // does, the line names what each answered.
    std::string wavAnswer;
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
            wavAnswer = "; wav: not a RIFF, RF64 or BW64 WAVE file";
            break;
        }
    }
    std::unique_ptr<SndFileSource> decoded = SndFileSource::Open(path, problem);
    if (!decoded && !problem.empty())
        problem += wavAnswer;
    return decoded;
}
