// Writes a test disc for trying the CD features without a drive:
//   tolvane-discmaker [options] FOLDER NAME
// then start the player with --cd-image FOLDER/NAME.cue.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/DiscImage.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

// The stream is a parameter because --help prints to standard output, while a wrong command line
// prints to standard error and leaves standard output empty.
void Usage(std::ostream& out)
{
    out << "usage: tolvane-discmaker [options] FOLDER NAME\n"
           "  --tracks S1,S2,...   audio tracks of the given seconds (default 5,4,6)\n"
           "  --format F           binary (default), motorola or wave\n"
           "  --file-per-track     one data file per track\n"
           "  --cd-text K          none (default), cue, latin1 or sjis (double-byte Shift-JIS packs)\n"
           "  --index0 N           N sectors of INDEX 00 before every track but the first\n"
           "  --pregap N           N sectors of PREGAP silence before every track but the first\n"
           "  --postgap N          N sectors of POSTGAP silence after every audio track\n"
           "  --hidden N           N sectors of audio hidden before track 1 (its INDEX 00)\n"
           "  --silent-hidden      those sectors hold digital silence\n"
           "  --pre-emphasis       FLAGS PRE on every audio track\n"
           "  --catalog CODE       a CATALOG line; --isrc gives each track an ISRC of its number\n"
           "  --isrc               ISRC lines: XXTST27000nn for track nn\n"
           "  --data-track         make track 1 a data track\n"
           "  --data-session       add a second session with one data track\n"
           "  --write-replies      also write NAME.toc and NAME.cdtext: the drive's full-TOC and\n"
           "                       CD-Text replies for the image (fuzzing seeds)\n"
           "Writes FOLDER/NAME.cue and its files; prints the sheet's path.\n";
}

// Accepts a decimal number up to 100000 with nothing after it, and leaves value untouched when it
// refuses. An empty text fails because strtoul consumes nothing. "-1" fails too: strtoul wraps it
// to a huge number, which is over the limit.
bool ParseCount(const char* text, std::uint32_t& value)
{
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || v > 100000) {
        return false;
    }
    value = static_cast<std::uint32_t>(v);
    return true;
}

void AddTexts(discmaker::DiscSpec& disc, bool shiftJis)
{
    // テスト盤 / トラック, in Shift-JIS.
    const std::string discTitle = shiftJis ? "\x83\x65\x83\x58\x83\x67\x94\xd5" : "Test Disc";
    // These are raw Shift-JIS bytes, not the UTF-8 of the source, so the Japanese texts suit only
    // CdTextKind::RawShiftJis, whose block is marked with that character code.
    const std::string trackWord = shiftJis ? "\x83\x67\x83\x89\x83\x62\x83\x4e" : "Track";
    disc.discText.title = discTitle;
    disc.discText.performer = "Tolvane";
    for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
        // The space and the digits are plain ASCII, which have the same single bytes in both
        // encodings.
        disc.tracks[i].text.title = trackWord + " " + std::to_string(i + 1);
        disc.tracks[i].text.performer = "Tolvane";
    }
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::cerr << "tolvane-discmaker: cannot write " << path << "\n";
        return false;
    }
    return true;
}

// Loads the finished sheet through the program's own image reader and saves the replies that
// reader gives. It must therefore run after WriteDisc, and a sheet that does not load counts as a
// failure.
bool WriteReplies(const std::string& cue, const std::string& base)
{
    std::string error;
    const auto image = platform::DiscImage::Load(cue, error);
    if (!image) {
        std::cerr << "tolvane-discmaker: " << error << "\n";
        return false;
    }
    // A disc without CD-Text is no error; it just gets no .cdtext file. If the .toc cannot be
    // written, the second file is not tried.
    return WriteBytes(base + ".toc", image->FullToc())
        && (image->CdText().empty() || WriteBytes(base + ".cdtext", image->CdText()));
}

} // namespace

