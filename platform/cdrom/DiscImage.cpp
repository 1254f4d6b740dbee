/*
 * Turns a CUE sheet and the sizes of its data files into a disc that can be read by address, with
 * the table of contents and CD-Text a drive would report. Load takes the sizes from disk and
 * Layout from its caller; both then go through LayOut, which places the tracks in sheet order and
 * records tracks, sessions and extents. BuildFullToc and BuildCdText read those records, so they
 * run only after LayOut has succeeded. A failure returns null with the reason in error, and a
 * finished image is handed out as const.
 */
#include "platform/cdrom/DiscImage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/cdrom/CdDevice.h"
#include "platform/cdrom/CdTextPacks.h"
#include "platform/cdrom/CueSheetFiles.h"
#include "platform/cdrom/DiscFormat.h"
#include "platform/cdrom/WaveDataLocator.h"
#include "platform/text/IconvConverter.h"

namespace platform {
namespace {

// With 75 sectors a second this is 1151999, or 255:59:74. LayOut refuses a disc that goes past it,
// which is what lets Msf narrow the minutes to one byte.
constexpr std::uint32_t kMaxAddress = 256 * kCdSectorsPerMinute - 1; // what a minutes byte can hold
constexpr std::uint64_t kMaxSheetBytes = 1 << 20;
// The disc type goes into the second PTIME byte of the first-track descriptor.
constexpr std::uint8_t kDiscTypeCdDa = 0x00;
constexpr std::uint8_t kDiscTypeXa = 0x20;
// The language code of Japanese, as the EBU language codes number it.
constexpr std::uint8_t kLanguageJapanese = 0x69;
// A character code the CD-Text standard leaves unassigned, for texts kept in UTF-8.
constexpr std::uint8_t kCharacterCodeUtf8 = 0x7F;

// Splits a sector count into minutes, seconds and frames as plain binary, not BCD: 10000 gives 2,
// 13, 25. Callers add the lead-in sectors first, since the table of contents counts from there and
// not from LBA 0.
std::array<std::uint8_t, 3> Msf(std::uint32_t address)
{
    return {static_cast<std::uint8_t>(address / kCdSectorsPerMinute),
        static_cast<std::uint8_t>(address % kCdSectorsPerMinute / kCdSectorsPerSecond),
        static_cast<std::uint8_t>(address % kCdSectorsPerSecond)};
}

void AddDescriptor(std::vector<std::uint8_t>& out, std::uint8_t session, std::uint8_t adr,
    std::uint8_t control, std::uint8_t point, std::array<std::uint8_t, 3> atime,
    std::array<std::uint8_t, 3> ptime)
{
    // ADR fills the high nibble and control the low one, so a position entry of a data track
    // without other flags carries 0x14. TNO stays 0, and POINT says what the entry describes.
    const std::uint8_t descriptor[kTocDescriptorBytes]
        = {session, static_cast<std::uint8_t>(adr << 4 | (control & 0xF)), 0, point, atime[0], atime[1],
            atime[2], 0, ptime[0], ptime[1], ptime[2]};
    out.insert(out.end(), std::begin(descriptor), std::end(descriptor));
}

std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

// A FIFO, device or folder is refused before anything opens it: opening a FIFO waits for a writer
// that may never come. A name that does not exist is left to the caller's own message.
bool RefuseIfNotRegular(const std::string& path, std::string& error)
{
    std::error_code ec;
    // The status follows symbolic links, so a link to a regular file passes. A status that cannot
    // be read also returns false with error untouched, and the open or size query that comes next
    // reports it.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) {
        return false;
    }
    error = Quoted(path) + " is not a regular file";
    return true;
}

// Replaces bytes with the file's content; a file of exactly limit bytes is still accepted. The
// messages name the path but not the file's role, which the callers put in front.
bool ReadWholeFile(
    const std::string& path, std::uint64_t limit, std::vector<std::uint8_t>& bytes, std::string& error)
{
    if (RefuseIfNotRegular(path, error)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + Quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    std::error_code ec;
    // The size is checked before anything is read, so an oversized file costs no memory.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > limit) {
        error = Quoted(path)
            + (ec ? ": " + ec.message() : " is too large (" + std::to_string(size) + " bytes)");
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Puts the block's texts (UTF-8) into the character code `code` names; false, leaving the
// texts as they were, when one of them has no form in it.
bool EncodeTexts(CdTextBlock& block, const char* code)
{
    IconvConverter converter(code, "UTF-8");
    // The work is done on a copy because a block has a single character code: if the last text
    // fails, the ones already converted must not stay behind in another encoding.
    auto encoded = block.texts;
    for (auto& row : encoded) {
        for (std::string& text : row) {
            auto bytes = converter.Convert(text);
            if (!bytes) {
                return false;
            }
            text = *std::move(bytes);
        }
    }
    block.texts = std::move(encoded);
    return true;
}

// The block's character code from its texts: ISO-8859-1 when every text fits, else MS-JIS (code
// page 932, two bytes a character) as Japanese discs carry it. Texts that neither holds stay
// UTF-8 under a code the standard leaves unassigned, which the disc's readers decode by the
// general title rule: valid UTF-8 is UTF-8.
void ChooseCharacterCode(CdTextBlock& block)
{
    // The order matters, as plain ASCII texts fit both codes and should not be marked Japanese. A
    // failed attempt leaves the texts in UTF-8, so the second one starts from the same input. A
    // sheet with "é" in one title and "日" in another fits neither code and stays UTF-8.
    if (EncodeTexts(block, "ISO-8859-1")) {
        block.characterCode = kCdTextCharsetLatin1;
    } else if (EncodeTexts(block, "CP932")) {
        block.characterCode = kCdTextCharsetMsJis;
        block.doubleByte = true;
        block.language = kLanguageJapanese;
    } else {
        block.characterCode = kCharacterCodeUtf8;
    }
}

// Raw CD-Text files hold the packs alone, the packs after a 4-byte reply header, or the packs
// and one trailing zero byte.
bool TakeRawCdText(std::vector<std::uint8_t> bytes, std::vector<std::uint8_t>& packs)
{
    // Two packs and a zero byte make 37 bytes, and 37 % 18 is 1. An empty file has remainder 0, so
    // back() is not reached for it.
    if (bytes.size() % kCdTextPackBytes == 1 && bytes.back() == 0) {
        bytes.pop_back();
    }
    if (bytes.size() % kCdTextPackBytes == 4 && bytes.size() >= 4 + kCdTextPackBytes) {
        // The header's length leaves out its own two bytes: two packs after a header make 40
        // bytes, and the length must read 38. This tells a real header from four stray bytes.
        const std::size_t length = static_cast<std::size_t>(bytes[0] << 8 | bytes[1]);
        if (length != bytes.size() - 2) {
            return false;
        }
        bytes.erase(bytes.begin(), bytes.begin() + 4);
    }
    // Refuses what fits none of the three forms, including an empty file, a lone zero byte, and a
    // header together with a trailing zero (41 bytes for two packs). Only sizes are checked here,
    // not the content of the packs.
    if (bytes.empty() || bytes.size() % kCdTextPackBytes != 0) {
        return false;
    }
    packs = std::move(bytes);
    return true;
}

} // namespace

std::shared_ptr<const DiscImage> DiscImage::Load(const std::string& cuePath, std::string& error)
{
    std::vector<std::uint8_t> text;
    if (!ReadWholeFile(cuePath, kMaxSheetBytes, text, error)) {
        error = "CUE sheet " + error;
        return nullptr;
    }
    const auto sheet = CueSheet::Parse(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), cuePath, error);
    if (!sheet) {
        return nullptr;
    }
    const std::filesystem::path folder = std::filesystem::path(cuePath).parent_path();
    // These three lists grow together, one entry for each file of the sheet, so a track's file
    // index works in all of them.
    std::vector<std::string> paths;
    std::vector<std::uint64_t> sizes;
    std::vector<std::uint64_t> offsets;
    for (const CueSheet::File& file : sheet->files) {
        const std::string where = cuePath + ":" + std::to_string(file.line) + ": ";
        const std::string path = FindSheetFile(folder, file.name, sheet->charset);
        // FindSheetFile returns a path even when nothing was found. Such a path passes this test
        // and fails at the size query below, which gives the message.
        if (std::string problem; RefuseIfNotRegular(path, problem)) {
            error = where + "data file " + problem;
            return nullptr;
        }
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (ec) {
            error = where + "data file " + Quoted(path) + ": " + ec.message();
            return nullptr;
        }
        // By default the track data is the whole file from byte 0. For a WAVE file the offset and
        // length set by LocateWaveData are used instead, so that LayOut does not count the file's
        // headers as sectors.
        std::uint64_t offset = 0;
        std::uint64_t bytes = size;
        if (file.type == CueSheet::FileType::Wave) {
            std::string problem;
            if (!LocateWaveData(path, offset, bytes, problem)) {
                error = where + "WAVE file " + Quoted(path) + ": " + problem;
                return nullptr;
            }
        }
        paths.push_back(path);
        sizes.push_back(bytes);
        offsets.push_back(offset);
    }
    std::vector<std::uint8_t> rawPacks;
    if (!sheet->cdTextFile.empty()) {
        const std::string where = cuePath + ":" + std::to_string(sheet->cdTextFileLine) + ": ";
        const std::string path = FindSheetFile(folder, sheet->cdTextFile, sheet->charset);
        std::vector<std::uint8_t> bytes;
        // The limit is the largest number that the two length bytes of a READ TOC reply can hold.
        if (!ReadWholeFile(path, 0xFFFF, bytes, error)) {
            error = where + "CD-Text file " + error;
            return nullptr;
        }
        if (!TakeRawCdText(std::move(bytes), rawPacks)) {
            error = where + "CD-Text file " + Quoted(path) + " is not a sequence of 18-byte packs";
            return nullptr;
        }
    }
    auto image = std::shared_ptr<DiscImage>(new DiscImage());
    image->m_cuePath = cuePath;
    // The paths must be in place before LayOut, which quotes them in its messages.
    image->m_filePaths = std::move(paths);
    if (!image->LayOut(*sheet, cuePath, sizes, offsets, error)) {
        return nullptr;
    }
    image->m_catalog = sheet->catalog;
    image->BuildFullToc();
    // Packs from a raw file replace the sheet's own texts entirely. The list is empty only when
    // the sheet names no such file, because TakeRawCdText refuses an empty one.
    if (rawPacks.empty()) {
        image->BuildCdText(*sheet);
    } else {
        image->m_cdText = CdTextReply(rawPacks);
    }
    return image;
}

// Works without touching the disk: the caller gives each file's data length and offset, in the
// order of sheet.files, and the names stand in for paths. CD-Text comes from the sheet's texts
// alone, even when the sheet names a raw CD-Text file.
std::shared_ptr<const DiscImage> DiscImage::Layout(const CueSheet& sheet, std::string_view sheetName,
    std::span<const std::uint64_t> fileBytes, std::span<const std::uint64_t> dataOffsets, std::string& error)
{
    auto image = std::shared_ptr<DiscImage>(new DiscImage());
    image->m_cuePath = std::string(sheetName);
    for (const auto& file : sheet.files) {
        image->m_filePaths.push_back(file.name);
    }
    if (!image->LayOut(sheet, sheetName, fileBytes, dataOffsets, error)) {
        return nullptr;
    }
    image->m_catalog = sheet.catalog;
    image->BuildFullToc();
    image->BuildCdText(sheet);
    return image;
}

// Places the tracks one after another. Take a file of 2000 sectors of 2352 bytes, track 1 with
// INDEX 01 at 0 and track 2 with INDEX 00 at 1000 and INDEX 01 at 1150. Track 1 gets sectors 0 to
// 999; track 2 begins at byte 2352000, its gap at LBA 1000 and its start at LBA 1150. The sheet
// needs at least one track, and indexes within a file must ascend because their differences are
// unsigned.
bool DiscImage::LayOut(const CueSheet& sheet, std::string_view sheetName,
    std::span<const std::uint64_t> fileBytes, std::span<const std::uint64_t> dataOffsets, std::string& error)
{
    if (fileBytes.size() != sheet.files.size() || dataOffsets.size() != sheet.files.size()) {
        error = std::string(sheetName) + ": the sizes of its data files are not known";
        return false;
    }
    // lba is the next free sector on the disc, byteStart the current track's first byte within its
    // file's data, and regionStart that same place in sectors.
    std::uint32_t lba = 0;
    std::uint64_t byteStart = 0;
    std::uint32_t regionStart = 0;
    const auto& tracks = sheet.tracks;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const CueSheet::Track& track = tracks[i];
        const CueSheet::File& file = sheet.files[static_cast<std::size_t>(track.file)];
        const std::string where = std::string(sheetName) + ":" + std::to_string(file.line) + ": data file "
            + Quoted(m_filePaths[static_cast<std::size_t>(track.file)]);
        const bool firstInFile = i == 0 || tracks[i - 1].file != track.file;
        const bool nextInFile = i + 1 < tracks.size() && tracks[i + 1].file == track.file;
        const std::uint64_t available = fileBytes[static_cast<std::size_t>(track.file)];

        // Sectors of a file before its first track's INDEX 01 are that track's pregap.
        const std::uint32_t start = firstInFile ? 0 : track.index0.value_or(track.index1);
        // The sectors passed over belong to the previous track, so its sector size counts: 500
        // sectors of a 2048-byte data track put the next track at byte 1024000, whatever its own
        // size is.
        byteStart
            = firstInFile ? 0 : byteStart + std::uint64_t {start - regionStart} * tracks[i - 1].sectorSize;
        regionStart = start;

        std::uint32_t count = 0;
        std::uint64_t bytes = 0;
        if (nextInFile) {
            count = tracks[i + 1].index0.value_or(tracks[i + 1].index1) - start;
            bytes = std::uint64_t {count} * track.sectorSize;
            if (byteStart + bytes > available) {
                error = where + " holds " + std::to_string(available) + " bytes; track "
                    + std::to_string(tracks[i + 1].number) + " would start at byte "
                    + std::to_string(byteStart + bytes);
                return false;
            }
        } else {
            // The last track of a file takes all that is left. A partial sector is rounded up
            // while bytes keeps the true length: 5000 bytes at 2352 a sector give 3 sectors, the
            // last with 296 bytes. The cap keeps the cast in range, and a track that reaches it
            // fails the address check further down.
            bytes = available > byteStart ? available - byteStart : 0;
            count = static_cast<std::uint32_t>(
                std::min<std::uint64_t>((bytes + track.sectorSize - 1) / track.sectorSize, kMaxAddress));
        }
        // The count includes the sectors before INDEX 01, so at least one more must follow: with
        // start 1000 and INDEX 01 at 1150, 150 sectors are refused and 151 accepted. A count of 0
        // fails here too.
        if (track.index1 - start >= count) {
            error = where + " is too short: track " + std::to_string(track.number) + " (line "
                + std::to_string(track.line) + ") has no sector from its INDEX 01 on";
            return false;
        }

        if (m_sessions.empty() || m_sessions.back().number != track.session) {
            if (!m_sessions.empty()) {
                // The lead-out is taken before the gap is added, as it starts right after the
                // session's last sector. The first gap has a length of its own.
                m_sessions.back().leadOut = lba;
                lba += m_sessions.size() == 1 ? kFirstSessionGap : kLaterSessionGap;
            }
            m_sessions.push_back(
                {static_cast<std::uint8_t>(track.session), m_tracks.size(), m_tracks.size(), 0});
        }
        m_sessions.back().lastTrack = m_tracks.size();

        // Must be computed before lba moves past the silence. With a PREGAP the gap starts at that
        // silence; otherwise it starts at INDEX 00, or at the start of the track's region when
        // there is none.
        const std::uint32_t gapStart = lba + (track.pregap > 0 ? 0 : track.index0.value_or(start) - start);
        if (track.pregap > 0) {
            // File -1 marks an extent of silence, with no bytes behind it.
            m_extents.push_back({lba, track.pregap, -1, 0, 0, track.sectorSize, track.audio, false});
            lba += track.pregap;
        }
        const bool bigEndian = file.type == CueSheet::FileType::Motorola;
        // byteStart counts from the start of the audio or sector data, so the file's data offset
        // is added to get a position in the file itself.
        m_extents.push_back(
            {lba, count, track.file, dataOffsets[static_cast<std::size_t>(track.file)] + byteStart, bytes,
                track.sectorSize, track.audio, bigEndian});
        const std::uint8_t control
            = static_cast<std::uint8_t>((track.audio ? 0 : kControlData) | track.flags);
        m_tracks.push_back({static_cast<std::uint8_t>(track.number), control,
            static_cast<std::uint8_t>(track.session), lba + (track.index1 - start), gapStart, track.isrc});
        lba += count;
        if (track.postgap > 0) {
            m_extents.push_back({lba, track.postgap, -1, 0, 0, track.sectorSize, track.audio, false});
            lba += track.postgap;
        }
        if (lba + kCdLeadInSectors > kMaxAddress) {
            error = std::string(sheetName) + ":" + std::to_string(track.line)
                + ": the disc is longer than a table of contents can address";
            return false;
        }
    }
    // Inside the loop a lead-out is set only when another session follows, so the last one is
    // closed here.
    m_sessions.back().leadOut = lba;
    return true;
}

