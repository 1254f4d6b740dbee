// What a CDDB server answers: the test server's replies to query and read commands for a small
// database of single, multiple and missing matches, titles in ASCII, UTF-8 and Shift-JIS.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cdaudio/DiscId.h"
#include "fuzz/seeds/SeedWriters.h"
#include "platform/cdrom/CdSector.h"
#include "tests/support/WavWriter.h"
#include "tools/cddbserver/CddbDatabase.h"
#include "tools/cddbserver/XmcdEntry.h"

namespace {

// The greeting passed along with every command answered here.
constexpr std::string_view kHello = "seed localhost tolvane 0.1";

// A disc as sector addresses: the start of each track and the end of the last one. They are
// absolute addresses, so a track at logical sector 0 starts at 150, after the two-second lead-in.
struct Disc {
    std::vector<std::uint32_t> starts;
    std::uint32_t end = 0;

    std::string Id() const { return cdaudio::DiscIdText(cdaudio::CddbDiscId(starts, end)); }
    // Plus signs in the built command become spaces, so it reaches the database as separate words,
    // like the read commands put together further down.
    std::string QueryCommand() const
    {
        std::string command = "cddb " + cdaudio::CddbQueryCommand(starts, end);
        std::replace(command.begin(), command.end(), '+', ' ');
        return command;
    }
};

const Disc kThreeTracks {{150, 25000, 50000}, 80000};
const Disc kTwoTracks {{150, 40000}, 90000};
const Disc kOneTrack {{150}, 30000};
// FillDatabase stores no entry for this disc, so a query or a read for it finds nothing.
const Disc kUnknown {{150, 9000, 18000, 27000}, 36000};

// Takes the id, offsets and length from the one Disc, so the entry agrees with the commands made
// from the same Disc.
cddbserver::XmcdEntry Entry(const Disc& disc, std::string dtitle, std::vector<std::string> titles)
{
    cddbserver::XmcdEntry entry;
    entry.discId = disc.Id();
    entry.frameOffsets = disc.starts;
    // Whole seconds, rounded down: kThreeTracks ends at 80000, and 80000 / 75 gives 1066.
    entry.discLengthSeconds = disc.end / platform::kCdSectorsPerSecond;
    entry.dtitle = std::move(dtitle);
    entry.ttitles = std::move(titles);
    return entry;
}

// The database: the three-track disc in two categories, the others in one each; a title split
// over two lines, as long titles are.
bool FillDatabase(const std::filesystem::path& root)
{
    auto japanese
        = Entry(kTwoTracks, "\xe3\x83\x88\xe3\x83\xab / \xe7\x9b\xa4", {"\xe6\x9b\xb2 1", "\xe6\x9b\xb2 2"});
    japanese.dyear = "1999";
    japanese.dgenre = "J-Pop";
    japanese.extts = {"note", ""};
    japanese.extd = "disc note";
    // The raw text of an entry file, so the Shift-JIS bytes go to disk as they stand. TTITLE0
    // comes twice, and the two values together make one title.
    const std::string shiftJis = "DISCID=" + kOneTrack.Id() + "\nDTITLE=\x83\x65\x83\x58\x83\x67 / \x94\xd5\n"
        + "TTITLE0=\x83\x67\x83\x89\nTTITLE0=\x83\x62\x83\x4e\nEXTT0=\nPLAYORDER=\n";
    // kThreeTracks goes under both rock and jazz, which gives its query two matches. The chain
    // stops at the first entry that cannot be written.
    return cddbserver::WriteEntry(
               root, "rock", Entry(kThreeTracks, "Tolvane / Seeds", {"One", "Two", "Three"}))
        && cddbserver::WriteEntry(root, "jazz", Entry(kThreeTracks, "Other / Seeds", {"A", "B", "C"}))
        && cddbserver::WriteEntry(root, "misc", japanese)
        && cddbserver::WriteEntryFile(root, "blues", kOneTrack.Id(), shiftJis);
}

template <typename Write> bool WithDatabase(Write write)
{
    // Declared before the database and so destroyed after it: the folder outlasts the object that
    // refers to it. The callback must be done with the database when it returns.
    const test::TempDir scratch;
    const cddbserver::CddbDatabase database(scratch.Path());
    // The entries are written after the database object is made, and the callback runs only if all
    // of them were stored.
    return FillDatabase(scratch.Path()) && write(database);
}

} // namespace

namespace fuzzseeds {

bool WriteCddbQuerySeeds(const std::filesystem::path& folder)
{
    // The last command carries no disc id, offsets or length, which makes it malformed.
    return WithDatabase([&](const cddbserver::CddbDatabase& db) {
        return WriteSeed(folder, "inexact", db.Answer(kThreeTracks.QueryCommand(), kHello))
            && WriteSeed(folder, "exact", db.Answer(kTwoTracks.QueryCommand(), kHello))
            && WriteSeed(folder, "exact-sjis", db.Answer(kOneTrack.QueryCommand(), kHello))
            && WriteSeed(folder, "no-match", db.Answer(kUnknown.QueryCommand(), kHello))
            && WriteSeed(folder, "syntax-error", db.Answer("cddb query", kHello));
    });
}

bool WriteCddbRecordSeeds(const std::filesystem::path& folder)
{
    // The target takes its first byte as the disc's track count.
    auto read = [](const cddbserver::CddbDatabase& db, const Disc& disc, const std::string& category) {
        // Adding a char to a string puts one raw byte in front, not a digit: for kThreeTracks the
        // reply follows a byte of value 3.
        return static_cast<char>(disc.starts.size())
            + db.Answer("cddb read " + category + " " + disc.Id(), kHello);
    };
    return WithDatabase([&](const cddbserver::CddbDatabase& db) {
        return WriteSeed(folder, "rock", read(db, kThreeTracks, "rock"))
            && WriteSeed(folder, "misc-utf8", read(db, kTwoTracks, "misc"))
            && WriteSeed(folder, "blues-sjis", read(db, kOneTrack, "blues"))
            && WriteSeed(folder, "missing", read(db, kUnknown, "rock"));
    });
}

} // namespace fuzzseeds
