/*
 * Reads a CUE sheet into a CueSheet and stops at the first problem, with an error that names the
 * sheet and, once the text is decoded, the line. Parse decodes the bytes, cuts them into lines,
 * has SplitWords break each line into words and hands these to Parser, whose TakeLine picks a
 * handler by the first word. Parser fills the sheet it was given and remembers the current track,
 * session, file time and last index, since a line is judged by those before it. Finish has to run
 * after the last line, because a missing TRACK or INDEX 01 may show only there.
 */
#include "platform/cdrom/CueSheet.h"

#include <cctype>
#include <charconv>

#include "platform/cdrom/CdSector.h"
#include "platform/path/Path.h"

namespace platform {
namespace {

constexpr int kMaxTrack = 99;
constexpr int kMaxSession = 99;

// Control nibble bits a FLAGS line may set.
constexpr std::uint8_t kFlagPreEmphasis = 0x1;
constexpr std::uint8_t kFlagCopyPermitted = 0x2;
constexpr std::uint8_t kFlagFourChannel = 0x8;

// What the mode word of a TRACK line means: whether the track is audio, and how many bytes each of
// its sectors takes in the file.
struct TrackMode {
    std::string_view name;
    bool audio;
    std::uint32_t sectorSize;
};

constexpr TrackMode kTrackModes[] = {
    {"AUDIO", true, kCdSectorBytes},
    {"MODE1/2048", false, 2048},
    {"MODE1/2352", false, kCdSectorBytes},
    {"MODE2/2336", false, 2336},
    {"MODE2/2352", false, kCdSectorBytes},
    {"CDI/2336", false, 2336},
    {"CDI/2352", false, kCdSectorBytes},
};

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // The lengths are compared first, so that a word which merely begins with the other does not
    // match.
    return a.size() == b.size() && StrCmpNI(a, b, a.size()) == 0;
}

// Splits a line into words; a double-quoted word may hold spaces and ends at the next quote.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& problem)
{
    std::size_t i = 0;
    while (i < line.size()) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        // A quote opens a quoted text only at the start of a word: ab"c d" gives the two words
        // ab"c and d". An empty pair of quotes gives an empty word, which still counts when the
        // handlers check the number of words.
        if (c == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                problem = "a quoted text is not closed";
                return false;
            }
            words.emplace_back(line.substr(i + 1, close - i - 1));
            // No space is needed after the closing quote. What follows directly becomes a word of
            // its own.
            i = close + 1;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') {
            ++end;
        }
        words.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

// The whole word has to be a number in the range. from_chars takes no leading blank or plus sign
// and reports overflow, and the test of `end` refuses trailing characters such as the "a" of
// "12a".
std::optional<int> ParseNumber(std::string_view word, int low, int high)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// mm:ss:ff, as frames.
std::optional<std::uint32_t> ParseTime(std::string_view word)
{
    const std::size_t c1 = word.find(':');
    // Without a first colon, c2 becomes npos as well, so one test covers both. A third colon ends
    // up in the frame part, where ParseNumber refuses it.
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : word.find(':', c1 + 1);
    if (c2 == std::string_view::npos) {
        return std::nullopt;
    }
    // Even 9999 minutes come to about 45 million frames, which fits the 32-bit result.
    const auto m = ParseNumber(word.substr(0, c1), 0, 9999);
    const auto s = ParseNumber(word.substr(c1 + 1, c2 - c1 - 1), 0, 59);
    const auto f = ParseNumber(word.substr(c2 + 1), 0, 74);
    if (!m || !s || !f) {
        return std::nullopt;
    }
    // 02:03:04 is 2 * 4500 + 3 * 75 + 4 = 9229 frames.
    return static_cast<std::uint32_t>(*m) * kCdSectorsPerMinute
        + static_cast<std::uint32_t>(*s) * kCdSectorsPerSecond + static_cast<std::uint32_t>(*f);
}

// Serves both the commands of their own and the words after REM, so the two forms share one list
// of names. Empty means the word is no text field.
std::optional<CueSheet::TextField> TextFieldOf(std::string_view command)
{
    constexpr std::pair<std::string_view, CueSheet::TextField> kFields[] = {
        {"TITLE", CueSheet::Title},
        {"PERFORMER", CueSheet::Performer},
        {"SONGWRITER", CueSheet::Songwriter},
        {"COMPOSER", CueSheet::Composer},
        {"ARRANGER", CueSheet::Arranger},
        {"MESSAGE", CueSheet::Message},
    };
    for (const auto& [name, field] : kFields) {
        if (EqualsNoCase(command, name)) {
            return field;
        }
    }
    return std::nullopt;
}

// Holds the state between lines. It writes straight into the caller's sheet, which therefore has
// to outlive it and is left partly filled when a line fails.
class Parser {
public:
    Parser(CueSheet& sheet, CueSheet::Purpose purpose)
        : m_sheet(sheet)
        , m_purpose(purpose)
    {
    }

