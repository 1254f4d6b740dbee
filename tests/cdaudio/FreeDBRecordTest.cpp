// Reading database entries into the title rows.
#include "cdaudio/FreeDBRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using cdaudio::ParseFreeDBRecord;
using cdaudio::TitleRows;
using namespace std::string_literals;

// (row, index) -> text; every other cell of the rows is expected empty.
using Cells = std::map<std::pair<std::size_t, std::size_t>, std::string>;

// Short row names keep the case table readable. Within a row, index 0 belongs to the disc and
// index n to its nth track.
constexpr std::size_t T = cdaudio::kTitleRow;
constexpr std::size_t P = cdaudio::kPerformerRow;
constexpr std::size_t S = cdaudio::kSongwriterRow;
constexpr std::size_t C = cdaudio::kComposerRow;
constexpr std::size_t G = cdaudio::kGenreRow;

// Wraps the lines in a status line and the closing dot, and ends each with CRLF. A case about a
// missing line end or another status line therefore has to spell out its reply by hand.
std::string Reply(std::initializer_list<std::string> lines)
{
    std::string text = "210 rock 08025603 CD database entry follows (until terminating `.')\r\n";
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text + ".\r\n";
}

// Walks all the cells the parser returned, so a value stored in the wrong place fails as well as a
// missing one. An expected cell must lie inside the rows, because one outside is never looked up.
void ExpectRows(const TitleRows& rows, std::size_t trackCount, const Cells& cells)
{
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The extra entry is the disc's own. A wrong size leaves this function before the cells
        // are compared.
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
    std::string reply;
    // Passed to the parser as the size of the disc; it need not match the number of TTITLE lines
    // in the reply.
    std::size_t trackCount;
    Cells cells;
};

