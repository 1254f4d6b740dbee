// Reading database entries into the title rows.
#include "cdaudio/CddbRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using cdaudio::ParseCddbRecord;
using cdaudio::TitleTable;
using namespace std::string_literals;

// (row, index) -> text; every other cell of the rows is expected empty.
using Cells = std::map<std::pair<std::size_t, std::size_t>, std::string>;

// Feeds whole database replies to ParseCddbRecord and compares the full title table that comes
// back, empty cells included. Each case gives the reply, the number of tracks on the disc and the
// cells that should hold text; Reply wraps the record lines as a server sends them, and ExpectRows
// takes each cell not listed as empty. In a row, index 0 belongs to the disc and index n to track
// n, so TTITLE0 is expected at {T, 1}. A second test passes replies that must give no entry at
// all.
constexpr std::size_t T = cdaudio::kTitleRow;
constexpr std::size_t P = cdaudio::kPerformerRow;
constexpr std::size_t S = cdaudio::kSongwriterRow;
constexpr std::size_t C = cdaudio::kComposerRow;
constexpr std::size_t G = cdaudio::kGenreRow;

// Puts a 210 status line before the given lines, ends each with CR LF and closes with the line
// holding a single dot. Cases about line ends, a missing dot or another status write their text by
// hand. The lines are std::string, so a NUL byte inside one survives.
std::string Reply(std::initializer_list<std::string> lines)
{
    std::string text = "210 rock 08025603 CD database entry follows (until terminating `.')\r\n";
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text + ".\r\n";
}

// An ASSERT here leaves this helper and not the calling test, so the remaining cases still run
// after a row of the wrong size.
void ExpectRows(const TitleTable& rows, std::size_t trackCount, const Cells& cells)
{
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The inner loop visits the cells a row has. Without this check a row that is too short
        // would pass, its expected cells never looked at.
        ASSERT_EQ(rows[r].size(), trackCount + 1) << "row " << r;
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            const auto it = cells.find({r, i});
            EXPECT_EQ(rows[r][i], it == cells.end() ? std::string() : it->second)
                << "row " << r << " index " << i;
        }
    }
}

struct RecordCase {
    const char* name;
    // A std::string and not a C string, because one case carries a NUL byte in a title.
    std::string reply;
    // Handed to the parser as the disc's own track count; it need not match the reply. One case
    // has a single track but lines up to TTITLE99, and each row must still have two cells.
    std::size_t trackCount;
    Cells cells;
};

