// Real-world shaped records and CD-Text, from the bytes a server or a disc sends to the rows, the
// window title and the names the import writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/CdTextDecoder.h"
#include "cdaudio/CddbRecord.h"
#include "cdimport/ImportTexts.h"
#include "cdimport/SanitizeFileName.h"
#include "platform/cdrom/CdTextPacks.h"

namespace {

// What the import makes of track 1 and the disc.
struct Names {
    std::string row; // column 0 after the lookup
    std::string file; // the WAV file written
    std::string folder; // the disc's folder
    std::string window; // the window title
    // Compares all four names, so one EXPECT_EQ per case covers the row, the file, the folder and
    // the window title.
    bool operator==(const Names&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints the four names when a comparison
// fails, instead of the object's bytes.
void PrintTo(const Names& n, std::ostream* os)
{
    *os << "{" << n.row << " | " << n.file << " | " << n.folder << " | " << n.window << "}";
}

// Puts decoded titles into a player without a drive and derives the names from it. Only the file
// and the folder go through SanitizeFileName; the row and the window title keep their characters.
// A track title "A/B" thus gives the row " 1 A/B" but the file " 1 A／B.wav".
Names NamesOf(std::vector<std::vector<std::string>> titles)
{
    cdaudio::CDDAFile player(nullptr);
    player.m_titles = std::move(titles);
    std::string file = cdimport::WavFileName(1, cdimport::TrackTitle(player, 1));
    SanitizeFileName(file);
    // The folder starts as the window title and differs from it only by the sanitising: a quoted
    // "Choral" gets full-width quotes here and keeps plain ones in the window.
    std::string folder = cdimport::WindowTitle(player);
    SanitizeFileName(folder);
    return {cdimport::NumberedTitle(1, cdimport::RowTitle(player, 1)), file, folder,
        cdimport::WindowTitle(player)};
}

// Wraps record lines as a server's whole reply: the 210 status line, two comment lines, the given
// lines each ended by CR LF, and the single dot that ends the reply.
std::string Entry(std::initializer_list<std::string> lines)
{
    std::string text
        = "210 misc a40ec50b CD database entry follows (until terminating `.')\r\n# xmcd\r\n#\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text + ".\r\n";
}

struct RecordCase {
    const char* name;
    // The protocol level the reply's bytes are decoded for: the level 5 cases hold Latin-1 or code
    // page 932 bytes, the level 6 cases UTF-8.
    int level;
    std::string reply;
    Names names;
};

// Each reply goes through parsing, decoding and naming in turn. Repeated keys are joined with
// nothing between them: "Op. 1" followed by "25" must read "Op. 125". In a track title, " / "
// becomes " - " in the row but a full-width slash in the file name, while a slash without spaces,
// as in 表/示, stays in the row.
TEST(TitleNames, CddbRecordsThroughToTheFileName)
{
    const RecordCase cases[] = {
        {"continuation lines", 6,
            Entry({"DISCID=a40ec50b", "DTITLE=The Very Long Band Name / Symphony No. 9 in D minor, Op. 1",
                "DTITLE=25 \"Choral\"", "TTITLE0=I. Allegro ma non troppo, un poco ", "TTITLE0=maestoso"}),
            {" 1 I. Allegro ma non troppo, un poco maestoso",
                " 1 I. Allegro ma non troppo, un poco maestoso.wav",
                "The Very Long Band Name - Symphony No. 9 in D minor, Op. 125 ”Choral”",
                "The Very Long Band Name - Symphony No. 9 in D minor, Op. 125 \"Choral\""}},
        {"escapes and comments", 6,
            Entry({"DISCID=a40ec50b", "# DTITLE=not this", "DTITLE=Duo / Live\\nat Home",
                "TTITLE0=Left\\tRight \\\\ Back"}),
            {" 1 Left Right \\ Back", " 1 Left Right ＼ Back.wav", "Duo - Live at Home",
                "Duo - Live at Home"}},
        {"no performer in DTITLE", 6, Entry({"DISCID=a40ec50b", "DTITLE=Greatest Hits", "TTITLE0=One"}),
            {" 1 One", " 1 One.wav", "Greatest Hits - Greatest Hits", "Greatest Hits - Greatest Hits"}},
        {"Latin-1 at level 5", 5,
            Entry({"DISCID=a40ec50b", "DTITLE=Bj\xF6rk / Homog\xE9nic", "TTITLE0=J\xF3ga"}),
            {" 1 Jóga", " 1 Jóga.wav", "Björk - Homogénic", "Björk - Homogénic"}},
        {"code page 932 bytes at level 5", 5,
            Entry({"DISCID=a40ec50b", "DTITLE=\x8D\xB2\x93\xA1 / \x83\x5C\x83\x69\x83\x5E",
                "TTITLE0=\x95\x5C/\x8E\xA6"}),
            {" 1 表/示", " 1 表／示.wav", "佐藤 - ソナタ", "佐藤 - ソナタ"}},
        {"code page 932 mojibake at level 6", 6,
            Entry({"DISCID=a40ec50b",
                "DTITLE=\xC2\x8D\xC2\xB2\xE2\x80\x9C\xC2\xA1 / \xC6\x92\\\xC6\x92i\xC6\x92^",
                "TTITLE0=\xC2\x95\\\xC5\xBD\xC2\xA6"}),
            {" 1 表示", " 1 表示.wav", "佐藤 - ソナタ", "佐藤 - ソナタ"}},
        {"various artists", 6,
            Entry({"DISCID=a40ec50b", "DTITLE=Various / Summer Hits", "TTITLE0=The Band / Song: Remix"}),
            {" 1 The Band - Song: Remix", " 1 The Band ／ Song： Remix.wav", "Various - Summer Hits",
                "Various - Summer Hits"}},
        {"control characters from the server", 6,
            Entry({"DISCID=a40ec50b", "DTITLE=P / D", std::string("TTITLE0=Bad\x1B[2J\x7F Title", 22)}),
            {" 1 Bad[2J Title", " 1 Bad[2J Title.wav", "P - D", "P - D"}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto entry = cdaudio::ParseCddbRecord(c.reply, 2);
        ASSERT_TRUE(entry.has_value());
        // Parsing has worked on the raw bytes; the level comes in only here. At level 5 the pair
        // 83 5C must still come out as ソ, although its second byte is a backslash.
        cdaudio::DecodeCddbEntry(*entry, c.level);
        EXPECT_EQ(NamesOf(entry->titles), c.names);
    }
}

// Builds one language block. Element 0 of both lists belongs to the disc and element n to track n,
// so titles must not be empty: the last track is the size less one, 2 for three titles.
platform::CdTextBlock Block(std::uint8_t language, std::uint8_t code, std::vector<std::string> titles,
    std::vector<std::string> performers)
{
    platform::CdTextBlock block;
    block.language = language;
    block.characterCode = code;
    // Derived from the character code, so a case cannot give a block whose two fields disagree.
    block.doubleByte = code == platform::kCdTextCharsetMsJis;
    block.firstTrack = 1;
    block.lastTrack = static_cast<std::uint8_t>(titles.size() - 1);
    block.texts[0] = std::move(titles);
    block.texts[1] = std::move(performers);
    return block;
}

struct CdTextCase {
    const char* name;
    std::vector<platform::CdTextBlock> blocks;
    Names names;
    // Checked apart from the names, which cover only the disc and track 1, because track 2 is
    // where the TAB cases show.
    std::string track2; // the title of track 2
};

// Encodes the blocks to a reply and decodes it again. With English and German blocks the English
// one, which comes first, is used; a Japanese block is taken over the English one before it. A
// title of one TAB, or two in a double-byte block, repeats the title before it, so track 2 becomes
// "Rêve" or "曲:1".
TEST(TitleNames, CdTextThroughToTheFileName)
{
    const CdTextCase cases[] = {
        {"ISO-8859-1, with a German block after it",
            {Block(0x09, 0x00, {"Caf\xE9 Tunes", "R\xEAve", "\t"}, {"Ensemble", "", ""}),
                Block(0x08, 0x00, {"Kaffee", "Traum", "Zwei"}, {"Gruppe", "", ""})},
            {" 1 Rêve", " 1 Rêve.wav", "Ensemble - Café Tunes", "Ensemble - Café Tunes"}, "Rêve"},
        {"ASCII", {Block(0x09, 0x01, {"Plain", "A/B", "C"}, {"Band", "", ""})},
            {" 1 A/B", " 1 A／B.wav", "Band - Plain", "Band - Plain"}, "C"},
        {"MS-JIS in the Japanese block, two TABs",
            {Block(0x09, 0x00, {"English", "One", "Two"}, {"Band", "", ""}),
                Block(0x69, 0x80, {"\x83\x5C\x83\x69\x83\x5E", "\x8B\xC8:1", "\t\t"},
                    {"\x8D\xB2\x93\xA1", "", ""})},
            {" 1 曲:1", " 1 曲：1.wav", "佐藤 - ソナタ", "佐藤 - ソナタ"}, "曲:1"},
    };
    for (const CdTextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = platform::CdTextReply(platform::BuildCdTextPacks(c.blocks));
        const auto titles = cdaudio::DecodeCdText(reply, 2);
        EXPECT_EQ(NamesOf(titles), c.names);
        // The first index picks the titles, the second the track, with 0 for the disc.
        EXPECT_EQ(titles[0][2], c.track2);
    }
}

} // namespace
