// The CDDB side of CDDAFile: the disc identifier and the client settings it holds.
#include "cdaudio/CDDAFile.h"
#include "cdaudio/CddbSettings.h"
#include "cdaudio/DiscId.h"

namespace cdaudio {

std::uint32_t CDDAFile::GetDiscId() const
{
    return CddbDiscId(TocOf(*this));
}

// Tests whether row 0 has entries, not whether they hold text: a decoded table has m_trackCount +
// 1 entries per row even when the texts are empty, while ReadCDText's clearing leaves none.
bool CDDAFile::HasTitles() const
{
    return !m_titles.empty() && !m_titles[0].empty();
}

CddbSettings CddbSettingsOf(const CDDAFile& file)
{
    // The values are matched by position, so this order must follow that of CddbSettings.
    return {file.m_serverUrl, file.m_helloUser, file.m_helloHost, file.m_clientName, file.m_clientVersion,
        file.m_protoLevel};
}

void ApplyCddbSettings(CDDAFile& file, const CddbSettings& settings)
{
    file.m_serverUrl = settings.serverUrl;
    file.m_helloUser = settings.helloUser;
    file.m_helloHost = settings.helloHost;
    file.m_clientName = settings.clientName;
    file.m_clientVersion = settings.clientVersion;
    file.m_protoLevel = settings.protoLevel;
}

} // namespace cdaudio
