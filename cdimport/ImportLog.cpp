#include "cdimport/ImportLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/mmio/MmioFile.h"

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
    text += "titles  " + header.titleSource + "\n";
    int counts[5] = {};
    for (const TrackResult& track : tracks) {
        text += TrackLine(track) + "\n";
        ++counts[static_cast<int>(track.status)];
    }
    char totals[160];
    std::snprintf(totals, sizeof totals,
        "total  tracks %zu  ok %d  read-error %d  write-error %d  stopped %d  data %d\n", tracks.size(),
        counts[0], counts[1], counts[2], counts[3], counts[4]);
    return text + totals;
}

bool ImportLog::Write(const std::string& folder, const Header& header, std::span<const TrackResult> tracks)
{
    const std::string path = folder + "/" + kFileName;
    const std::string temporary = path + ".part";
    const std::string text = Text(header, tracks);
    auto file = platform::MmioFile::Open(temporary, platform::MmioFile::Mode::CreateWrite);
    if (!file)
        return false;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const bool written = file->Write(bytes) == static_cast<std::int64_t>(bytes.size());
    const bool closed = file->Close();
    file.reset();
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        if (written && closed)
            std::fprintf(stderr, "tolvane: cd import: renaming %s to %s failed: %s\n", temporary.c_str(),
                path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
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
