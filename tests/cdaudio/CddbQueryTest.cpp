// Reading query replies, naming matches, and the URLs of the query and read commands.
#include "cdaudio/CddbQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cdaudio::CddbSettings;
using cdaudio::ParseQueryReply;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

// The reply is a std::string because one case holds a zero byte, which a character pointer would
// cut short.
struct ReplyCase {
    const char* name;
    std::string reply;
    Lines matches;
};

TEST(QueryReply, Table)
{
    // A line counts once its line end has arrived: "folk 0802" is cut off and dropped, and so is a
    // 200 match without a line end. For 200 the match stands on the status line itself, after the
    // code and a space; for 210 and 211 it is the lines up to the single dot, kept in server
    // order. The HTML page contains 500 but does not start with a code.
    const ReplyCase cases[] = {
        {"200 one exact match", "200 rock 08025603 Performer / Title\r\n",
            {"rock 08025603 Performer / Title"}},
        {"210 exact matches",
            "210 Found exact matches, list follows (until terminating `.')\r\n"
            "rock 08025603 A / B\r\nmisc 08025603 C / D\r\n.\r\n",
            {"rock 08025603 A / B", "misc 08025603 C / D"}},
        {"211 inexact matches in server order",
            "211 Found inexact matches, list follows (until terminating `.')\r\n"
            "soundtrack 08025603 X\r\nblues 08025604 Y\r\nrock 08025605 Z\r\n.\r\n",
            {"soundtrack 08025603 X", "blues 08025604 Y", "rock 08025605 Z"}},
        {"211 cut off after two lines",
            "211 Found inexact matches\r\nrock 08025603 X\r\njazz 08025603 Y\r\nfolk 0802",
            {"rock 08025603 X", "jazz 08025603 Y"}},
        {"211 without any line end", "211 Found inexact matches", {}},
        {"211 with only the status line end", "211 Found\r\n", {}},
        {"200 without a line end", "200 rock 08025603 Title", {}},
        {"202 no match", "202 No match for disc ID 08025603.\r\n", {}},
        {"403 corrupt entry", "403 Database entry is corrupt.\r\n", {}},
        {"500 syntax error", "500 Command syntax error.\r\n", {}},
        {"HTTP error page", "<html><body>500 Internal Server Error</body></html>\r\n", {}},
        {"empty reply", "", {}},
        {"bare status", "200", {}},
        {"lines ended by LF only", "211 Found\nrock 08025603 X\njazz 08025603 Y\n.\n",
            {"rock 08025603 X", "jazz 08025603 Y"}},
        {"200 ended by LF only", "200 rock 08025603 Title\n", {"rock 08025603 Title"}},
        {"zero byte inside a match", "200 rock 0802\0x T\r\n"s, {"rock 0802\0x T"s}},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseQueryReply(c.reply), c.matches);
    }
}

// The report takes the first line, turns control bytes into question marks and cuts at 160 bytes.
// Escape and BEL become "?", which stops a reply from steering the terminal, while bytes of UTF-8
// text pass unchanged. An empty first line counts as an empty reply even if more follows.
TEST(QueryReply, ReportShowsTheStatusLineSafely)
{
    const std::string longLine(300, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"202 No match for disc ID 08025603.\r\n", "202 No match for disc ID 08025603."},
        {"409 No handshake\nmore", "409 No handshake"},
        {"", "(empty reply)"},
        {"\r\n500 late", "(empty reply)"},
        {"500 \x1b]0;title\x07 \xE6\x97\xA5", "500 ?]0;title? \xE6\x97\xA5"}, // UTF-8 kept
        {longLine, longLine.substr(0, 160)},
    };
    for (const auto& [reply, shown] : cases) {
        EXPECT_EQ(cdaudio::ReplyForReport(reply), shown);
    }
}

// The line must contain two spaces: the category ends at the first and the identifier at the
// second. "rock 08025603" has one and is rejected, while "rock  x" is accepted with an empty
// identifier between its two spaces.
TEST(MatchLine, CategoryAndDiscIdBeforeTheTitle)
{
    struct Case {
        const char* line;
        bool ok;
        const char* category;
        const char* discId;
    };
    const Case cases[] = {
        {"rock 08025603 Performer / Title", true, "rock", "08025603"},
        {"rock 08025603 ", true, "rock", "08025603"},
        {"rock  x", true, "rock", ""},
        {"rock 08025603", false, "", ""},
        {"rock", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto name = cdaudio::SplitMatchLine(c.line);
        // Fatal, so that the result is not dereferenced below when it holds no value.
        ASSERT_EQ(name.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(name->category, c.category);
            EXPECT_EQ(name->discId, c.discId);
        }
    }
}

// The query command arrives already joined by plus signs and goes in unchanged, whereas the read
// command is put together from category and identifier.
TEST(CddbUrls, QueryAndReadCommands)
{
    CddbSettings settings;
    settings.serverUrl = "http://127.0.0.1:8880/~cddb/cddb.cgi";
    EXPECT_EQ(cdaudio::CddbQueryUrl(settings, "query+08025603+3+150+15000+30000+600"),
        "http://127.0.0.1:8880/~cddb/cddb.cgi?cmd=cddb+query+08025603+3+150+15000+30000+600"
        "&hello=Pelloma+Vorplex+tolvane+1.0&proto=6");
    EXPECT_EQ(cdaudio::CddbReadUrl(settings, "rock", "08025603"),
        "http://127.0.0.1:8880/~cddb/cddb.cgi?cmd=cddb+read+rock+08025603"
        "&hello=Pelloma+Vorplex+tolvane+1.0&proto=6");
}

TEST(CddbUrls, ServerTextCannotAlterTheQueryString)
{
    CddbSettings settings;
    settings.serverUrl = "http://h/~cddb/cddb.cgi";
    // Left as they are, the ampersand and equals sign would add a second proto parameter. Encoded
    // as %26 and %3D they stay part of the category word, and the dots and slash of the identifier
    // are encoded as well.
    EXPECT_EQ(cdaudio::CddbReadUrl(settings, "rock&proto=9", "../x y"),
        "http://h/~cddb/cddb.cgi?cmd=cddb+read+rock%26proto%3D9+%2E%2E%2Fx%20y"
        "&hello=Pelloma+Vorplex+tolvane+1.0&proto=6");
    // A plus sign separates command words, so one inside a word has to become %2B. The s suffix
    // keeps the zero byte, which becomes %00.
    EXPECT_EQ(cdaudio::PercentEncodeStrict("a+\xE9\0#"s), "a%2B%E9%00%23");
}

TEST(CddbUrls, ConfiguredHelloIsEncoded)
{
    CddbSettings settings;
    settings.serverUrl = "https://h/~cddb/cddb.cgi";
    settings.helloUser = "jo&e doe";
    settings.helloHost = "mail.example.org";
    settings.protoLevel = 6;
    // The space inside the user name becomes %20, because a plus would split it into two hello
    // words. The dots of the host stay as they are, unlike those in the read command's words.
    EXPECT_EQ(cdaudio::CddbQueryUrl(settings, "query+x"),
        "https://h/~cddb/"
        "cddb.cgi?cmd=cddb+query+x&hello=jo%26e%20doe+mail.example.org+tolvane+1.0&proto=6");
}

} // namespace