    // Takes one line; false with problem set when it is malformed.
    bool TakeLine(const std::vector<std::string>& words, int line, std::string& problem);
    bool Finish(std::string& problem, int& line);

private:
    bool TakeFile(const std::vector<std::string>& words, int line, std::string& problem);
    bool TakeTrack(const std::vector<std::string>& words, int line, std::string& problem);
    bool TakeIndex(const std::vector<std::string>& words, std::string& problem);
    bool TakeGap(const std::vector<std::string>& words, bool before, std::string& problem);
    bool TakeRem(const std::vector<std::string>& words, std::string& problem);
    bool TakeFlags(const std::vector<std::string>& words, std::string& problem);
    bool TakeText(CueSheet::TextField field, const std::vector<std::string>& words, std::size_t first,
        std::string& problem);
    bool CloseTrack(std::string& problem);

    CueSheet& m_sheet;
    CueSheet::Purpose m_purpose;
    // Null until the first TRACK, which is how text fields tell the disc from a track. It points
    // into m_sheet.tracks, whose elements may move when one is added, so TakeTrack sets it anew
    // after each addition.
    CueSheet::Track* m_track = nullptr;
    // The session given to the tracks to come. REM SESSION changes it, and tracks already taken
    // keep theirs.
    int m_session = 1;
    // The last index number of the current track, -1 before its first INDEX. CloseTrack, the order
    // check and TakeGap all rest on it.
    int m_lastIndex = -1;
    std::uint32_t m_fileTime = 0; // the latest index position in the current file
    // Starts as true so that the first FILE, which has none before it, passes the check in
    // TakeFile.
    bool m_fileHasTrack = true;
    int m_fileLine = 0;
};

// Needs at least one word; Parse skips empty lines before calling. Each path that returns false
// also sets `problem`, and Parse relies on that, as it looks at the text and not at the result.
bool Parser::TakeLine(const std::vector<std::string>& words, int line, std::string& problem)
{
    const std::string& command = words[0];
    if (EqualsNoCase(command, "REM")) {
        return TakeRem(words, problem);
    }
    if (EqualsNoCase(command, "FILE")) {
        return TakeFile(words, line, problem);
    }
    if (EqualsNoCase(command, "TRACK")) {
        return TakeTrack(words, line, problem);
    }
    if (EqualsNoCase(command, "INDEX")) {
        return TakeIndex(words, problem);
    }
    if (EqualsNoCase(command, "PREGAP")) {
        return TakeGap(words, true, problem);
    }
    if (EqualsNoCase(command, "POSTGAP")) {
        return TakeGap(words, false, problem);
    }
    if (EqualsNoCase(command, "FLAGS")) {
        return TakeFlags(words, problem);
    }
    if (const auto field = TextFieldOf(command)) {
        return TakeText(*field, words, 1, problem);
    }
    if (EqualsNoCase(command, "CDTEXTFILE")) {
        if (words.size() != 2 || m_track != nullptr) {
            problem = "CDTEXTFILE takes one file name and belongs before the first TRACK";
            return false;
        }
        m_sheet.cdTextFile = words[1];
        m_sheet.cdTextFileLine = line;
        return true;
    }
    if (EqualsNoCase(command, "CATALOG") || EqualsNoCase(command, "ISRC")) {
        if (words.size() != 2) {
            problem = command + " takes one code";
            return false;
        }
        // Kept as written: an album's tags name them, and an image's drive answers with them (the
        // reader judges them as a drive's answer). An ISRC before any TRACK belongs to none.
        if (EqualsNoCase(command, "CATALOG"))
            m_sheet.catalog = words[1];
        else if (m_track != nullptr)
            m_track->isrc = words[1];
        return true;
    }
    problem = "unknown command '" + command + "'";
    return false;
}

bool Parser::TakeFile(const std::vector<std::string>& words, int line, std::string& problem)
{
    if (words.size() != 3) {
        problem = "FILE takes a file name and a type";
        return false;
    }
    // Catches two FILE lines with no TRACK between them. For the last FILE of the sheet, Finish
    // makes the same check.
    if (!m_fileHasTrack) {
        problem = "the FILE before this one has no TRACK";
        return false;
    }
    CueSheet::File file;
    file.name = words[1];
    file.line = line;
    if (EqualsNoCase(words[2], "BINARY")) {
        file.type = CueSheet::FileType::Binary;
    } else if (EqualsNoCase(words[2], "MOTOROLA")) {
        file.type = CueSheet::FileType::Motorola;
    } else if (EqualsNoCase(words[2], "WAVE")) {
        file.type = CueSheet::FileType::Wave;
    } else if (m_purpose == CueSheet::Purpose::Album) {
        // An album's sheet may name any other type, and the word itself is not kept. For other
        // purposes such a word is an error.
        file.type = CueSheet::FileType::Audio;
    } else {
        problem = "unsupported file type '" + words[2] + "' (BINARY, MOTOROLA or WAVE)";
        return false;
    }
    if (file.name.empty()) {
        problem = "FILE has an empty name";
        return false;
    }
    m_sheet.files.push_back(std::move(file));
    m_fileHasTrack = false;
    m_fileLine = line;
    // Times count from the start of their file, so the order check of TakeIndex begins again at
    // zero.
    m_fileTime = 0;
    return true;
}

bool Parser::TakeTrack(const std::vector<std::string>& words, int line, std::string& problem)
{
    if (words.size() != 3) {
        problem = "TRACK takes a number and a mode";
        return false;
    }
    if (m_sheet.files.empty()) {
        problem = "TRACK before any FILE";
        return false;
    }
    // The track before has to be complete first, as its last index is forgotten further down. A
    // missing INDEX 01 is thus reported at this TRACK line.
    if (m_track != nullptr && !CloseTrack(problem)) {
        return false;
    }
    const auto number = ParseNumber(words[1], 1, kMaxTrack);
    if (!number) {
        problem = "track number '" + words[1] + "' is not 1 to 99";
        return false;
    }
    // The first track may have any number from 1 to 99, but the later ones go up by one: after 5
    // comes 6.
    if (!m_sheet.tracks.empty() && *number != m_sheet.tracks.back().number + 1) {
        problem
            = "track " + words[1] + " does not follow track " + std::to_string(m_sheet.tracks.back().number);
        return false;
    }
    // TakeRem lets the session go up by one per line, so two REM SESSION lines in a row can pass
    // over a session. With the last track in session 1 and m_session at 3, session 2 is reported
    // as empty.
    if (!m_sheet.tracks.empty() && m_session > m_sheet.tracks.back().session + 1) {
        problem = "session " + std::to_string(m_session - 1) + " has no track";
        return false;
    }
    const TrackMode* mode = nullptr;
    for (const auto& candidate : kTrackModes) {
        if (EqualsNoCase(words[2], candidate.name)) {
            mode = &candidate;
        }
    }
    if (mode == nullptr) {
        problem = "unsupported track mode '" + words[2] + "'";
        return false;
    }
    if (!mode->audio
        && (m_sheet.files.back().type == CueSheet::FileType::Wave
            || m_sheet.files.back().type == CueSheet::FileType::Audio)) {
        problem = m_sheet.files.back().type == CueSheet::FileType::Wave
            ? "a data track cannot live in a WAVE file"
            : "a data track cannot live in a sound file";
        return false;
    }
    CueSheet::Track track;
    track.number = *number;
    track.audio = mode->audio;
    track.sectorSize = mode->sectorSize;
    // A track belongs to the latest FILE, kept as an index into `files` and not as a pointer,
    // because that list still grows.
    track.file = static_cast<int>(m_sheet.files.size()) - 1;
    track.session = m_session;
    track.line = line;
    m_sheet.tracks.push_back(std::move(track));
    m_track = &m_sheet.tracks.back();
    m_fileHasTrack = true;
    m_lastIndex = -1;
    return true;
}

bool Parser::TakeIndex(const std::vector<std::string>& words, std::string& problem)
{
    if (words.size() != 3) {
        problem = "INDEX takes a number and a time";
        return false;
    }
    if (m_track == nullptr) {
        problem = "INDEX before any TRACK";
        return false;
    }
    const auto number = ParseNumber(words[1], 0, 99);
    const auto time = ParseTime(words[2]);
    if (!number) {
        problem = "index number '" + words[1] + "' is not 0 to 99";
        return false;
    }
    if (!time) {
        problem = "time '" + words[2] + "' is not mm:ss:ff";
        return false;
    }
    // A track starts with INDEX 00 or 01. After 00 only 01 may follow, and after that the numbers
    // must rise, though they may leave gaps: 01, 03 passes, while 00, 02 and 01, 01 do not.
    if (*number <= m_lastIndex || (*number > 1 && m_lastIndex < 1) || (*number == 1 && m_lastIndex > 0)) {
        problem = "INDEX " + words[1] + " is out of order";
        return false;
    }
    // The time runs on across the tracks of a file, so a track cannot start before the last index
    // of the one ahead of it. Equal times are accepted.
    if (*time < m_fileTime) {
        problem = "INDEX " + words[1] + " lies before an earlier index of the same file";
        return false;
    }
    // Higher indexes are checked like the others and move m_fileTime on, but their times are not
    // stored.
    if (*number == 0) {
        m_track->index0 = *time;
    } else if (*number == 1) {
        m_track->index1 = *time;
    }
    m_lastIndex = *number;
    m_fileTime = *time;
    return true;
}

bool Parser::TakeGap(const std::vector<std::string>& words, bool before, std::string& problem)
{
    const char* name = before ? "PREGAP" : "POSTGAP";
    if (words.size() != 2) {
        problem = std::string(name) + " takes one time";
        return false;
    }
    if (m_track == nullptr) {
        problem = std::string(name) + " before any TRACK";
        return false;
    }
    // m_lastIndex below zero means no INDEX yet, which PREGAP requires and POSTGAP forbids.
    if (before != (m_lastIndex < 0)) {
        problem = before ? "PREGAP belongs before the track's INDEX lines"
                         : "POSTGAP belongs after the track's INDEX lines";
        return false;
    }
    const auto time = ParseTime(words[1]);
    if (!time) {
        problem = "time '" + words[1] + "' is not mm:ss:ff";
        return false;
    }
    (before ? m_track->pregap : m_track->postgap) = *time;
    return true;
}

bool Parser::TakeRem(const std::vector<std::string>& words, std::string& problem)
{
    // A bare REM is an empty remark, not an error.
    if (words.size() < 2) {
        return true;
    }
    if (EqualsNoCase(words[1], "SESSION")) {
        const auto session = words.size() == 3 ? ParseNumber(words[2], 1, kMaxSession) : std::nullopt;
        if (!session) {
            problem = "REM SESSION takes a session number from 1 to 99";
            return false;
        }
        const bool first = m_sheet.tracks.empty() && (m_track == nullptr);
        // Before the first track the only session allowed is 1. Later the number may repeat or go
        // up by one: in session 1, both 1 and 2 pass and 3 is refused.
        if ((first && *session != 1) || (!first && *session != m_session && *session != m_session + 1)) {
            problem = "session " + words[2] + " does not follow session " + std::to_string(m_session);
            return false;
        }
        m_session = *session; // applies to the tracks that follow
        return true;
    }
    // Some writers carry the fields that have no CUE command of their own as remarks.
    if (const auto field = TextFieldOf(words[1]); field
        && (*field == CueSheet::Composer || *field == CueSheet::Arranger || *field == CueSheet::Message)) {
        // The text is the third word here, after REM and the field's name, hence the 2.
        return TakeText(*field, words, 2, problem);
    }
    // Only remarks of exactly a key and one value, ahead of the first TRACK, are kept: REM genre
    // Rock becomes GENRE with Rock. The value keeps its case, and a repeated key adds another
    // entry.
    if (words.size() == 3 && m_track == nullptr) {
        std::string key = words[1];
        // toupper is undefined for negative values, which bytes of UTF-8 letters can be as plain
        // char, hence the cast to unsigned.
        for (char& c : key)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        m_sheet.remarks.emplace_back(std::move(key), words[2]);
    }
    return true; // other remarks (COMMENT, ...) carry nothing the disc needs
}

bool Parser::TakeFlags(const std::vector<std::string>& words, std::string& problem)
{
    if (m_track == nullptr) {
        problem = "FLAGS before any TRACK";
        return false;
    }
    // Bits are added and never cleared, so several FLAGS lines of a track combine. A line without
    // any flag changes nothing.
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (EqualsNoCase(words[i], "DCP")) {
            m_track->flags |= kFlagCopyPermitted;
        } else if (EqualsNoCase(words[i], "PRE")) {
            m_track->flags |= kFlagPreEmphasis;
        } else if (EqualsNoCase(words[i], "4CH")) {
            // SCMS is accepted without setting a bit; any word that is none of the four is an
            // error.
            m_track->flags |= kFlagFourChannel;
        } else if (!EqualsNoCase(words[i], "SCMS")) {
            problem = "unknown flag '" + words[i] + "'";
            return false;
        }
    }
    return true;
}

