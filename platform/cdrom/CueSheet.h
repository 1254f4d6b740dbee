#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cdrom/CdSector.h"
#include "platform/text/SheetText.h"

namespace platform {

// A CUE sheet as written, checked for form but not yet laid out on a disc (DiscImage does
// that). Times are counted in CD frames (1/75 s) from the start of the track's data file.
struct CueSheet {
    enum class FileType { Binary, Motorola, Wave };

    // The CD-Text fields a sheet may carry, in the order of their pack types (0x80 + index).
    enum TextField { Title, Performer, Songwriter, Composer, Arranger, Message, kTextFieldCount };
    using Texts = std::array<std::string, kTextFieldCount>;

    struct File {
        std::string name; // UTF-8; NameSpellings gives the forms to look for on disk
        FileType type = FileType::Binary;
        int line = 0;
    };

    struct Track {
        int number = 0;
        bool audio = true;
        std::uint32_t sectorSize = kCdSectorBytes; // bytes one sector takes in the data file
        std::uint8_t flags = 0; // control bits from FLAGS (copy, pre-emphasis, four channels)
        int file = 0; // index into files
        int session = 1;
        std::optional<std::uint32_t> index0;
        std::uint32_t index1 = 0;
        std::uint32_t pregap = 0; // silence before the track, not in the file
        std::uint32_t postgap = 0; // silence after the track, not in the file
        std::string isrc; // as the ISRC line gives it
        Texts texts;
        int line = 0;
    };

    std::vector<File> files;
    std::vector<Track> tracks;
    Texts discTexts;
    std::string catalog; // as the CATALOG line gives it
    std::string cdTextFile; // raw CD-Text packs, relative to the sheet
    int cdTextFileLine = 0;
    SheetCharset charset = SheetCharset::Utf8; // what the sheet was written in

    // Reads a sheet from its bytes, in any character set DecodeSheetText knows; every text and
    // name comes out in UTF-8. On failure returns nothing and sets error to
    // "<sheetName>:<line>: <what is wrong>".
    static std::optional<CueSheet> Parse(
        std::string_view bytes, std::string_view sheetName, std::string& error);
};

} // namespace platform