// Fixes how each key is stored. TTITLEn goes to index n + 1, so TTITLE3 lands at 4 and TTITLE-1
// would hit the disc's entry at 0 if it were not refused.
TEST(FreeDBRecord, Table)
{
    // Repeated keys follow different rules: the last TTITLE stands, even an empty one, while
    // DTITLE and DGENRE keep the first. DTITLE is split at the first " / " with its spaces, so "A
    // / B / C" gives performer "A" and title "B / C", and a bare slash splits nothing. With one
    // track, TTITLE1 would need index 2 and is dropped. In the last case the s suffix keeps the
    // zero byte and the "z" after it, which a plain literal would cut off, and the title bytes are
    // not valid UTF-8, so a conversion would show.
    const RecordCase cases[] = {
        {"performer and title", Reply({"DISCID=08025603", "DTITLE=Performer / Title", "DGENRE=Rock"}), 0,
            {{{P, 0}, "Performer"}, {{T, 0}, "Title"}, {{G, 0}, "Rock"}}},
        {"second separator stays in the title", Reply({"DISCID=08025603", "DTITLE=A / B / C"}), 0,
            {{{P, 0}, "A"}, {{T, 0}, "B / C"}}},
        {"no separator", Reply({"DISCID=08025603", "DTITLE=Only A Title/Not Split"}), 0,
            {{{T, 0}, "Only A Title/Not Split"}}},
        {"empty DTITLE", Reply({"DISCID=08025603", "DTITLE="}), 1, {}},
        {"three tracks in order",
            Reply({"DISCID=08025603", "DTITLE=P / D", "DGENRE=Jazz", "TTITLE0=One", "TTITLE1=Two",
                "TTITLE2=Three"}),
            3,
            {{{P, 0}, "P"}, {{T, 0}, "D"}, {{G, 0}, "Jazz"}, {{T, 1}, "One"}, {{T, 2}, "Two"},
                {{T, 3}, "Three"}}},
        {"without DGENRE the titles follow DTITLE",
            Reply({"DISCID=08025603", "DTITLE=D", "TTITLE0=One", "TTITLE1=Two"}), 2,
            {{{T, 0}, "D"}, {{T, 1}, "One"}, {{T, 2}, "Two"}}},
        {"out of order and repeated: the last value stands",
            Reply({"DISCID=08025603", "DTITLE=D", "TTITLE3=first", "TTITLE1=B", "TTITLE3=second"}), 4,
            {{{T, 0}, "D"}, {{T, 2}, "B"}, {{T, 4}, "second"}}},
        {"empty TTITLE replaces an earlier value",
            Reply({"DISCID=08025603", "DTITLE=D", "TTITLE0=x", "TTITLE0="}), 1, {{{T, 0}, "D"}}},
        {"long title split over lines keeps the last line",
            Reply({"DISCID=08025603", "DTITLE=D", "TTITLE0=A very long ", "TTITLE0=title"}), 1,
            {{{T, 0}, "D"}, {{T, 1}, "title"}}},
        {"DTITLE and DGENRE keep their first line",
            Reply({"DISCID=08025603", "DTITLE=P / D", "DTITLE=more", "DGENRE=G1", "DGENRE=G2"}), 0,
            {{{P, 0}, "P"}, {{T, 0}, "D"}, {{G, 0}, "G1"}}},
        {"EXTT fills songwriter and composer; an empty one stores nothing",
            Reply({"DISCID=08025603", "DTITLE=D", "TTITLE0=a", "TTITLE1=b", "EXTD=disc notes",
                "EXTT0=", "EXTT1=notes"}),
            2, {{{T, 0}, "D"}, {{T, 1}, "a"}, {{T, 2}, "b"}, {{S, 2}, "notes"}, {{C, 2}, "notes"}}},
        {"indexes beyond the disc are ignored",
            Reply({"DISCID=08025603", "DTITLE=D", "TTITLE0=a", "TTITLE1=b", "TTITLE99=c", "EXTT1=x",
                "EXTT5=y"}),
            1, {{{T, 0}, "D"}, {{T, 1}, "a"}}},
        {"a negative index never reaches the disc's own entry",
            Reply({"DISCID=08025603", "DTITLE=D", "TTITLE-1=x", "EXTT-1=y"}), 1, {{{T, 0}, "D"}}},
        {"keys are found inside other lines", "DISCID=1\r\nxDTITLE=D\r\n# TTITLE0=a\r\n", 1,
            {{{T, 0}, "D"}, {{T, 1}, "a"}}},
        {"status line is not judged", "401 whatever\r\nDISCID=08025603\r\nDTITLE=D\r\n", 0, {{{T, 0}, "D"}}},
        {"TTITLE without a line end is not taken", "DISCID=1\r\nDTITLE=D\r\nTTITLE0=a", 1, {{{T, 0}, "D"}}},
        {"bytes kept as received",
            Reply({"DISCID=08025603", "DTITLE=\xE6\x9D\xB1 / \x93\x8C\x8B\x9E", "TTITLE0=\0z"s}), 1,
            {{{P, 0}, "\xE6\x9D\xB1"}, {{T, 0}, "\x93\x8C\x8B\x9E"}, {{T, 1}, "\0z"s}}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = ParseFreeDBRecord(c.reply, c.trackCount);
        // Must come before the dereference below; a failure ends the test, and the cases after it
        // do not run.
        ASSERT_TRUE(rows.has_value());
        ExpectRows(*rows, c.trackCount, c.cells);
    }
}

// An entry counts only when both DISCID and DTITLE are present and each has its line end. This is
// stricter than for TTITLE, where a missing line end loses just that title and the parse still
// succeeds.
TEST(FreeDBRecord, RepliesWithoutAnEntryFail)
{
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
        SCOPED_TRACE(reply);
        // Failure is an empty optional, not a set of blank rows, so a caller can tell it from an
        // entry without titles.
        EXPECT_FALSE(ParseFreeDBRecord(reply, 3).has_value());
    }
}

} // namespace
