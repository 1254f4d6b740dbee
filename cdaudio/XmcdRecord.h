#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// A CDDB database entry in the xmcd form, read line by line: "KEY=value" lines, '#' comments, and
// keys that continue their value over several lines. Values are bytes with the format's escapes
// decoded; their character set is the server's (see TitleCharsets.h).
namespace cdaudio {

struct XmcdRecord {
    std::string dtitle;
    std::string dgenre;
    std::string dyear;
    std::string extd;
    std::map<std::size_t, std::string> ttitles; // by the number after the key: TTITLE0 is track 1
    std::map<std::size_t, std::string> extts;
};

// The entry in a "cddb read" reply, or nothing when it has no DISCID and no DTITLE line. Lines end
// in "\n" or "\r\n"; a last line without a line end is cut off and not taken. The pieces of a key
// that appears on several lines (DTITLE, DGENRE, DYEAR, EXTD, TTITLEn, EXTTn) are joined in
// order; every other key, the status line and the terminating "." are passed over.
std::optional<XmcdRecord> ParseXmcdRecord(std::string_view reply);

// "\n", "\t" and "\\" decoded; any other backslash stays.
std::string DecodeXmcdEscapes(std::string_view value);

} // namespace cdaudio
