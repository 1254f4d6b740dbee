#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cddbserver {

// One database entry in the xmcd text form a CDDB server stores: a comment header with the
// track frame offsets and the disc length, then KEY=value lines.
struct XmcdEntry {
    std::string discId; // eight lowercase hex digits
    std::vector<std::uint32_t> frameOffsets; // absolute frame of each track's start
    std::uint32_t discLengthSeconds = 0;
    std::string dtitle; // "performer / title"
    std::string dyear;
    std::string dgenre;
    std::vector<std::string> ttitles; // TTITLE0 ... in track order
    std::vector<std::string> extts; // EXTT0 ...; missing ones are written empty
    std::string extd;

    // The entry as a file's text, lines ended by "\n".
    std::string ToText() const;
};

// Stores `text` as the entry `discId` of `category` under the database folder `root`
// (root/category/discId), creating the category folder. False when the file cannot be written.
bool WriteEntryFile(const std::filesystem::path& root, std::string_view category, std::string_view discId,
    std::string_view text);

inline bool WriteEntry(const std::filesystem::path& root, std::string_view category, const XmcdEntry& entry)
{
    return WriteEntryFile(root, category, entry.discId, entry.ToText());
}

} // namespace cddbserver
