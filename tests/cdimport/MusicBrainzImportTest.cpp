// Imports named by the music database: a disc of a set found by its id, the choice among releases,
// the fuzzy match, a disc it does not know, and servers that are busy, stall or answer junk. Its
// test server is a second one, so that the CDDB server stays as it is.
#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "cdaudio/CDDAFile.h"
#include "cdimport/CdImportJob.h"
#include "cdimport/ImportFormat.h"
#include "shell/MainFrame.h"
#include "shell/TolvaneApp.h"
#include "tests/cdimport/ImportFixture.h"
#include "tests/encode/FlacReader.h"

namespace importtest {
namespace {

namespace fs = std::filesystem;
using discmaker::DiscSpec;

// Writes release replies and covers as files into folders that a local server hands out, then runs
// whole imports against that server through the main window. Results are read back from the album
// folder, the log, the recorded dialogs and the requests the server noted. The fixture starts the
// server before the application, and profile values have to be set before the application starts,
// while replies and covers can still be added between imports. The base fixture's CDDB server
// stands behind this one as the next service to ask.
constexpr const char* kRelease = "11111111-2222-3333-4444-555555555555";
constexpr const char* kOtherRelease = "11111111-2222-3333-4444-666666666666";

// A release of `media` CDs of two tracks each, in the database's JSON; `discIdAt` (from 1) lists
// `discId` in its discs, 0 none.
std::string ReleaseJson(const std::string& id, const std::string& title, const std::string& script, int media,
    int discIdAt, const std::string& discId)
{
    // The arguments go into the JSON unescaped, so a title must hold no quote or backslash. The
    // two credits and the join phrase make the album artist "Band feat. Singer".
    std::string json = R"({"id":")" + id + R"(","title":")" + title
        + R"(","date":"2003-04-05","country":"JP","barcode":"4988000000017",)"
          R"("text-representation":{"script":")"
        + script
        + R"("},"artist-credit":[{"name":"Band","joinphrase":" feat. ","artist":{"id":"art-1"}},)"
          R"({"name":"Singer","artist":{"id":"art-2"}}],)"
          R"("label-info":[{"catalog-number":"CAT-2","label":{"name":"Label"}}],)"
          R"("release-group":{"id":"group-1","first-release-date":"2001"},"media":[)";
    // Positions count from 1, so a discIdAt of 0 equals none of them and every medium gets an
    // empty list of discs.
    for (int m = 1; m <= media; ++m) {
        const std::string n = std::to_string(m);
        // Track 1 has no credit of its own and takes the release's; track 2 is credited to Guest.
        // Medium 2 of "Album" gets the title "Album 2-1" and the ISRC JPAB03000002, whose 12
        // characters hold only while the medium's number has one digit.
        json += std::string(m > 1 ? "," : "") + R"({"position":)" + n + R"(,"format":"CD","discs":[)"
            + (m == discIdAt ? R"({"id":")" + discId + R"("})" : std::string()) + R"(],"tracks":[)"
            + R"({"id":"track-)" + n + R"(-1","title":")" + title + R"( )" + n
            + R"(-1","recording":{"id":"rec-)" + n + R"(-1","isrcs":["JPAB0300000)" + n + R"("]}},)"
            + R"({"id":"track-)" + n
            + R"(-2","title":"Duet","artist-credit":[{"name":"Guest","artist":{"id":"art-3"}}],)"
            + R"("recording":{"id":"rec-)" + n + R"(-2"}}]})";
    }
    return json + "]}";
}

// Keeps the releases in the order given, which lets a test tell the application's own sorting from
// the server's order.
std::string Reply(const std::vector<std::string>& releases)
{
    std::string json = R"({"releases":[)";
    for (std::size_t i = 0; i < releases.size(); ++i)
        json += (i > 0 ? "," : "") + releases[i];
    return json + "]}";
}

// A tiny JPEG: start of image, a frame header of 3 x 2 pixels, end of image.
const std::vector<std::uint8_t> kCover {
    0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x02, 0x00, 0x03, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9};

