/*
 * Turns one decoded CDDB command into its whole reply text, status line included, by looking in a
 * tree of entry files. Answer splits the command into words, checks the handshake and passes the
 * words to Query or Read, which check the words they use in a path before building it. Query looks
 * for the disc id in each category folder and replies with titles, while Read returns one entry in
 * full. The only state is m_root, which the commands just read.
 */
#include "tools/cddbserver/CddbDatabase.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace cddbserver {
namespace {

// Also the reply when a known command has malformed arguments.
constexpr std::string_view kSyntaxError
    = "500 Command syntax error, command unknown, command unimplemented.\r\n";
// An audio CD holds at most 99 tracks.
constexpr std::size_t kMaxTracks = 99;

// Only spaces separate words, and a run of them counts as one, so the callers can rely on fixed
// word positions.
std::vector<std::string> SplitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') {
            ++i;
        }
        // False after trailing spaces, which would otherwise add an empty word.
        if (i > start) {
            words.emplace_back(text.substr(start, i - start));
        }
    }
    return words;
}

// Changes ASCII letters only, independent of the locale.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// Takes either case; Query and Read lower the id before using it as a file name, so entry files
// need lower-case names.
bool IsDiscId(std::string_view word)
{
    return word.size() == 8 && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// Category names become folder names, so nothing that could leave the database is accepted.
bool IsCategory(std::string_view word)
{
    // Without '.' and '/' neither ".." nor a deeper path can pass. Capitals fail too, so a folder
    // named "Rock" is neither listed nor readable.
    return !word.empty() && word.size() <= 32 && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
    });
}

// Makes std::stoul fit to call: digits alone cannot make it throw invalid_argument, and nine of
// them stay at or below 999999999, within 32 bits.
bool IsNumber(std::string_view word)
{
    return !word.empty() && word.size() <= 9
        && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Gives nullopt for a missing file, a folder or a file that cannot be opened. An empty file gives
// an empty string, which still counts as an entry.
std::optional<std::string> ReadFile(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The entry's lines, each ended by "\r\n" whatever the file used.
std::string WithCrLf(std::string_view text)
{
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // Starting past the '\n' means that a final line end adds no empty line: "a\n" and "a"
        // both become "a\r\n", and empty text stays empty.
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        end = end == std::string_view::npos ? text.size() : end;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        out.append(line).append("\r\n");
        start = next;
    }
    return out;
}

// Returns the rest of the first line that starts with `key`, without its line end, or an empty
// string when no line does. Later lines with the same key are not joined to it.
std::string FirstValue(std::string_view text, std::string_view key)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.substr(0, key.size()) == key) {
            return std::string(line.substr(key.size()));
        }
        // Without a final '\n' this goes one past the size, which ends the loop.
        start = end + 1;
    }
    return {};
}

std::vector<std::string> Categories(const std::filesystem::path& root)
{
    std::vector<std::string> names;
    std::error_code error;
    // A root that is missing or cannot be read gives an empty list, which Query reports as no
    // match.
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error) && IsCategory(it->path().filename().string())) {
            names.push_back(it->path().filename().string());
        }
    }
    // Directory order is unspecified; sorting makes the list of matches repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

CddbDatabase::CddbDatabase(std::filesystem::path root)
    : m_root(std::move(root))
{
}

std::string CddbDatabase::Answer(std::string_view command, std::string_view hello) const
{
    const std::vector<std::string> words = SplitWords(command);
    // "ver" is answered before the handshake check, so it needs no hello.
    if (words.size() == 1 && Lower(words[0]) == "ver") {
        return "200 tolvane-cddbserver v1.0, a test server\r\n";
    }
    if (words.size() < 2 || Lower(words[0]) != "cddb") {
        return std::string(kSyntaxError);
    }
    // The handshake has four words: user, host, client name and version. They are counted, not
    // looked at.
    if (SplitWords(hello).size() < 4) {
        return "409 No handshake\r\n";
    }
    const std::string verb = Lower(words[1]);
    if (verb == "query") {
        return Query(words);
    }
    if (verb == "read") {
        return Read(words);
    }
    return std::string(kSyntaxError);
}

// cddb query <discid> <ntrks> <offset>... <seconds>
std::string CddbDatabase::Query(const std::vector<std::string>& words) const
{
    if (words.size() < 4 || !IsDiscId(words[2]) || !IsNumber(words[3])) {
        return std::string(kSyntaxError);
    }
    const std::size_t tracks = std::stoul(words[3]);
    // Three tracks need 4 + 3 + 1 = 8 words: the first four, three offsets and the seconds.
    // Offsets and seconds must be numbers but play no part in the match, which goes by disc id
    // alone.
    if (tracks == 0 || tracks > kMaxTracks || words.size() != 4 + tracks + 1
        || !std::all_of(words.begin() + 4, words.end(), IsNumber)) {
        return std::string(kSyntaxError);
    }
    const std::string discId = Lower(words[2]);
    std::vector<std::string> matches;
    for (const std::string& category : Categories(m_root)) {
        // The same id may be filed under several categories, and each one is a match. An entry
        // without a DTITLE line is listed with an empty title.
        if (const auto text = ReadFile(m_root / category / discId)) {
            matches.push_back(category + " " + discId + " " + FirstValue(*text, "DTITLE="));
        }
    }
    if (matches.empty()) {
        return "202 No match for disc ID " + discId + ".\r\n";
    }
    // A single match stands on the status line itself; only a list needs the closing ".".
    if (matches.size() == 1) {
        return "200 " + matches.front() + "\r\n";
    }
    std::string reply = "211 Found inexact matches, list follows (until terminating `.')\r\n";
    for (const std::string& match : matches) {
        reply += match + "\r\n";
    }
    return reply + ".\r\n";
}

// cddb read <category> <discid>
std::string CddbDatabase::Read(const std::vector<std::string>& words) const
{
    // The category must already be in lower case, while the disc id may come in either.
    if (words.size() != 4 || !IsCategory(words[2]) || !IsDiscId(words[3])) {
        return std::string(kSyntaxError);
    }
    const std::string& category = words[2];
    const std::string discId = Lower(words[3]);
    const auto text = ReadFile(m_root / category / discId);
    if (!text) {
        return "401 " + category + " " + discId + " No such CDDB entry.\r\n";
    }
    // WithCrLf ends the last line, so the closing "." always starts a line of its own.
    return "210 " + category + " " + discId + " CD database entry follows (until terminating `.')\r\n"
        + WithCrLf(*text) + ".\r\n";
}

} // namespace cddbserver
