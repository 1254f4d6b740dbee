/*
 * Turns an entry into xmcd text and stores such text as a file named after the disc id in its
 * category's folder. The two steps are separate, so WriteEntryFile can also store text that ToText
 * did not make.
 */
#include "tools/cddbserver/XmcdEntry.h"

#include <fstream>
#include <system_error>

namespace cddbserver {

std::string XmcdEntry::ToText() const
{
    std::string text = "# xmcd\n#\n# Track frame offsets:\n";
    for (const std::uint32_t offset : frameOffsets) {
        text += "#\t" + std::to_string(offset) + "\n";
    }
    text += "#\n# Disc length: " + std::to_string(discLengthSeconds) + " seconds\n#\n";
    text += "# Revision: 0\n# Submitted via: cddbserver 1.0\n#\n";
    text += "DISCID=" + discId + "\n";
    text += "DTITLE=" + dtitle + "\n";
    text += "DYEAR=" + dyear + "\n";
    text += "DGENRE=" + dgenre + "\n";
    for (std::size_t i = 0; i < ttitles.size(); ++i) {
        text += "TTITLE" + std::to_string(i) + "=" + ttitles[i] + "\n";
    }
    text += "EXTD=" + extd + "\n";
    // Runs to the longer of the two lists: three titles with one extended text give a filled EXTT0
    // and empty EXTT1 and EXTT2.
    for (std::size_t i = 0; i < ttitles.size() || i < extts.size(); ++i) {
        text += "EXTT" + std::to_string(i) + "=" + (i < extts.size() ? extts[i] : std::string()) + "\n";
    }
    text += "PLAYORDER=\n";
    return text;
}

bool WriteEntryFile(const std::filesystem::path& root, std::string_view category, std::string_view discId,
    std::string_view text)
{
    const std::filesystem::path folder = root / std::string(category);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that already exists is not an error.
    if (error) {
        return false;
    }
    // An existing entry is replaced. A failed open is not tested here, since it leaves the stream
    // failed for the final check.
    std::ofstream out(folder / std::string(discId), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closed first: a write that fails only when the buffer is flushed counts too.
    out.close();
    return static_cast<bool>(out);
}

} // namespace cddbserver
