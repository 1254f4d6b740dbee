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

std::string Hex32(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

} // namespace

std::string ImportLog::TrackLine(const TrackResult& track)
{
    char head[48];
    std::snprintf(head, sizeof head, "track %02d  sectors %u", track.number, track.sectors);
    std::string line = head;
    if (track.status == TrackResult::Status::Data)
        return line + "  data";
    line += "  crc32 ";
    line += track.Written() ? Hex32(track.crc32) : std::string(8, '-');
    if (track.verification)
        line += "  " + cdimport::ArFields(*track.verification);
    line += "  ";
    line += StatusWord(track.status);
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
    for (const std::string& line : header.verification)
        text += line + "\n";
    int counts[6] = {};
    for (const TrackResult& track : tracks) {
        text += TrackLine(track) + "\n";
        ++counts[static_cast<int>(track.status)];
    }
    char totals[192];
    std::snprintf(totals, sizeof totals,
        "total  tracks %zu  ok %d  suspicious %d  read-error %d  write-error %d  stopped %d  data %d\n",
        tracks.size(), counts[0], counts[5], counts[1], counts[2], counts[3], counts[4]);
    text += totals;
    if (!header.verification.empty()) {
        std::vector<std::pair<int, TrackVerification>> verified;
        for (const TrackResult& track : tracks) {
            if (track.status != TrackResult::Status::Data)
                verified.emplace_back(track.number, track.verification.value_or(TrackVerification {}));
        }
        for (const std::string& line : cdimport::ArSummaryLines(verified))
            text += line + "\n";
    }
    for (const std::string& line : header.summary)
        text += line + "\n";
    return text;
}

bool ImportLog::Write(const std::string& folder, const Header& header, std::span<const TrackResult> tracks)
{
    return WriteTextFile(folder + "/" + kFileName, Text(header, tracks));
}

std::string ImportLog::Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
    return text;
}
