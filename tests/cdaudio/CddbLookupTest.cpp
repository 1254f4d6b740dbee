// The whole CDDB lookup over real HTTP: a generated disc image in the player's drive, the one
// client on the test CDDB server on 127.0.0.1, from the disc identifier to the title table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/CddbClient.h"
#include "cdaudio/CddbSettings.h"
#include "cdaudio/CddbTitleSource.h"
#include "cdaudio/DiscToc.h"
#include "platform/cdrom/DriveTable.h"
#include "tools/cddbserver/CddbServer.h"
#include "tools/cddbserver/ScratchFolder.h"
#include "tools/cddbserver/XmcdEntry.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

using cddbserver::CddbServer;
using cddbserver::XmcdEntry;

// The identifier as the published formula gives it, from the image's own layout: seconds are
// address / 75 on discs this short.
struct ExpectedDisc {
    // Eight lowercase hex digits with leading zeros kept.
    std::string id;
    // The query command with its words joined by plus signs, ready to be found in a request
    // target.
    std::string command;
};

// Works out identifier and query without the player's own code, so an error there cannot hide in
// both sides of a comparison. For starts 150 and 375 with the end at 600, the seconds are 2, 5 and
// 8: the digit sum is 7, the length 6 and the count 2, which gives 07000602 and
// "query+07000602+2+150+375+8". The list of starts must not be empty.
ExpectedDisc Independent(const std::vector<std::uint32_t>& starts, std::uint32_t lastEnd)
{
    int digits = 0;
    std::string command;
    for (const std::uint32_t start : starts) {
        // The decimal digits are summed, not the seconds themselves: a start at 12 seconds adds 1
        // + 2 = 3.
        for (const char c : std::to_string(start / 75)) {
            digits += c - '0';
        }
        command += "+" + std::to_string(start);
    }
    // Both ends are cut to whole seconds before subtracting, since taking the difference in
    // sectors first could round to another second. The remainder by 255 keeps the digit sum within
    // the top byte.
    const unsigned value = static_cast<unsigned>(digits % 255) << 24
        | (lastEnd / 75 - starts.front() / 75) << 8 | static_cast<unsigned>(starts.size());
    // Eight digits and the closing zero.
    char id[9];
    std::snprintf(id, sizeof id, "%08x", value);
    // The last number of the query is the end of the disc counted from address 0, not the playing
    // length in the identifier: 8 against 6 in the example above.
    return {id,
        "query+" + std::string(id) + "+" + std::to_string(starts.size()) + command + "+"
            + std::to_string(lastEnd / 75)};
}

// gtest builds a new fixture for each test, so folders, server and player start fresh. The usual
// path is to write entries into m_database, insert a disc, then query through a client made from
// the player's settings. The drive table lies outside the fixture and has to be reset separately.
class LookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
        platform::ResetDriveTable(false);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_TRUE(m_server.Start());
        cdaudio::CddbSettings settings;
        settings.serverUrl = m_server.Url();
        // The settings go into the player's own fields. Tests later change those fields directly,
        // and CddbSettingsOf reads them back when a client is made.
        cdaudio::ApplyCddbSettings(m_file, settings);
    }
    void TearDown() override { platform::ResetDriveTable(true); }

    // Writes the disc, attaches it as the next drive and opens it.
    void InsertDisc(const discmaker::DiscSpec& disc)
    {
        std::string error;
        // The file name is the same for each disc, so a second disc in one test is written under
        // the first one's name. A failed ASSERT in this helper leaves the helper alone, not the
        // calling test.
        const std::string cue = discmaker::WriteDisc(disc, m_discFolder.Path().string(), "disc", error);
        ASSERT_FALSE(cue.empty()) << error;
        ASSERT_TRUE(platform::AttachImage(cue));
        // The letter is fixed, so a test that inserts another disc first calls
        // ResetDriveTable(false) to make the new image drive D again.
        ASSERT_TRUE(m_file.OpenDrive('D'));
    }

    // A new client on the settings the player holds, asked for the disc in its drive.
    int Query()
    {
        // Replacing the client discards the matches of the previous query. Settings are taken at
        // this moment, so changes to m_file must come before the call.
        m_client.emplace(cdaudio::CddbSettingsOf(m_file), m_file.m_trackCount);
        return m_client->Query(cdaudio::TocOf(m_file));
    }

    // The target of the last query the server saw.
    std::string QueryTarget() const
    {
        const auto requests = m_server.Requests();
        // Searches from the newest request back, because reads may have followed the query.
        // Without a query the result is an empty string.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->target.find("cmd=cddb+query+") != std::string::npos) {
                return it->target;
            }
        }
        return {};
    }

    // Declared before m_server, which takes its path while being constructed. Members are
    // destroyed in reverse order, so the server goes before the folder it serves.
    cddbserver::ScratchFolder m_database {"cddb-db"};
    cddbserver::ScratchFolder m_discFolder {"cddb-disc"};
    CddbServer m_server {m_database.Path()};
    cdaudio::CDDAFile m_file {nullptr};
    // Optional because a client needs the track count, which is known once a disc has been opened.
    // It is empty until Query has run.
    std::optional<cdaudio::CddbClient> m_client;
};