bool Parser::TakeText(
    CueSheet::TextField field, const std::vector<std::string>& words, std::size_t first, std::string& problem)
{
    // `first` is the place of the text, which has to be the last word: 1 after a command, 2 after
    // REM and a name.
    if (words.size() != first + 1) {
        problem = words[0] + " takes one text (quote it when it holds spaces)";
        return false;
    }
    auto& texts = m_track != nullptr ? m_track->texts : m_sheet.discTexts;
    // A later line for the same field replaces the earlier text.
    texts[field] = words[first];
    return true;
}

bool Parser::CloseTrack(std::string& problem)
{
    // True both for a track without any INDEX and for one that has just INDEX 00, so index1 is set
    // in each track that passes.
    if (m_lastIndex < 1) {
        problem = "track " + std::to_string(m_track->number) + " has no INDEX 01";
        return false;
    }
    return true;
}

// `line` comes in as the number after the last line and is changed when the problem belongs to an
// earlier one, such as the FILE or TRACK line that was left incomplete.
bool Parser::Finish(std::string& problem, int& line)
{
    if (m_sheet.tracks.empty()) {
        problem = "the sheet has no TRACK";
        return false;
    }
    if (!m_fileHasTrack) {
        line = m_fileLine;
        problem = "FILE has no TRACK";
        return false;
    }
    if (m_track != nullptr && !CloseTrack(problem)) {
        line = m_track->line;
        return false;
    }
    return true;
}

} // namespace

