// CD-Text reader of CDDAFile: the drive's CD-Text packs into the title table.
#include "cdaudio/CDDAFile.h"
#include "cdaudio/CdTextDecoder.h"

namespace cdaudio {

namespace {

constexpr platform::TocRequest kCdTextRequest {platform::kTocFormatCdText, false, 0};

} // namespace

bool CDDAFile::ReadCDText(int attempts)
{
    if (!m_hDevice) {
        return false;
    }
    // Emptied before the request, so a failed read leaves no titles of an earlier disc; the rows
    // themselves stay in the table.
    for (auto& row : m_titles) {
        row.clear();
    }
    m_discYear.clear();
    m_release.reset();
    std::vector<std::uint8_t> reply;
    bool answered = false;
    for (int i = 0; i < attempts && !answered; ++i) {
        answered = ReadTocReply(kCdTextRequest, reply);
    }
    if (!answered) {
        return false;
    }
    TakeCdText(reply);
    return true;
}

// Sizes the table by m_trackCount, so the table of contents must have been taken first; the
// decoder drops texts for tracks beyond that count.
void CDDAFile::TakeCdText(std::span<const std::uint8_t> reply)
{
    m_titles = cdaudio::DecodeCdText(reply, m_trackCount);
}

} // namespace cdaudio
