// Track copies of CDDAFile along a read path of the caller's: the path holds for one call only.
#include "cdaudio/CDDAFile.h"

namespace cdaudio {

class CDDAFile::ReadPathScope {
public:
    ReadPathScope(CDDAFile& file, cdaudio::TrackReadPath path)
        : m_file(file)
    {
        m_file.m_readPath = path;
    }
    ~ReadPathScope() { m_file.m_readPath = {}; }
    ReadPathScope(const ReadPathScope&) = delete;
    ReadPathScope& operator=(const ReadPathScope&) = delete;

private:
    CDDAFile& m_file;
};

SaveResult CDDAFile::SaveAs(
    const std::string& target, const std::atomic<bool>* stop, cdaudio::TrackReadPath path)
{
    const ReadPathScope scope(*this, path);
    return SaveAs(target, stop);
}

SourceRead CDDAFile::ReadBlock(
    std::uint8_t* buffer, std::uint32_t length, std::uint64_t* position, cdaudio::TrackReadPath path)
{
    const ReadPathScope scope(*this, path);
    return ReadBlock(buffer, length, position);
}

} // namespace cdaudio