void DiscImage::BuildFullToc()
{
    // The header's length is filled in at the end, once the number of descriptors is known.
    std::vector<std::uint8_t> toc(4, 0);
    toc[2] = m_sessions.front().number;
    toc[3] = m_sessions.back().number;
    const std::uint8_t discType = m_sessions.size() > 1 ? kDiscTypeXa : kDiscTypeCdDa;
    for (std::size_t s = 0; s < m_sessions.size(); ++s) {
        const Session& session = m_sessions[s];
        const Track& first = m_tracks[session.firstTrack];
        const Track& last = m_tracks[session.lastTrack];
        const std::uint8_t n = session.number;
        AddDescriptor(
            toc, n, kAdrPosition, first.control, kTocPointFirstTrack, {}, {first.number, discType, 0});
        AddDescriptor(toc, n, kAdrPosition, last.control, kTocPointLastTrack, {}, {last.number, 0, 0});
        AddDescriptor(toc, n, kAdrPosition, last.control, kTocPointLeadOut, {},
            Msf(session.leadOut + kCdLeadInSectors));
        if (s + 1 < m_sessions.size()) {
            // Where the next session's program area may start, and the outermost lead-out.
            const std::uint32_t next = m_tracks[m_sessions[s + 1].firstTrack].start + kCdLeadInSectors;
            AddDescriptor(toc, n, kAdrMultiSession, 0, kTocPointNextSession, Msf(next), {79, 59, 74});
        }
        for (std::size_t t = session.firstTrack; t <= session.lastTrack; ++t) {
            const Track& track = m_tracks[t];
            AddDescriptor(
                toc, n, kAdrPosition, track.control, track.number, {}, Msf(track.start + kCdLeadInSectors));
        }
    }
    // One session with one track has 4 descriptors of 11 bytes, so the reply is 48 bytes and the
    // length field says 46.
    const std::size_t length = toc.size() - 2;
    toc[0] = static_cast<std::uint8_t>(length >> 8);
    toc[1] = static_cast<std::uint8_t>(length & 0xFF);
    m_fullToc = std::move(toc);
}

void DiscImage::BuildCdText(const CueSheet& sheet)
{
    CdTextBlock block;
    block.firstTrack = m_tracks.front().number;
    block.lastTrack = m_tracks.back().number;
    bool any = false;
    for (std::size_t field = 0; field < CueSheet::kTextFieldCount; ++field) {
        auto& texts = block.texts[field];
        // Entry 0 is for the disc and entry n for track n, so tracks 1 to 12 need 13 entries. This
        // relies on the last track having the highest number.
        texts.assign(block.lastTrack + 1u, std::string());
        texts[0] = sheet.discTexts[field];
        for (const auto& track : sheet.tracks) {
            texts[static_cast<std::size_t>(track.number)] = track.texts[field];
        }
        any = any || std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); });
    }
    // A sheet without texts leaves m_cdText as it was. The character code is chosen first because
    // the packs are cut from the encoded bytes.
    if (any) {
        ChooseCharacterCode(block);
        m_cdText = CdTextReply(BuildCdTextPacks(std::span(&block, 1)));
    }
}

} // namespace platform