// Follows one entry through each stage: the identifier, the match line, the exact request targets
// and the title table with the year.
TEST_F(LookupTest, FromQueryToTitleTable)
{
    const auto disc = discmaker::AudioDisc({4, 6.5, 3});
    const auto layout = discmaker::ExpectedLayout(disc);
    const ExpectedDisc expected = Independent(layout.trackStart, layout.trackEnd.back());
    XmcdEntry entry;
    entry.discId = expected.id;
    entry.frameOffsets = layout.trackStart;
    entry.discLengthSeconds = layout.trackEnd.back() / 75;
    entry.dtitle = "Performer / Disc";
    entry.dgenre = "Ambient";
    entry.ttitles = {"First", "Second", "Third"};
    // The first text belongs to track 1, so "notes two" is for track 2 and must appear in column 2
    // of the table, column 0 being the disc.
    entry.extts = {"", "notes two"};
    entry.dyear = "1994";
    // The category "newage" differs from the entry's genre "Ambient" on purpose of the genre check
    // below: row 7 must show the genre from the entry and not the category.
    ASSERT_TRUE(cddbserver::WriteEntry(m_database.Path(), "newage", entry));

    InsertDisc(disc);
    EXPECT_EQ(m_file.GetDiscId(), std::stoul(expected.id, nullptr, 16));
    // Opening a disc and looking it up are separate steps. The lookup hands its table back through
    // ReadMatch.
    EXPECT_FALSE(m_file.HasTitles());
    // Fatal, since the lines below use match 0.
    ASSERT_EQ(Query(), 1);
    EXPECT_EQ(m_client->Matches().at(0), "newage " + expected.id + " Performer / Disc");
    // Only the server address was configured, so the hello words and protocol level 6 seen here
    // are the defaults.
    EXPECT_EQ(QueryTarget(),
        "/~cddb/cddb.cgi?cmd=cddb+" + expected.command + "&hello=Pelloma+Vorplex+tolvane+1.0&proto=6");

    const auto read = m_client->ReadMatch(0);
    ASSERT_TRUE(read.has_value());
    const cdaudio::TitleTable& table = read->titles;
    ASSERT_EQ(table.size(), 16u);
    const std::vector<std::string> titles {"Disc", "First", "Second", "Third"};
    // DTITLE is split at " / ": the part after it becomes the disc title in row 0 and the part
    // before it the disc's performer in row 1.
    EXPECT_EQ(table[0], titles);
    EXPECT_EQ(table[1], (std::vector<std::string> {"Performer", "", "", ""}));
    EXPECT_EQ(table[2], (std::vector<std::string> {"", "", "notes two", ""}));
    EXPECT_EQ(table[3], table[2]);
    EXPECT_EQ(table[7][0], "Ambient");
    // The year travels with the entry read, from the same reply.
    EXPECT_EQ(read->year, "1994");
    EXPECT_EQ(m_server.Requests().back().target,
        "/~cddb/cddb.cgi?cmd=cddb+read+newage+" + expected.id + "&hello=Pelloma+Vorplex+tolvane+1.0&proto=6");
}