// The base is built before these members, so m_dir is ready for the paths, and m_disc is ready
// when the constructor attaches it.
class MusicBrainzImportTest : public ImportTest {
protected:
    MusicBrainzImportTest()
        : m_mbFolder(fs::path(m_dir.Path()) / "mb")
        , m_coverFolder(fs::path(m_dir.Path()) / "covers")
        , m_mb(fs::path(m_dir.Path()) / "no-cddb")
    {
        // The folders have to exist before a test writes into them, because opening a file stream
        // creates no directory.
        fs::create_directories(m_mbFolder);
        fs::create_directories(m_coverFolder);
        m_mb.ServeMusicBrainz(m_mbFolder);
        m_mb.ServeCoverArt(m_coverFolder);
        EXPECT_TRUE(m_mb.Start());
        m_initialProfile["MusicBrainz/Enabled"] = "true";
        m_initialProfile["MusicBrainz/Contact"] = "test@example.org";
        AttachDisc(m_disc);
    }
    ~MusicBrainzImportTest() override
    {
        // The application goes first. Members of this class are destroyed before those of the
        // base, so without the reset here the application would outlive the server it talks to.
        m_app.reset();
        Pump();
        m_mb.Stop();
    }

    void Write(const fs::path& path, const std::string& text) const
    {
        // Binary mode keeps the bytes of a cover unchanged; a file already there is replaced.
        std::ofstream(path, std::ios::binary) << text;
    }
    void Serve(const std::string& reply) const
    {
        // The reply is filed under the disc's id, so a test that never calls this leaves the disc
        // unknown to the lookup by id.
        Write(m_mbFolder / (MusicBrainzIdOf(m_disc) + ".json"), reply);
    }
    void ServeCover(const std::string& extension, const std::vector<std::uint8_t>& bytes) const
    {
        // Filed under kRelease, whatever release a test's reply names.
        Write(m_coverFolder / (std::string(kRelease) + extension), std::string(bytes.begin(), bytes.end()));
    }
    void StartWithDatabase()
    {
        // One server plays both services, so both addresses are the same.
        StartApp({"--musicbrainz-url", m_mb.Url(""), "--coverart-url", m_mb.Url("")});
    }
    // Imports into a new folder; the album folder inside it.
    std::string Import(const std::string& name, const std::string& album)
    {
        const std::string chosen = MakeFolder(name);
        // The folder is queued before the import starts, since the import asks for it on its way.
        m_picker->answers.push_back({true, chosen});
        // EXPECT and not ASSERT: a fatal assertion can't be used in a function that returns a
        // value.
        EXPECT_TRUE(RunImport());
        EXPECT_EQ(FolderNames(chosen), std::vector<std::string> {album}) << "nothing beside the album folder";
        return chosen + "/" + album;
    }
    std::size_t DatabaseRequests() const
    {
        std::size_t n = 0;
        // Covers are asked of the same server, so the plain number of requests would be too high.
        // The lookup by the table of contents shares this path and is counted too.
        for (const auto& request : m_mb.Requests())
            n += request.target.starts_with("/ws/2/discid/") ? 1 : 0;
        return n;
    }

    const DiscSpec m_disc = ShortDisc(2);
    fs::path m_mbFolder;
    fs::path m_coverFolder;
    cddbserver::CddbServer m_mb;
};

