/*
 * Turns a cue sheet, from a file of its own or carried inside a sound file, into a list of
 * playable tracks. Read and ReadEmbedded each get a parsed sheet and one FileFacts per FILE entry,
 * then pass both to Lay, which works out the ranges and tags without touching the disk. Sound
 * files are opened to learn their length and rate and to prove that they can be played; the album
 * keeps just their paths. The first problem met ends the work with no album and its text in
 * `error`.
 */
#include "engine/AlbumSheet.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/FlacCueSheet.h"
#include "engine/OpenPcmSource.h"
#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/CueSheetFiles.h"

namespace {

// No album sheet comes near this; a bigger file is no sheet.
constexpr std::uint64_t kMaxSheetBytes = 1 << 20;

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

std::string Where(std::string_view sheetName, int line)
{
    return std::string(sheetName) + ":" + std::to_string(line) + ": ";
}

// mm:ss:ff of a time in CD frames, as the sheet writes it.
std::string SheetTime(std::uint64_t frames)
{
    char text[32];
    // The widths are minimums, so 100 minutes or more print in full. 10000 frames give 02:13:25: 2
    // minutes take 9000, 13 seconds take 975, and 25 are left.
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu",
        static_cast<unsigned long long>(frames / platform::kCdSectorsPerMinute),
        static_cast<unsigned long long>(
            frames % platform::kCdSectorsPerMinute / platform::kCdSectorsPerSecond),
        static_cast<unsigned long long>(frames % platform::kCdSectorsPerSecond));
    return text;
}

// A sheet's time (CD frames, 1/75 s) as frames of a file at `rate`.
std::uint64_t FileFrame(std::uint32_t sheetTime, std::uint32_t rate)
{
    // Widened before the multiplication: at 44100 Hz a 32-bit product would overflow from frame
    // 97392 on, less than 22 minutes in. Dividing last keeps the precision, and the result rounds
    // down: one CD frame at 32000 Hz is 426 file frames.
    return std::uint64_t {sheetTime} * rate / platform::kCdSectorsPerSecond;
}

std::uint32_t LengthMs(std::uint64_t frames, std::uint32_t rate)
{
    // Adding half the rate rounds to the nearest millisecond: 30 frames at 44100 Hz are 0.68 ms
    // and give 1. An unknown rate gives 0 instead of a division by zero.
    return rate == 0 ? 0 : static_cast<std::uint32_t>((frames * 1000 + rate / 2) / rate);
}