TEST_F(LookupTest, SeveralMatchesAreTriedInOrder)
{
    const auto disc = discmaker::AudioDisc({3, 3});
    const auto layout = discmaker::ExpectedLayout(disc);
    const std::string id = Independent(layout.trackStart, layout.trackEnd.back()).id;
    // "blues" sorts first and holds a broken entry without DTITLE; "rock" holds a good one.
    ASSERT_TRUE(cddbserver::WriteEntryFile(m_database.Path(), "blues", id, "DISCID=" + id + "\nTTITLE0=x\n"));
    XmcdEntry good;
    good.discId = id;
    good.dtitle = "Band / Album";
    good.ttitles = {"A", "B"};
    ASSERT_TRUE(cddbserver::WriteEntry(m_database.Path(), "rock", good));

    InsertDisc(disc);
    ASSERT_EQ(Query(), 2);
    EXPECT_EQ(m_client->Matches()[0].substr(0, 6), "blues ");
    // The server lists the broken entry as a match, yet reading it gives nothing. That must not
    // keep the next match from being read.
    EXPECT_FALSE(m_client->ReadMatch(0).has_value());
    const auto read = m_client->ReadMatch(1);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->titles[0], (std::vector<std::string> {"Album", "A", "B"}));
    // Two matches have indexes 0 and 1, so index 2 gives no value.
    EXPECT_FALSE(m_client->ReadMatch(2).has_value());
}