std::optional<CueSheet> CueSheet::Parse(
    std::string_view bytes, std::string_view sheetName, std::string& error, Purpose purpose)
{
    std::string problem;
    const auto decoded = DecodeSheetText(bytes, problem);
    if (!decoded) {
        error = std::string(sheetName) + ": " + problem;
        return std::nullopt;
    }
    // A view into `decoded`, which therefore has to live until the last line is read. The words
    // are copied out of it as strings.
    const std::string_view text = decoded->utf8;
    CueSheet sheet;
    sheet.charset = decoded->charset;
    Parser parser(sheet, purpose);
    int line = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // A last line without a line feed ends with the text; `start` then passes the end and
            // the loop stops.
            end = text.size();
        }
        std::string_view content = text.substr(start, end - start);
        start = end + 1;
        ++line;
        // Takes the carriage return off lines that end in CR LF, as it would otherwise stick to
        // the last word.
        if (content.ends_with('\r')) {
            content.remove_suffix(1);
        }
        if (content.find('\0') != std::string_view::npos) {
            problem = "the line holds a zero byte";
        } else {
            std::vector<std::string> words;
            if (SplitWords(content, words, problem) && !words.empty()) {
                parser.TakeLine(words, line, problem);
            }
        }
        if (!problem.empty()) {
            error = std::string(sheetName) + ":" + std::to_string(line) + ": " + problem;
            return std::nullopt;
        }
    }
    ++line;
    if (!parser.Finish(problem, line)) {
        error = std::string(sheetName) + ":" + std::to_string(line) + ": " + problem;
        return std::nullopt;
    }
    return sheet;
}

} // namespace platform
