#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/CueSheet.h"

namespace platform {

// A disc described by a CUE sheet, laid out as a pressed disc would be: track 1 at logical sector
// 0, each PREGAP and POSTGAP as silence that is not in the files, INDEX 00 sectors between the
// previous track and the next track's start, and every later session after a gap (lead-out,
// lead-in and pregap) of the previous one. Immutable once loaded; devices share it.
class DiscImage {
public:
    // Sectors between the end of the first session's program area and the start of the next
    // session: 6750 of lead-out, 4500 of lead-in and 150 of pregap, as on an enhanced CD.
    static constexpr std::uint32_t kFirstSessionGap = 11400;
    // Later sessions have a shorter lead-out of 2250 sectors.
    static constexpr std::uint32_t kLaterSessionGap = 6900;

    struct Track {
        std::uint8_t number = 0;
        std::uint8_t control = 0; // Q-channel control: 4 marks a data track
        std::uint8_t session = 1;
        std::uint32_t start = 0; // logical sector of INDEX 01
        std::uint32_t gapStart = 0; // logical sector of INDEX 00 (PREGAP included); start without a gap
        std::string isrc; // as the sheet gives it
    };

    struct Session {
        std::uint8_t number = 1;
        std::size_t firstTrack = 0; // indexes into Tracks()
        std::size_t lastTrack = 0;
        std::uint32_t leadOut = 0; // logical sector of the session's lead-out
    };

    // Where a run of sectors comes from.
    struct Extent {
        std::uint32_t start = 0; // first logical sector
        std::uint32_t count = 0;
        int file = -1; // index into the sheet's files; -1 for silence that no file holds
        std::uint64_t offset = 0; // byte offset of the first sector in the file
        std::uint64_t bytes = 0; // bytes the file holds for the run (the last sector may be short)
        std::uint32_t sectorSize = kCdSectorBytes;
        bool audio = true;
        bool bigEndian = false;
    };

    // Reads the sheet and checks its data files. On failure returns null and sets error to a
    // message that names the sheet (and line) or the data file.
    static std::shared_ptr<const DiscImage> Load(const std::string& cuePath, std::string& error);

    // Lays out a parsed sheet whose data files have the given sizes in bytes (the sample data
    // of a WAVE file: dataOffsets gives where it starts). Used by Load and by the tests.
    static std::shared_ptr<const DiscImage> Layout(const CueSheet& sheet, std::string_view sheetName,
        std::span<const std::uint64_t> fileBytes, std::span<const std::uint64_t> dataOffsets,
        std::string& error);

    const std::string& CuePath() const { return m_cuePath; }
    const std::vector<std::string>& FilePaths() const { return m_filePaths; }
    const std::vector<Track>& Tracks() const { return m_tracks; }
    const std::vector<Session>& Sessions() const { return m_sessions; }
    const std::vector<Extent>& Extents() const { return m_extents; }
    // The sheet's CATALOG, as it gives it; empty without one.
    const std::string& Catalog() const { return m_catalog; }

    // The reply to a full-TOC READ TOC (MSF addresses): per session the A0, A1 and A2 points, a
    // B0 point for every session but the last, then the session's tracks.
    const std::vector<std::uint8_t>& FullToc() const { return m_fullToc; }
    // The reply to a CD-Text READ TOC, or empty when the disc carries no CD-Text.
    const std::vector<std::uint8_t>& CdText() const { return m_cdText; }

private:
    bool LayOut(const CueSheet& sheet, std::string_view sheetName, std::span<const std::uint64_t> fileBytes,
        std::span<const std::uint64_t> dataOffsets, std::string& error);
    void BuildFullToc();
    void BuildCdText(const CueSheet& sheet);

    std::string m_cuePath;
    std::vector<std::string> m_filePaths;
    std::vector<Track> m_tracks;
    std::vector<Session> m_sessions;
    std::vector<Extent> m_extents;
    std::vector<std::uint8_t> m_fullToc;
    std::vector<std::uint8_t> m_cdText;
    std::string m_catalog;
};

} // namespace platform