TEST_F(LookupTest, DiscIdOfGeneratedImages)
{
    struct Case {
        const char* name;
        discmaker::DiscSpec disc;
        std::size_t audioTracks; // the tracks the identifier covers, from track 1
    };
    // A data track in first place still counts towards the identifier, so this case covers three
    // tracks just like a pure audio disc.
    auto dataFirst = discmaker::AudioDisc({2, 5, 7});
    dataFirst.tracks.front().data = true;
    auto withGaps = discmaker::AudioDisc({3, 4, 5});
    // At 75 sectors a second the pregap lasts two seconds and the index 0 part one, enough to
    // change the whole seconds that enter the digit sum.
    withGaps.tracks[1].pregapSectors = 150;
    withGaps.tracks[2].index0Sectors = 75;
    // Eleven tracks bring starts of two digits, as the first ten alone last 55 seconds, so summing
    // digits and summing seconds give different results. The data session adds a track that the
    // count of 3 leaves out.
    const Case cases[] = {
        {"audio disc", discmaker::AudioDisc({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 11},
        {"data session after the audio", discmaker::WithDataSession(discmaker::AudioDisc({5, 4, 3}), 600), 3},
        {"data track first", dataFirst, 3},
        {"pregap and index 0", withGaps, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ResetDriveTable(false);
        const auto layout = discmaker::ExpectedLayout(c.disc);
        const std::vector<std::uint32_t> starts(
            layout.trackStart.begin(), layout.trackStart.begin() + static_cast<long>(c.audioTracks));
        // The end is that of the last covered track, not of the disc, which matters when a data
        // session follows.
        const ExpectedDisc expected = Independent(starts, layout.trackEnd[c.audioTracks - 1]);
        InsertDisc(c.disc);
        EXPECT_EQ(m_file.GetDiscId(), std::stoul(expected.id, nullptr, 16));
        EXPECT_EQ(Query(), 0); // the database is empty: 202
        // The closing ampersand pins the end of the command; without it an expected length of 66
        // would also match 660.
        EXPECT_NE(QueryTarget().find("cmd=cddb+" + expected.command + "&"), std::string::npos)
            << QueryTarget();
    }
}

// No disc is inserted, so there is nothing to ask about, and the check on connections shows that
// the server was not even contacted.
TEST_F(LookupTest, NoDeviceSendsNothing)
{
    EXPECT_EQ(Query(), 0);
    EXPECT_TRUE(m_client->Matches().empty());
    EXPECT_EQ(m_server.ConnectionCount(), 0u);
}

TEST_F(LookupTest, FailedExchangesFindNothing)
{
    InsertDisc(discmaker::AudioDisc({3, 3}));
    // Kept because the loop overwrites the address in the player.
    const std::string working = m_file.m_serverUrl;
    struct Case {
        const char* name;
        std::string url;
        cddbserver::Fault fault;
        const char* told; // what stderr says the other side answered
    };
    // A plain 202 is reported like the real faults. The ftp address names the running server's own
    // port, so the scheme is what makes that case fail.
    const Case cases[] = {
        {"no entry: 202", working, cddbserver::Fault::None, "the server answered: 202 No match for disc ID"},
        {"error page", working, cddbserver::Fault::ErrorPage, "answered HTTP 500"},
        {"close mid-body", working, cddbserver::Fault::CloseMidBody, "failed: "},
        {"oversized body", working, cddbserver::Fault::HugeBody, "body larger than"},
        {"ftp URL", "ftp://127.0.0.1:" + std::to_string(m_server.Port()) + "/~cddb/cddb.cgi",
            cddbserver::Fault::None, "only http and https"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on each pass, so a fault from the previous case does not carry over to the next.
        m_server.SetFault(c.fault);
        m_file.m_serverUrl = c.url;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Query(), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(m_client->Matches().empty());
        // Every failure says what was asked.
        EXPECT_NE(said.find("cmd=cddb+query+"), std::string::npos) << said;
        EXPECT_NE(said.find(c.told), std::string::npos) << said;
    }
    m_server.SetFault(cddbserver::Fault::None);
    m_server.Stop();
    // The last case left the ftp address behind. With the http address back, the query fails
    // because the server has stopped and not because of the scheme.
    m_file.m_serverUrl = working;
    EXPECT_EQ(Query(), 0); // refused
}

TEST_F(LookupTest, FailedReadsGiveNoEntry)
{
    const auto disc = discmaker::AudioDisc({3, 3});
    const auto layout = discmaker::ExpectedLayout(disc);
    XmcdEntry entry;
    entry.discId = Independent(layout.trackStart, layout.trackEnd.back()).id;
    entry.dtitle = "P / D";
    // More titles than the disc has tracks: the extra ones have no place.
    entry.ttitles = {"one", "two", "three", "four"};
    ASSERT_TRUE(cddbserver::WriteEntry(m_database.Path(), "misc", entry));
    InsertDisc(disc);
    // Made directly instead of through Query, since Read takes a category and an identifier and
    // needs no earlier match list.
    cdaudio::CddbClient client(cdaudio::CddbSettingsOf(m_file), m_file.m_trackCount);
    const auto read = client.Read("misc", entry.discId);
    ASSERT_TRUE(read.has_value());
    // The disc has two tracks, so the row keeps the disc title and two track titles, and "three"
    // and "four" are dropped.
    EXPECT_EQ(read->titles[0], (std::vector<std::string> {"D", "one", "two"}));

    m_file.m_helloUser = "someone";
    m_file.m_helloHost = "box.example";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(client.Read("misc", "00000000")); // 401, no DISCID
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cmd=cddb+read+misc+00000000&hello=…&"), std::string::npos) << said;
    EXPECT_EQ(said.find("someone"), std::string::npos) << said; // the contact address stays private
    EXPECT_NE(said.find("the server answered: 401 misc 00000000 No such CDDB entry."), std::string::npos)
        << said;
    EXPECT_FALSE(client.Read("misc/../x", entry.discId)); // 500 from the server
    m_server.SetFault(cddbserver::Fault::ErrorPage);
    // The same arguments succeeded at the start of the test, so the server's fault is the one
    // thing that can make this fail.
    EXPECT_FALSE(client.Read("misc", entry.discId));
    EXPECT_FALSE(client.ReadMatch(0)); // no query made: no match line
}

// An enhanced CD: the audio session's identifier finds nothing, the one over every track and the
// last lead-out finds the entry, and stderr says so. A single-session disc is asked once.
TEST_F(LookupTest, EnhancedCdIsAlsoLookedUpUnderTheWholeDiscIdentifier)
{
    const auto disc = discmaker::WithDataSession(discmaker::AudioDisc({3, 3}), 600);
    const auto layout = discmaker::ExpectedLayout(disc);
    // Takes the starts of both sessions' tracks and the last session's lead-out. The entry is
    // stored under this identifier alone, so the first lookup, by the audio session, has to miss.
    const std::string wholeId = Independent(layout.trackStart, layout.sessionLeadOut.back()).id;
    XmcdEntry entry;
    entry.discId = wholeId;
    entry.dtitle = "Band / Enhanced";
    entry.ttitles = {"One", "Two", "Video"};
    ASSERT_TRUE(cddbserver::WriteEntry(m_database.Path(), "rock", entry));
    InsertDisc(disc);

    cdaudio::CddbClient client(cdaudio::CddbSettingsOf(m_file), m_file.m_trackCount);
    cdaudio::CddbTitleSource source(client);
    testing::internal::CaptureStderr();
    const auto candidates = source.Lookup(cdaudio::TocOf(m_file));
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].label, "rock: Band / Enhanced");
    EXPECT_NE(said.find(wholeId + " over every track and the last lead-out"), std::string::npos) << said;
    const auto titles = candidates[0].read();
    ASSERT_TRUE(titles.has_value());
    // The data track has a column too, since the player counts three tracks on this disc.
    EXPECT_EQ(titles->titles[0], (std::vector<std::string> {"Enhanced", "One", "Two", "Video"}));

    platform::ResetDriveTable(false);
    const std::size_t before = m_server.Requests().size();
    InsertDisc(discmaker::AudioDisc({3, 3}));
    EXPECT_TRUE(source.Lookup(cdaudio::TocOf(m_file)).empty());
    // One session means both ways of computing the identifier agree, so a second request would
    // repeat the first.
    EXPECT_EQ(m_server.Requests().size(), before + 1);
}

// Labels and titles decoded by the protocol level asked for, from several matches.
TEST_F(LookupTest, CandidatesAreDecodedByTheProtocolLevel)
{
    const auto disc = discmaker::AudioDisc({3});
    const auto layout = discmaker::ExpectedLayout(disc);
    const std::string id = Independent(layout.trackStart, layout.trackEnd.back()).id;
    struct Case {
        const char* name;
        int level;
        std::string dtitle;
        std::string ttitle;
        std::string label;
        std::string title;
    };
    // In the mojibake case each original byte was turned into a character of its own and then into
    // UTF-8: C6 92 is U+0192, byte 83 in code page 1252, and C2 93 is U+0093, byte 93. Undoing
    // that gives 83 5C 83 69 83 5E, "ソナタ" in code page 932. In the last case the entry holds a
    // backslash and a letter; the label shows a space for the line break, while the title gets a
    // real tab.
    const Case cases[] = {
        {"level 6 UTF-8", 6, "Bj\xC3\xB6rk / Homog\xC3\xA9nic", "J\xC3\xB3ga", "misc: Björk / Homogénic",
            "Jóga"},
        {"level 6 code page 932 mojibake", 6,
            "\xC6\x92\\\xC6\x92i\xC6\x92^ / \xC2\x93\xC2\x8C\xC2\x8B\xC2\x9E", "\xC2\x93\xC2\x8C",
            "misc: ソナタ / 東京", "東"},
        {"level 5 Latin-1", 5, "Bj\xF6rk / M\xE9lodie", "\xC9t\xE9", "misc: Björk / Mélodie", "Été"},
        {"level 5 code page 932", 5, "\x83\x5C\x83\x69\x83\x5E / \x93\x8C\x8B\x9E", "\x93\x8C",
            "misc: ソナタ / 東京", "東"},
        {"escapes shown on one line", 6, "P / Line\\nTwo", "a\\tb", "misc: P / Line Two", "a\tb"},
    };
    InsertDisc(disc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Raw text keeps the bytes exactly as the case gives them. Category and identifier stay
        // the same, so each pass replaces the previous entry.
        ASSERT_TRUE(cddbserver::WriteEntryFile(m_database.Path(), "misc", id,
            "# xmcd\nDISCID=" + id + "\nDTITLE=" + c.dtitle + "\nTTITLE0=" + c.ttitle + "\n"));
        ASSERT_TRUE(cddbserver::WriteEntryFile(
            m_database.Path(), "rock", id, "DISCID=" + id + "\nDTITLE=Other / Entry\nTTITLE0=x\n"));
        // Must precede the client, which is built from the settings held at that moment.
        m_file.m_protoLevel = c.level;
        cdaudio::CddbClient client(cdaudio::CddbSettingsOf(m_file), m_file.m_trackCount);
        // The source is a temporary that is gone after this statement, so a candidate's read must
        // work without it. The client lives until the end of the pass.
        const auto candidates = cdaudio::CddbTitleSource(client).Lookup(cdaudio::TocOf(m_file));
        ASSERT_EQ(candidates.size(), 2u);
        EXPECT_EQ(candidates[0].label, c.label);
        EXPECT_EQ(candidates[1].label, "rock: Other / Entry");
        const auto titles = candidates[0].read();
        ASSERT_TRUE(titles.has_value());
        // Column 1 is the first track; column 0 holds the disc title, which the label has already
        // covered.
        EXPECT_EQ(titles->titles[0][1], c.title);
    }
}

} // namespace