std::optional<std::string> ReadSheetBytes(const std::string& path, std::string& error)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0) {
        error = path + ": the sheet does not exist";
        return std::nullopt;
    }
    // Tested before the open, because opening a named pipe could block. stat follows links, so a
    // link to a regular file passes.
    if (!S_ISREG(st.st_mode)) {
        error = path + ": the sheet is not a regular file";
        return std::nullopt;
    }
    // The whole file is read into memory below, so its size is limited first; exactly
    // kMaxSheetBytes still passes.
    if (static_cast<std::uint64_t>(st.st_size) > kMaxSheetBytes) {
        error = path + ": too large for a cue sheet (" + std::to_string(st.st_size) + " bytes)";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": the sheet cannot be read";
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Finds and opens a FILE of the sheet; false with error naming the sheet's line.
bool OpenSheetFile(const std::filesystem::path& folder, const platform::CueSheet& sheet,
    const platform::CueSheet::File& file, std::string_view sheetName, AlbumSheet::FileFacts& facts,
    std::string& error)
{
    const std::string path = platform::FindSheetFile(folder, file.name, sheet.charset);
    struct stat st { };
    // The path found is tested here, so a missing file gets its own message and not the decoder's.
    if (::stat(path.c_str(), &st) != 0) {
        error = Where(sheetName, file.line) + "the file " + Quoted(path) + " does not exist";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = Where(sheetName, file.line) + "the file " + Quoted(path) + " is not a regular file";
        return false;
    }
    std::string problem;
    const auto source = OpenPcmSource(path, problem);
    if (!source) {
        error = Where(sheetName, file.line) + "the file " + Quoted(path) + " cannot be played"
            + (problem.empty() ? std::string() : " (" + problem + ")");
        return false;
    }
    // Written only on success; after a failure the caller's facts are as they were.
    facts = {path, source->LengthFrames(), source->Format().nSamplesPerSec};
    return true;
}

// The first remark with exactly this key wins. The pointer leads into `sheet` and is valid only as
// long as the sheet is; null means that there is no such remark.
const std::string* Remark(const platform::CueSheet& sheet, std::string_view key)
{
    for (const auto& [name, value] : sheet.remarks) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

// `performer` comes with the fallback to the album's already made, and `trackTotal` is the count
// of audio tracks, both from Lay.
std::vector<AlbumTrack::Tag> TagsOf(const platform::CueSheet& sheet, const platform::CueSheet::Track& track,
    const std::string& performer, std::size_t trackTotal)
{
    using platform::CueSheet;
    std::vector<AlbumTrack::Tag> tags;
    // Empty values are dropped here, so the calls below need no tests of their own.
    const auto add = [&tags](const char* name, const std::string& value) {
        if (!value.empty())
            tags.emplace_back(name, value);
    };
    add("TITLE", track.texts[CueSheet::Title]);
    add("ARTIST", performer);
    add("ALBUM", sheet.discTexts[CueSheet::Title]);
    add("ALBUMARTIST", sheet.discTexts[CueSheet::Performer]);
    add("COMPOSER",
        track.texts[CueSheet::Songwriter].empty() ? track.texts[CueSheet::Composer]
                                                  : track.texts[CueSheet::Songwriter]);
    add("TRACKNUMBER", std::to_string(track.number));
    add("TRACKTOTAL", std::to_string(trackTotal));
    // Pairs of the sheet's REM key and the tag name it becomes; only DISCID changes its name.
    for (const auto& [remark, name] :
        {std::pair {"DATE", "DATE"}, std::pair {"GENRE", "GENRE"}, std::pair {"DISCID", "CDDB_DISCID"}}) {
        if (const std::string* value = Remark(sheet, remark))
            add(name, *value);
    }
    add("ISRC", track.isrc);
    add("BARCODE", sheet.catalog);
    return tags;
}

} // namespace

std::optional<AlbumSheet> AlbumSheet::Lay(const platform::CueSheet& sheet, std::string_view sheetName,
    std::span<const FileFacts> files, std::string& error)
{
    using platform::CueSheet;
    // Tracks refer to their file by its index in the sheet, so `files` must run parallel to
    // `sheet.files` or the lookups below would go wrong.
    if (files.size() != sheet.files.size()) {
        error = std::string(sheetName) + ": the sheet's files are not known";
        return std::nullopt;
    }
    // Holds pointers into `sheet.tracks`, which stays unchanged throughout. With data tracks left
    // out, `audio[i + 1]` is the next track that gives a row.
    std::vector<const CueSheet::Track*> audio;
    for (const CueSheet::Track& track : sheet.tracks) {
        if (track.audio)
            audio.push_back(&track);
    }
    if (audio.empty()) {
        error = std::string(sheetName) + ": the sheet has no audio track";
        return std::nullopt;
    }
    AlbumSheet album;
    album.sheetPath = std::string(sheetName);
    album.title = sheet.discTexts[CueSheet::Title];
    album.performer = sheet.discTexts[CueSheet::Performer];
    for (std::size_t i = 0; i < audio.size(); ++i) {
        const CueSheet::Track& track = *audio[i];
        const FileFacts& file = files[static_cast<std::size_t>(track.file)];
        const std::uint64_t start = FileFrame(track.index1, file.rate);
        const bool nextInFile = i + 1 < audio.size() && audio[i + 1]->file == track.file;
        // A track ends exactly where the next one in its file starts, as both come from the same
        // rounding. At 44100 Hz, starts at 00:00:00 and 04:00:00 give 0 to 10584000, then 10584000
        // to the file's end. An end past the file is not caught here, but the next turn refuses it
        // as that track's start.
        const std::uint64_t end = nextInFile ? FileFrame(audio[i + 1]->index1, file.rate) : file.frames;
        // Must come before the test of `end`. It also refuses an empty file, where even a start of
        // 0 is past the end.
        if (start >= file.frames) {
            error = Where(sheetName, track.line) + "track " + std::to_string(track.number) + " starts at "
                + SheetTime(track.index1) + ", past the end of " + Quoted(file.path) + " ("
                + SheetTime(file.rate == 0 ? 0 : file.frames * platform::kCdSectorsPerSecond / file.rate)
                + ")";
            return std::nullopt;
        }
        // Here `start` is below the file's length, so this can hold only when `end` came from a
        // next track in the same file. That is why `audio[i + 1]` exists. It catches an equal
        // start and one that goes back, and names the later track's line.
        if (start >= end) {
            error = Where(sheetName, audio[i + 1]->line) + "track " + std::to_string(audio[i + 1]->number)
                + " starts where track " + std::to_string(track.number) + " does: that track has no sound";
            return std::nullopt;
        }
        AlbumTrack row;
        row.number = track.number;
        row.title = track.texts[CueSheet::Title];
        // Settled once here, so that the row and its ARTIST tag agree.
        row.performer
            = track.texts[CueSheet::Performer].empty() ? album.performer : track.texts[CueSheet::Performer];
        row.path = file.path;
        row.range = {start, end};
        row.lengthMs = LengthMs(end - start, file.rate);
        row.tags = TagsOf(sheet, track, row.performer, audio.size());
        album.tracks.push_back(std::move(row));
    }
    return album;
}

std::optional<AlbumSheet> AlbumSheet::Read(const std::string& cuePath, std::string& error)
{
    const std::optional<std::string> bytes = ReadSheetBytes(cuePath, error);
    if (!bytes)
        return std::nullopt;
    const auto sheet = platform::CueSheet::Parse(*bytes, cuePath, error, platform::CueSheet::Purpose::Album);
    if (!sheet)
        return std::nullopt;
    // FILE names are looked up from the sheet's own folder, not from the current directory.
    const std::filesystem::path folder = std::filesystem::path(cuePath).parent_path();
    std::vector<FileFacts> files(sheet->files.size());
    // Fills `files` in the sheet's order, as Lay needs it.
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (!OpenSheetFile(folder, *sheet, sheet->files[f], cuePath, files[f], error))
            return std::nullopt;
    }
    return Lay(*sheet, cuePath, files, error);
}

std::optional<AlbumSheet> AlbumSheet::ReadEmbedded(const std::string& path, std::string& error)
{
    // Emptied first, because an empty error with no album tells the caller that the file carries
    // no sheet; text left from an earlier call would read as a failure.
    error.clear();
    const std::optional<platform::CueSheet> sheet = EmbeddedCueSheet(path, error);
    if (!sheet)
        return std::nullopt;
    std::string problem;
    // Opened once, however many FILE entries there are, since all of them share these facts.
    const auto source = OpenPcmSource(path, problem);
    if (!source) {
        error
            = path + ": the file cannot be played" + (problem.empty() ? std::string() : " (" + problem + ")");
        return std::nullopt;
    }
    // Every FILE of an embedded sheet is the file that carries it, whatever name it was given.
    const std::vector<FileFacts> files(
        sheet->files.size(), FileFacts {path, source->LengthFrames(), source->Format().nSamplesPerSec});
    // The sound file's path stands in for the sheet's name, both in messages and as `sheetPath`.
    return Lay(*sheet, path, files, error);
}