TEST_F(MusicBrainzImportTest, SecondDiscOfASetByItsIdWithEveryTagAndTheCover)
{
    // Two media with the id in the second: the folder and the window title get "(Disc 2)", while
    // the sheets inside keep the plain album name.
    Serve(Reply({ReleaseJson(kRelease, "Album", "Latn", 2, 2, MusicBrainzIdOf(m_disc))}));
    ServeCover(".jpg", kCover);
    m_initialProfile["Import/Format"] = "flac";
    StartWithDatabase();
    const std::string album = Import("set", "Band feat. Singer - Album (Disc 2)");
    EXPECT_EQ(WindowTitle(), "Band feat. Singer - Album (Disc 2)");
    EXPECT_EQ(FolderNames(album),
        (std::vector<std::string> {" 1 Album 2-1.flac", " 2 Guest - Duet.flac",
            "Band feat. Singer - Album.cue", "Band feat. Singer - Album.m3u8", "cover.jpg", "import.log"}));

    using Comments = std::multimap<std::string, std::string>;
    // Tags both files share. TRACKTOTAL counts the tracks of this medium, 2, not the 4 of the set;
    // DATE is the release's and ORIGINALDATE the release group's. Equal keys keep their order in a
    // multimap, so art-1 has to come before art-2.
    const Comments common {{"ALBUM", "Album"}, {"ALBUMARTIST", "Band feat. Singer"}, {"TRACKTOTAL", "2"},
        {"DISCNUMBER", "2"}, {"DISCTOTAL", "2"}, {"DATE", "2003-04-05"}, {"ORIGINALDATE", "2001"},
        {"BARCODE", "4988000000017"}, {"LABEL", "Label"}, {"CATALOGNUMBER", "CAT-2"},
        {"RELEASECOUNTRY", "JP"}, {"MUSICBRAINZ_ALBUMID", kRelease},
        {"MUSICBRAINZ_RELEASEGROUPID", "group-1"}, {"MUSICBRAINZ_DISCID", MusicBrainzIdOf(m_disc)},
        {"MUSICBRAINZ_ALBUMARTISTID", "art-1"}, {"MUSICBRAINZ_ALBUMARTISTID", "art-2"}};
    // MUSICBRAINZ_TRACKID holds the recording's id and MUSICBRAINZ_RELEASETRACKID the track's.
    // Track 2 has no ISRC in the reply, so none may appear among its tags.
    const std::vector<Comments> own {
        {{"TITLE", "Album 2-1"}, {"ARTIST", "Band feat. Singer"}, {"TRACKNUMBER", "1"},
            {"ISRC", "JPAB03000002"}, {"MUSICBRAINZ_TRACKID", "rec-2-1"},
            {"MUSICBRAINZ_RELEASETRACKID", "track-2-1"}, {"MUSICBRAINZ_ARTISTID", "art-1"},
            {"MUSICBRAINZ_ARTISTID", "art-2"}},
        {{"TITLE", "Duet"}, {"ARTIST", "Guest"}, {"TRACKNUMBER", "2"}, {"MUSICBRAINZ_TRACKID", "rec-2-2"},
            {"MUSICBRAINZ_RELEASETRACKID", "track-2-2"}, {"MUSICBRAINZ_ARTISTID", "art-3"}},
    };
    // The artist is part of a file name only where it differs from the album's, as for Guest.
    const char* files[] = {" 1 Album 2-1.flac", " 2 Guest - Duet.flac"};
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const auto decoded = test::ReadFlac(album + "/" + files[k]);
        ASSERT_TRUE(decoded);
        Comments expected = common;
        expected.insert(own[k].begin(), own[k].end());
        // Taken from the file itself, so this value is not compared; any other tag that is
        // missing, surplus or different fails the test.
        expected.emplace("CDDB_DISCID", decoded->comments.find("CDDB_DISCID")->second);
        EXPECT_EQ(decoded->comments, expected);
        ASSERT_TRUE(decoded->frontCover);
        EXPECT_EQ(decoded->frontCover->mimeType, "image/jpeg");
        EXPECT_EQ(decoded->frontCover->data, kCover);
        // The sides differ, so width and height swapped would show.
        EXPECT_EQ(decoded->frontCover->width, 3u);
        EXPECT_EQ(decoded->frontCover->height, 2u);
    }
    std::ifstream coverFile(album + "/cover.jpg", std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(coverFile), {}), kCover);

    const std::string log = LogText(album);
    EXPECT_NE(log.find("\nmusicbrainz  " + MusicBrainzIdOf(m_disc) + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\ntitles  musicbrainz  release " + std::string(kRelease) + "\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("\ncover  cover.jpg\n"), std::string::npos) << log;
    std::ifstream cue(album + "/Band feat. Singer - Album.cue");
    const std::string sheet {std::istreambuf_iterator<char>(cue), {}};
    EXPECT_NE(sheet.find("CATALOG 4988000000017\n"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("REM MUSICBRAINZ_DISCID " + MusicBrainzIdOf(m_disc) + "\n"), std::string::npos);
    EXPECT_NE(sheet.find("    ISRC JPAB03000002\n"), std::string::npos) << sheet;

    // Fatal on a mismatch, because the first request is indexed below.
    ASSERT_EQ(DatabaseRequests(), 1u) << "found by its id: no fuzzy lookup";
    const auto requests = m_mb.Requests();
    EXPECT_EQ(requests[0].userAgent, "Tolvane/1.0 ( test@example.org )");
    EXPECT_EQ(requests[0].target,
        "/ws/2/discid/" + MusicBrainzIdOf(m_disc)
            + "?inc=recordings+artist-credits+labels+isrcs+release-groups&fmt=json");
    EXPECT_EQ(CddbRequests(), 0u) << "the first service that knows the disc wins";
}

TEST_F(MusicBrainzImportTest, JapaneseReleaseFirstAndSelected)
{
    // The Latin release comes first in the reply, so the list checked below shows that the
    // application moved the Japanese one up.
    Serve(Reply({ReleaseJson(kOtherRelease, "Romaji", "Latn", 1, 1, MusicBrainzIdOf(m_disc)),
        ReleaseJson(kRelease, "日本語", "Jpan", 1, 1, MusicBrainzIdOf(m_disc))}));
    StartWithDatabase();
    // Answer 0 means the first item as shown. Applied to the reply's order it would pick "Romaji",
    // and the folder name would give that away.
    m_dialogs->choiceAnswers.push_back(0);
    Import("jp", "Band feat. Singer - 日本語");
    ASSERT_EQ(m_dialogs->choiceItems.size(), 1u);
    EXPECT_EQ(m_dialogs->choiceItems[0],
        (std::vector<std::string> {"日本語 / Band feat. Singer  2003-04-05  JP  Label CAT-2  4988000000017",
            "Romaji / Band feat. Singer  2003-04-05  JP  Label CAT-2  4988000000017"}));
}

TEST_F(MusicBrainzImportTest, FuzzyMatchByTheTableOfContents)
{
    // Nothing is filed under the disc's id and the release lists no disc, so only the second
    // lookup can find it.
    Write(m_mbFolder / "fuzzy-2.json", Reply({ReleaseJson(kRelease, "Fuzzy", "Latn", 1, 0, "")}));
    StartWithDatabase();
    const std::string album = Import("fuzzy", "Band feat. Singer - Fuzzy");
    ASSERT_EQ(DatabaseRequests(), 2u);
    // The table of contents opens with the first and last track, 1 and 2; the sector positions
    // that follow are left out of the comparison.
    EXPECT_NE(m_mb.Requests()[1].target.find("&toc=1+2+"), std::string::npos) << m_mb.Requests()[1].target;
    EXPECT_NE(m_mb.Requests()[1].target.find("&cdstubs=no"), std::string::npos);
    EXPECT_EQ(m_mb.TooSoonCount(), 0u) << "the second request waited its second";
    EXPECT_EQ(FolderNames(album).front(), " 1 Fuzzy 1-1.wav");
}

TEST_F(MusicBrainzImportTest, UnknownDiscOffersItsSubmissionPageAndTheNextServiceNamesIt)
{
    // The music database gets no reply file at all, so the title can only come from this entry.
    AddEntry(m_disc, "Cddb Artist / Cddb Album", {"a", "b"});
    StartWithDatabase();
    const std::string album = Import("unknown", "Cddb Artist - Cddb Album");
    const std::string status = "MusicBrainz に登録されていないディスクです";
    // Searching backwards from position 0 tries that place alone, so this checks how the text
    // begins.
    EXPECT_EQ(StatusText().rfind(status, 0), 0u) << StatusText();
    const std::string page
        = m_mb.Url("") + "/cdtoc/attach?id=" + MusicBrainzIdOf(m_disc) + "&tracks=2&toc=1+2+";
    // Fatal on a mismatch, because the first action's text is read next.
    ASSERT_EQ(m_dialogs->actions, std::vector<std::string> {"ブラウザで開く"});
    EXPECT_NE(m_dialogs->actionTexts[0].find(page), std::string::npos) << m_dialogs->actionTexts[0];
    EXPECT_NE(LogText(album).find("\nsubmit  " + page), std::string::npos) << LogText(album);
    EXPECT_EQ(DatabaseRequests(), 2u) << "by id, then by the table of contents";
}

struct FaultCase {
    const char* name;
    cddbserver::Fault fault;
    const char* reply; // null: the release the fault stands in front of
    // Lookups expected at the database before the next service is asked.
    std::size_t requests;
};

// GoogleTest finds this through the namespace of FaultCase; without it a failing case would be
// printed as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

// Takes the parameter interface alone, since the fixture already brings testing::Test and
// TestWithParam would add it a second time.
class MusicBrainzFaultTest : public MusicBrainzImportTest, public testing::WithParamInterface<FaultCase> { };

// A database that cannot be used is named on stderr, and the next service names the disc.
TEST_P(MusicBrainzFaultTest, LeavesTheDiscToTheNextService)
{
    const FaultCase& c = GetParam();
    AddEntry(m_disc, "Cddb Artist / Cddb Album", {"a", "b"});
    // With a null reply a good release stands ready, so an import that got past the fault would be
    // named "Band feat. Singer - Album" and fail the check of the folder.
    Serve(c.reply != nullptr
            ? c.reply
            : Reply({ReleaseJson(kRelease, "Album", "Latn", 1, 1, MusicBrainzIdOf(m_disc))}));
    m_mb.SetFault(c.fault);
    StartWithDatabase();
    Import("fault", "Cddb Artist - Cddb Album");
    EXPECT_EQ(DatabaseRequests(), c.requests);
    EXPECT_EQ(std::count(m_dialogs->actions.begin(), m_dialogs->actions.end(), "ブラウザで開く"), 0)
        << "a failure is no unknown disc";
}

// The busy server is asked a second time; an error page or junk ends the matter after one request,
// with no lookup by the table of contents. The names become part of the test names, so they may
// hold no spaces.
INSTANTIATE_TEST_SUITE_P(Answers, MusicBrainzFaultTest,
    testing::Values(FaultCase {"busy", cddbserver::Fault::Busy, nullptr, 2},
        FaultCase {"errorPage", cddbserver::Fault::ErrorPage, nullptr, 1},
        FaultCase {"junk", cddbserver::Fault::None, "<html>not json</html>", 1}),
    [](const testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

TEST_F(MusicBrainzImportTest, StopEndsAStalledLookupAtOnce)
{
    Serve(Reply({ReleaseJson(kRelease, "Album", "Latn", 1, 1, MusicBrainzIdOf(m_disc))}));
    m_mb.SetFault(cddbserver::Fault::Stall);
    StartWithDatabase();
    const std::string chosen = MakeFolder("stalled");
    // Queued although it should stay unused: an import that went on after the stop would write
    // here and be noticed.
    m_picker->answers.push_back({true, chosen});
    // Started directly, because the test has to act while the import is still running.
    Frame().OnCdImport();
    // Waits until the server has the request, so that the stop meets a lookup under way and not
    // one yet to begin.
    while (m_mb.Requests().empty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Frame().m_importJob->RequestStop();
    EXPECT_TRUE(WaitForJob());
    EXPECT_TRUE(FolderNames(chosen).empty()) << "nothing written";
    EXPECT_EQ(m_picker->titles.size(), 0u) << "the import ended before asking for a folder";
}

TEST_F(MusicBrainzImportTest, CoverThatIsNotAnImageOrIsMissingIsNoFailure)
{
    Serve(Reply({ReleaseJson(kRelease, "Album", "Latn", 1, 1, MusicBrainzIdOf(m_disc))}));
    StartWithDatabase();
    const std::string missing = Import("missing", "Band feat. Singer - Album");
    // The first import found no cover at all; the second is offered a page of HTML in its place.
    ServeCover(".txt", {'<', 'h', 't', 'm', 'l', '>'});
    const std::string html = Import("html", "Band feat. Singer - Album");
    for (const std::string& album : {missing, html}) {
        SCOPED_TRACE(album);
        EXPECT_EQ(FolderNames(album).size(), 5u) << "two tracks, the sheets and the log, no cover";
        EXPECT_EQ(LogText(album).find("\ncover  "), std::string::npos);
    }
    EXPECT_EQ(StatusText(), "2 曲を取り込みました");
}

} // namespace
} // namespace importtest
