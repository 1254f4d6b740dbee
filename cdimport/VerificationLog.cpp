/*
 * Turns the results of a track verification into lines of text for the import's log. ArStatus
 * condenses the database's answer and a track's verdict into one word; that word, kept in
 * TrackVerification::status, is what ArFields prints and what ArSummaryLines counts through
 * Accurate and Unreadable. The functions keep no state and return their text to the caller.
 */
#include "cdimport/VerificationLog.h"

#include <cstdio>

#include "cdaudio/DiscId.h"
#include "rip/RipSettings.h"

namespace cdimport {
namespace {

std::string Hex32(std::uint32_t value)
{
    // Eight digits with leading zeros keep the log's columns even: 0x1A2B gives "00001A2B".
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

} // namespace

std::string ArStatus(rip::AccurateRipLookup::Status lookup, const rip::TrackVerdict& verdict)
{
    using Lookup = rip::AccurateRipLookup::Status;
    using Verdict = rip::TrackVerdict::Status;
    // The lookup decides first, and only Found and Unreadable go on to the verdict. A partly
    // readable reply can still confirm a track: Unreadable with an Accurate verdict of confidence
    // 12 gives "accurate:12", while Unreadable with Absent gives "unreadable".
    switch (lookup) {
    case Lookup::NoLookup:
        return "off";
    case Lookup::Unreachable:
        return "unreachable";
    case Lookup::NotInDatabase:
        return "absent";
    case Lookup::Found:
    case Lookup::Unreadable:
        break;
    }
    switch (verdict.status) {
    case Verdict::Accurate:
        return "accurate:" + std::to_string(verdict.confidence);
    case Verdict::Mismatch:
        return "mismatch";
    case Verdict::Absent:
        break;
    }
    // What an unreadable reply lacks says nothing of the database.
    return lookup == Lookup::Unreadable ? "unreadable" : "absent";
}

std::string ArFields(const TrackVerification& track)
{
    std::string fields = "arv1 " + Hex32(track.v1) + "  arv2 " + Hex32(track.v2) + "  ar " + track.status;
    // Tests whether a count is there, not its value: a count of 0 still prints "suspicious 0".
    if (track.suspicious)
        fields += "  suspicious " + std::to_string(*track.suspicious);
    return fields;
}

std::vector<std::string> ArHeaderLines(
    const rip::AccurateRipIds& ids, const std::string& url, std::int32_t offset, rip::ReadMode mode)
{
    return {
        "accuraterip  " + cdaudio::DiscIdText(ids.id1) + "-" + cdaudio::DiscIdText(ids.id2) + "-"
            + cdaudio::DiscIdText(ids.cddb) + "  tracks " + std::to_string(ids.audioTracks),
        "database  " + (url.empty() ? std::string("(none)") : url),
        "read offset  " + rip::OffsetText(offset),
        "mode  " + std::string(rip::ModeName(mode)),
    };
}

std::vector<std::string> ArSummaryLines(const std::vector<std::pair<int, TrackVerification>>& tracks)
{
    int accurate = 0;
    int unreadable = 0;
    // Held back until the loop ends, because the counts that go above the hints are known only
    // then.
    std::vector<std::string> hints;
    for (const auto& [number, track] : tracks) {
        if (track.Accurate())
            ++accurate;
        if (track.Unreadable())
            ++unreadable;
        // Independent of the status: a track with a matching offset gets its hint whatever the
        // counters made of it.
        if (track.matchingOffset) {
            char head[16];
            std::snprintf(head, sizeof head, "track %02d", number);
            hints.push_back(std::string(head) + "  read offset " + rip::OffsetText(*track.matchingOffset)
                + " would match the database");
        }
    }
    std::vector<std::string> lines {
        "accurate  " + std::to_string(accurate) + " of " + std::to_string(tracks.size()) + " tracks"};
    if (unreadable > 0)
        lines.push_back("unreadable  " + std::to_string(unreadable) + " of " + std::to_string(tracks.size())
            + " tracks: the database's reply could not be read");
    lines.insert(lines.end(), hints.begin(), hints.end());
    return lines;
}

std::vector<std::string> SmartReadLines(
    const std::vector<int>& readTwice, const std::vector<int>& readSecurely)
{
    const auto numbers = [](const std::vector<int>& tracks) {
        if (tracks.empty())
            return std::string("none");
        std::string text;
        for (const int number : tracks) {
            char two[16];
            std::snprintf(two, sizeof two, "%02d", number);
            // The separator goes in front of every number but the first: 2 and 5 give "02", then
            // "02 05".
            text += (text.empty() ? "" : " ") + std::string(two);
        }
        return text;
    };
    return {"read twice  " + numbers(readTwice), "read securely  " + numbers(readSecurely)};
}

} // namespace cdimport