TEST(CddbRecord, Table)
{
    // Lines with the same key are joined first, then split and decoded. "DTITLE=A performer with a
    // long na" and "DTITLE=me / The title" give the performer "A performer with a long name", and
    // a backslash ending one line forms an escape with the "n" that starts the next. The separator
    // is a slash with a blank on each side and the first one counts: "A / B / C" gives "A" and "B
    // / C", while "Only A Title/Not Split" stays whole. Track titles keep their separator even
    // when the part before it is also stored as the track's performer.
    const RecordCase cases[] = {
        {"performer and title", Reply({"DISCID=08025603", "DTITLE=Performer / Title", "DGENRE=Rock"}), 0,
            {{{P, 0}, "Performer"}, {{T, 0}, "Title"}, {{G, 0}, "Rock"}}},
        {"second separator stays in the title", Reply({"DISCID=08025603", "DTITLE=A / B / C"}), 0,
            {{{P, 0}, "A"}, {{T, 0}, "B / C"}}},
        {"without a separator the text names performer and title",
            Reply({"DISCID=08025603", "DTITLE=Only A Title/Not Split"}), 0,
            {{{P, 0}, "Only A Title/Not Split"}, {{T, 0}, "Only A Title/Not Split"}}},
        {"empty DTITLE", Reply({"DISCID=08025603", "DTITLE="}), 1, {}},
        {"three tracks in order",
            Reply({"DISCID=08025603", "DTITLE=P / D", "DGENRE=Jazz", "TTITLE0=One", "TTITLE1=Two",
                "TTITLE2=Three"}),
            3,
            {{{P, 0}, "P"}, {{T, 0}, "D"}, {{G, 0}, "Jazz"}, {{T, 1}, "One"}, {{T, 2}, "Two"},
                {{T, 3}, "Three"}}},
        {"continuation lines are joined in order",
            Reply({"DISCID=08025603", "DTITLE=A performer with a long na", "DTITLE=me / The title",
                "DGENRE=Progressive ", "DGENRE=Rock", "TTITLE0=A very long ", "TTITLE1=B", "TTITLE0=title",
                "EXTT0=notes ", "EXTT0=go on"}),
            2,
            {{{P, 0}, "A performer with a long name"}, {{T, 0}, "The title"}, {{G, 0}, "Progressive Rock"},
                {{T, 1}, "A very long title"}, {{T, 2}, "B"}, {{S, 1}, "notes go on"},
                {{C, 1}, "notes go on"}}},
        {"EXTT fills songwriter and composer; an empty one stores nothing",
            Reply({"DISCID=08025603", "DTITLE=D", "TTITLE0=a", "TTITLE1=b", "EXTD=disc notes", "EXTD= more",
                "DYEAR=19", "DYEAR=99", "EXTT0=", "EXTT1=notes"}),
            2,
            {{{P, 0}, "D"}, {{T, 0}, "D"}, {{T, 1}, "a"}, {{T, 2}, "b"}, {{S, 2}, "notes"},
                {{C, 2}, "notes"}}},
        {"escapes are decoded, also across lines",
            Reply({"DISCID=08025603", "DTITLE=P / Line\\nTwo", "TTITLE0=Tab\\there \\\\ back\\slash",
                "TTITLE1=split \\", "TTITLE1=nescape"}),
            2,
            {{{P, 0}, "P"}, {{T, 0}, "Line\nTwo"}, {{T, 1}, "Tab\there \\ back\\slash"},
                {{T, 2}, "split \nescape"}}},
        {"comments and keys inside other lines are not read",
            "DISCID=1\r\nDTITLE=D\r\nxDTITLE=X\r\n# TTITLE0=a\r\n#DTITLE=Y\r\n", 1,
            {{{P, 0}, "D"}, {{T, 0}, "D"}}},
        {"bare LF line ends", "210 rock 08025603\nDISCID=08025603\nDTITLE=P / D\nTTITLE0=a\n.\n", 1,
            {{{P, 0}, "P"}, {{T, 0}, "D"}, {{T, 1}, "a"}}},
        {"a disc of various artists gives tracks their performers",
            Reply({"DISCID=08025603", "DTITLE=Various / Hits", "TTITLE0=Artist A / Song",
                "TTITLE1=No artist here", "TTITLE2=B / C / D"}),
            3,
            {{{P, 0}, "Various"}, {{T, 0}, "Hits"}, {{P, 1}, "Artist A"}, {{T, 1}, "Artist A / Song"},
                {{T, 2}, "No artist here"}, {{P, 3}, "B"}, {{T, 3}, "B / C / D"}}},
        {"Various in any case", Reply({"DISCID=08025603", "DTITLE=VARIOUS / Hits", "TTITLE0=A / S"}), 1,
            {{{P, 0}, "VARIOUS"}, {{T, 0}, "Hits"}, {{P, 1}, "A"}, {{T, 1}, "A / S"}}},
        {"one artist's disc keeps a separator in a track title",
            Reply({"DISCID=08025603", "DTITLE=Band / Live", "TTITLE0=Intro / Outro"}), 1,
            {{{P, 0}, "Band"}, {{T, 0}, "Live"}, {{T, 1}, "Intro / Outro"}}},
        {"indexes beyond the disc are ignored",
            Reply({"DISCID=08025603", "DTITLE=D", "TTITLE0=a", "TTITLE1=b", "TTITLE99=c", "EXTT1=x",
                "EXTT5=y"}),
            1, {{{P, 0}, "D"}, {{T, 0}, "D"}, {{T, 1}, "a"}}},
        {"malformed indexes are not tracks",
            Reply({"DISCID=08025603", "DTITLE=D", "TTITLE-1=x", "EXTT-1=y", "TTITLE=z", "TTITLE0x=w"}), 1,
            {{{P, 0}, "D"}, {{T, 0}, "D"}}},
        {"status line is not judged", "401 whatever\r\nDISCID=08025603\r\nDTITLE=D\r\n", 0,
            {{{P, 0}, "D"}, {{T, 0}, "D"}}},
        {"a last line without a line end is not taken", "DISCID=1\r\nDTITLE=D\r\nTTITLE0=a", 1,
            {{{P, 0}, "D"}, {{T, 0}, "D"}}},
        {"character sets are left as received",
            Reply({"DISCID=08025603", "DTITLE=\xE6\x9D\xB1 / \x93\x8C\x8B\x9E", "TTITLE0=\0z"s}), 1,
            {{{P, 0}, "\xE6\x9D\xB1"}, {{T, 0}, "\x93\x8C\x8B\x9E"}, {{T, 1}, "\0z"s}}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = ParseCddbRecord(c.reply, c.trackCount);
        // Has to be an ASSERT, since the next line dereferences the entry.
        ASSERT_TRUE(entry.has_value());
        ExpectRows(entry->titles, c.trackCount, c.cells);
    }
}

// An entry needs both DISCID and DTITLE, each on a finished line. The presence of the key decides,
// not its text: the table above accepts an empty DTITLE.
TEST(CddbRecord, RepliesWithoutAnEntryFail)
{
    // The two replies without a final line end hold the same keys in opposite order, so that each
    // key in turn is the unfinished one while the other is complete.
    const std::string cases[] = {
        "401 rock 08025603 No such CDDB entry.\r\n",
        "<html><body><h1>Internal Server Error</h1></body></html>\r\n",
        Reply({"DTITLE=P / D", "TTITLE0=a"}), // no DISCID
        Reply({"DISCID=08025603", "TTITLE0=a"}), // no DTITLE
        "DISCID=08025603\r\nDTITLE=P / D", // DTITLE without a line end
        "DTITLE=P / D\r\nDISCID=08025603", // DISCID without a line end
        "",
    };
    for (const std::string& reply : cases) {
        // These cases have no names, so a failure is labelled with the reply itself.
        SCOPED_TRACE(reply);
        EXPECT_FALSE(ParseCddbRecord(reply, 3).has_value());
    }
}

} // namespace