int main(int argc, char** argv)
{
    std::string tracks = "5,4,6";
    std::string format = "binary";
    std::string cdText = "none";
    bool filePerTrack = false;
    bool dataTrack = false;
    bool dataSession = false;
    bool writeReplies = false;
    std::uint32_t index0 = 0;
    std::uint32_t pregap = 0;
    std::uint32_t postgap = 0;
    std::uint32_t hidden = 0;
    bool silentHidden = false;
    bool preEmphasis = false;
    bool isrc = false;
    std::string catalog;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that needs a value but stands last matches none of its branches and ends up at
        // the unknown-or-incomplete message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            Usage(std::cout);
            return 0;
        } else if (arg == "--tracks" && hasValue) {
            tracks = argv[++i];
        } else if (arg == "--format" && hasValue) {
            format = argv[++i];
        } else if (arg == "--cd-text" && hasValue) {
            cdText = argv[++i];
            // NOLINTNEXTLINE(bugprone-branch-clone): each branch has parsed its own option's value
        } else if (arg == "--index0" && hasValue && ParseCount(argv[i + 1], index0)) {
            // ParseCount has already read the value in the condition, so it is only skipped here.
            // If it refused the value, the condition is false and the chain runs on to the error
            // branch, which then names the option.
            ++i;
        } else if (arg == "--pregap" && hasValue && ParseCount(argv[i + 1], pregap)) {
            ++i;
        } else if (arg == "--postgap" && hasValue && ParseCount(argv[i + 1], postgap)) {
            ++i;
        } else if (arg == "--hidden" && hasValue && ParseCount(argv[i + 1], hidden)) {
            ++i;
        } else if (arg == "--catalog" && hasValue) {
            catalog = argv[++i];
        } else if (arg == "--silent-hidden") {
            silentHidden = true;
        } else if (arg == "--pre-emphasis") {
            preEmphasis = true;
        } else if (arg == "--isrc") {
            isrc = true;
        } else if (arg == "--file-per-track") {
            filePerTrack = true;
        } else if (arg == "--data-track") {
            dataTrack = true;
        } else if (arg == "--data-session") {
            dataSession = true;
        } else if (arg == "--write-replies") {
            writeReplies = true;
        } else if (arg.starts_with("--")) {
            // Reached by an unknown option as well as by a known one whose value is missing or is
            // not a valid count.
            std::cerr << "tolvane-discmaker: unknown or incomplete option " << arg << "\n";
            Usage(std::cerr);
            return 2;
        } else {
            // Only a double dash marks an option here, so an argument with a single dash, other
            // than -h, counts as FOLDER or NAME.
            positional.emplace_back(arg);
        }
    }
    if (positional.size() != 2) {
        Usage(std::cerr);
        return 2;
    }

    discmaker::DiscSpec disc;
    std::istringstream list(tracks);
    // Splits at the commas. "5,,6" yields an empty item, which is refused below; an empty list
    // yields no item and is caught by the count check after the loop.
    for (std::string item; std::getline(list, item, ',');) {
        char* end = nullptr;
        const double seconds = std::strtod(item.c_str(), &end);
        // The whole item must be a number, so "5s" is refused. The upper limit of 4800 seconds is
        // 80 minutes.
        if (end == item.c_str() || *end != '\0' || seconds <= 0 || seconds > 4800) {
            std::cerr << "tolvane-discmaker: '" << item << "' is not a track length in seconds\n";
            return 2;
        }
        disc.tracks.push_back({});
        // Fractions of a sector are cut off, unlike in AudioDisc, which rounds: 2.5 seconds gives
        // 187 sectors here.
        disc.tracks.back().sectors = static_cast<std::uint32_t>(seconds * platform::kCdSectorsPerSecond);
    }
    // A CD numbers its tracks up to 99, so 98 leaves room for the one --data-session adds.
    if (disc.tracks.empty() || disc.tracks.size() > 98) {
        std::cerr << "tolvane-discmaker: give 1 to 98 tracks\n";
        return 2;
    }
    for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
        // Track 1 is left out because sectors before it are the hidden audio, which has its own
        // option and is set after the loop.
        disc.tracks[i].index0Sectors = i == 0 ? 0 : index0;
        disc.tracks[i].pregapSectors = i == 0 ? 0 : pregap;
        disc.tracks[i].postgapSectors = postgap;
        disc.tracks[i].preEmphasis = preEmphasis;
        if (isrc) {
            char code[32];
            std::snprintf(code, sizeof code, "XXTST27000%02zu", i + 1);
            disc.tracks[i].isrc = code;
        }
    }
    // Must follow the loop, which sets track 1's count to zero.
    disc.tracks[0].index0Sectors = hidden;
    disc.tracks[0].silentIndex0 = silentHidden;
    disc.catalog = catalog;
    if (dataTrack) {
        disc.tracks[0].data = true;
        // The loop gave every track the postgap, but the option promises it for audio tracks only.
        disc.tracks[0].postgapSectors = 0;
    }
    if (dataSession) {
        // Added after the loop, so the data track gets no ISRC, gaps or flags, and before
        // AddTexts, so it does get a title.
        disc = discmaker::WithDataSession(disc);
    }

    if (format == "binary") {
        disc.format = discmaker::FileFormat::Binary;
    } else if (format == "motorola") {
        disc.format = discmaker::FileFormat::Motorola;
    } else if (format == "wave") {
        disc.format = discmaker::FileFormat::Wave;
    } else {
        std::cerr << "tolvane-discmaker: unknown format '" << format << "'\n";
        return 2;
    }
    disc.filePerTrack = filePerTrack;

    if (cdText == "cue") {
        disc.cdText = discmaker::CdTextKind::CueText;
    } else if (cdText == "latin1") {
        disc.cdText = discmaker::CdTextKind::RawLatin1;
    } else if (cdText == "sjis") {
        disc.cdText = discmaker::CdTextKind::RawShiftJis;
    } else if (cdText != "none") {
        std::cerr << "tolvane-discmaker: unknown CD-Text kind '" << cdText << "'\n";
        return 2;
    }
    // Runs once the list of tracks is final and the kind is known, since the kind decides the
    // encoding of the texts.
    if (disc.cdText != discmaker::CdTextKind::None) {
        AddTexts(disc, disc.cdText == discmaker::CdTextKind::RawShiftJis);
    }

    std::error_code ec;
    // The error code is not looked at: if the folder cannot be made, WriteDisc fails on its first
    // file and names it.
    std::filesystem::create_directories(positional[0], ec);
    std::string error;
    const std::string cue = discmaker::WriteDisc(disc, positional[0], positional[1], error);
    if (cue.empty()) {
        std::cerr << "tolvane-discmaker: " << error << "\n";
        return 1;
    }
    // The base is the path of the sheet without its extension, so the replies land beside it.
    if (writeReplies && !WriteReplies(cue, positional[0] + "/" + positional[1])) {
        return 1;
    }
    // Standard output carries nothing but the path, and only after everything has been written, so
    // a script can capture it. The exit code is 2 for a wrong command line and 1 when writing or
    // loading fails.
    std::cout << cue << "\n";
    return 0;
}
