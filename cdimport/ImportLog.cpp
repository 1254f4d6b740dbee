/*
 * Builds the whole text of an import's log in memory and hands it to WriteTextFile in one piece.
 * Text puts down the header's fields, leaving out optional ones that are empty, then a line for
 * each track through TrackLine, the totals, the database's summary when the header has
 * verification lines, and the header's closing lines. The helpers above TrackLine turn a status,
 * an error number or a checksum into words that do not change with the locale.
 */
#include "cdimport/ImportLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "cdimport/VerificationLog.h"
#include "cdimport/WriteTextFile.h"

namespace {

const char* StatusWord(TrackResult::Status status)
{
    switch (status) {
    case TrackResult::Status::Ok:
        return "ok";
    case TrackResult::Status::ReadError:
        return "read-error";
    case TrackResult::Status::WriteError:
        return "write-error";
    case TrackResult::Status::Stopped:
        return "stopped";
    case TrackResult::Status::Data:
        return "data";
    case TrackResult::Status::Suspicious:
        return "suspicious";
    }
    return "?";
}

// The error's symbolic name, the same in every locale: "ENOSPC".
std::string ErrnoName(int error)
{
    // The lookup gives null for a number it does not know; the number itself is then logged, as in
    // "errno 9999".
    if (const char* name = ::strerrorname_np(error))
        return name;
    return "errno " + std::to_string(error);
}

std::string Hex32(std::uint32_t value)
{
    char text[16];
    // Padded to eight digits, so 0x1A2B becomes "00001A2B" and the field keeps its width.
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// What the disc's sub-channel and flags tell of the track.
std::string DiscFields(const TrackResult& track)
{
    std::string fields;
    if (track.gapSectors > 0)
        fields += "  gap " + std::to_string(track.gapSectors);
    if (!track.isrc.empty())
        fields += "  isrc " + track.isrc;
    // The two words exclude each other: a track whose file was de-emphasised is logged as that,
    // even when preEmphasis is set too.
    if (track.deEmphasized)
        fields += "  de-emphasised";
    else if (track.preEmphasis)
        fields += "  pre-emphasis";
    return fields;
}

std::string HiddenFields(const TrackResult& track)
{
    std::string line = "  hidden";
    // The count is optional: a count of 0 is still printed, while a missing one leaves the field
    // out.
    if (track.verification && track.verification->suspicious)
        line += "  suspicious " + std::to_string(*track.verification->suspicious);
    return line;
}

} // namespace

std::string ImportLog::TrackLine(const TrackResult& track)
{
    char head[48];
    // Even an 11-character %d and a 10-digit %u make only 37 characters, so the buffer holds the
    // longest head.
    std::snprintf(head, sizeof head, "track %02d  sectors %u", track.number, track.sectors);
    std::string line = head + DiscFields(track);
    // The line of a data track ends here, with "data" in place of checksum, status and file name.
    if (track.status == TrackResult::Status::Data)
        return line + "  data";
    // This must come before the checksum: a hidden range with a reason in `skipped` has no crc32
    // field, only that reason.
    if (track.Hidden() && !track.skipped.empty())
        return line + "  hidden  " + track.skipped + "  not written";
    line += "  crc32 ";
    // Eight dashes are as wide as Hex32's result, so the fields after it stay aligned.
    line += track.Written() ? Hex32(track.crc32) : std::string(8, '-');
    // Hidden() is asked first, so a hidden range gets no ArFields even when it carries a
    // verification.
    if (track.Hidden())
        line += HiddenFields(track);
    else if (track.verification)
        line += "  " + cdimport::ArFields(*track.verification);
    line += "  ";
    line += StatusWord(track.status);
    if (track.status == TrackResult::Status::WriteError && track.writeErrno != 0)
        line += "  " + ErrnoName(track.writeErrno);
    line += "  \"" + track.fileName + "\"";
    return line;
}

std::string ImportLog::Text(const Header& header, std::span<const TrackResult> tracks)
{
    std::string text;
    text += header.program + "\n";
    text += "date  " + header.date + "\n";
    text += "drive  " + header.drive + "\n";
    text += "disc  " + Hex32(header.discId) + "\n";
    if (!header.musicBrainzDiscId.empty())
        text += "musicbrainz  " + header.musicBrainzDiscId + "\n";
    text += "titles  " + header.titleSource + "\n";
    if (!header.submissionUrl.empty())
        text += "submit  " + header.submissionUrl + "\n";
    if (!header.coverArt.empty())
        text += "cover  " + header.coverArt + "\n";
    if (!header.catalog.empty())
        text += "catalog  " + header.catalog + "\n";
    for (const std::string& line : header.verification)
        text += line + "\n";
    // Indexed by the numeric value of Status. The format call below takes 0 as ok, 1 read-error, 2
    // write-error, 3 stopped, 4 data and 5 suspicious, so a change to the enum's order or length
    // must be carried over to both places.
    int counts[6] = {};
    std::size_t discTracks = 0; // the totals count the disc's tracks, not the hidden range
    for (const TrackResult& track : tracks) {
        text += TrackLine(track) + "\n";
        if (track.Hidden())
            continue;
        ++discTracks;
        ++counts[static_cast<int>(track.status)];
    }
    char totals[192];
    std::snprintf(totals, sizeof totals,
        "total  tracks %zu  ok %d  suspicious %d  read-error %d  write-error %d  stopped %d  data %d\n",
        discTracks, counts[0], counts[5], counts[1], counts[2], counts[3], counts[4]);
    text += totals;
    if (!header.verification.empty()) {
        std::vector<std::pair<int, TrackVerification>> verified;
        for (const TrackResult& track : tracks) {
            // An audio track without a verification is passed on with a default one, so that it
            // still has its place in the summary's list; data tracks and the hidden range are left
            // out.
            if (track.status != TrackResult::Status::Data && !track.Hidden())
                verified.emplace_back(track.number, track.verification.value_or(TrackVerification {}));
        }
        for (const std::string& line : cdimport::ArSummaryLines(verified))
            text += line + "\n";
    }
    for (const std::string& line : header.summary)
        text += line + "\n";
    return text;
}

bool ImportLog::Write(
    const std::string& folder, const Header& header, std::span<const TrackResult> tracks, int* error)
{
    return WriteTextFile(folder + "/" + kFileName, Text(header, tracks), error);
}

std::string ImportLog::Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // Fills the caller's struct, not the C library's shared one, so a call on another thread
    // cannot change it before it is formatted.
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
    return text;
}
