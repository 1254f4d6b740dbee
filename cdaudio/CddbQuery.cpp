/*
 * Turns settings and commands into request URLs for the CDDB gateway, and reads the match list out
 * of the reply. The three URL builders share one tail that carries the greeting and protocol
 * level. Going the other way, a reply is first reduced to its status number, then to its complete
 * lines, and a single match line can then be split into the category and disc id that a read URL
 * needs. Nothing here keeps state or touches the network.
 */
#include "cdaudio/CddbQuery.h"

#include <algorithm>
#include <climits>

namespace cdaudio {
namespace {

constexpr std::size_t kMatchOffset = 4; // after the three status digits and their space

bool IsAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsUnreserved(unsigned char c)
{
    return IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// `keep` decides which bytes pass unchanged; any other becomes '%' and two uppercase hex digits,
// so '&' (0x26) turns into "%26".
template <typename Keep> std::string PercentEncode(std::string_view text, Keep keep)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed; without the cast a byte such as 0xE9 could give a negative
        // index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (keep(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string HelloAndProto(const CddbSettings& settings)
{
    const auto part = [](const std::string& text) { return PercentEncode(text, IsUnreserved); };
    // The '+' between the parts is added after encoding, so a '+' inside a value arrives as "%2B"
    // and cannot pass for a separator.
    return "&hello=" + part(settings.helloUser) + "+" + part(settings.helloHost) + "+"
        + part(settings.clientName) + "+" + part(settings.clientVersion)
        + "&proto=" + std::to_string(settings.protoLevel);
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The decimal number at the start of the reply as atoi reads it; 0 when there is none.
long ReplyStatus(std::string_view reply)
{
    std::size_t i = 0;
    while (i < reply.size() && IsSpace(reply[i])) {
        ++i;
    }
    bool negative = false;
    if (i < reply.size() && (reply[i] == '+' || reply[i] == '-')) {
        negative = reply[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < reply.size() && reply[i] >= '0' && reply[i] <= '9'; ++i) {
        // The cap lies above the threshold that triggers it, so once reached it holds for the
        // remaining digits. However long the digit run, the multiplication cannot overflow.
        value = value > LONG_MAX / 10 - 10 ? LONG_MAX / 10 : value * 10 + (reply[i] - '0');
    }
    return negative ? -value : value;
}

} // namespace

std::string PercentEncodeStrict(std::string_view text)
{
    return PercentEncode(text, IsAlnum);
}

std::string CddbQueryUrl(const CddbSettings& settings, std::string_view command)
{
    // The command goes in unencoded because its '+' signs separate words; the caller must already
    // have encoded anything else.
    return settings.serverUrl + "?cmd=cddb+" + std::string(command) + HelloAndProto(settings);
}

std::string CddbVersionUrl(const CddbSettings& settings)
{
    return settings.serverUrl + "?cmd=ver" + HelloAndProto(settings);
}

std::string CddbReadUrl(const CddbSettings& settings, std::string_view category, std::string_view discId)
{
    return settings.serverUrl + "?cmd=cddb+read+" + PercentEncodeStrict(category) + "+"
        + PercentEncodeStrict(discId) + HelloAndProto(settings);
}

std::vector<std::string> ParseQueryReply(std::string_view reply)
{
    const long status = ReplyStatus(reply);
    if (status != 200 && status != 210 && status != 211)
        return {};
    // Complete lines only, "\r\n" or a bare "\n" at their end.
    std::vector<std::string_view> lines;
    for (std::size_t start = 0, end = 0; (end = reply.find('\n', start)) != reply.npos; start = end + 1) {
        std::string_view line = reply.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
    }
    if (lines.empty())
        return {};
    // A 200 reply carries its one match on the status line: "200 rock 04018e02 A / B" gives "rock
    // 04018e02 A / B". The min keeps substr from throwing on a line shorter than the offset.
    if (status == 200)
        return {std::string(lines.front().substr(std::min(kMatchOffset, lines.front().size())))};
    std::vector<std::string> matches;
    // Starts at 1 to skip the status line. An empty line is kept as a match, and testing for it
    // first keeps front() off an empty view.
    for (std::size_t i = 1; i < lines.size() && (lines[i].empty() || lines[i].front() != '.'); ++i)
        matches.emplace_back(lines[i]);
    return matches;
}

std::string ReplyForReport(std::string_view reply)
{
    constexpr std::size_t kMaxReported = 160;
    // Without a line end find_first_of gives npos, so the limit of 160 applies.
    const std::string_view line = reply.substr(0, std::min(reply.find_first_of("\r\n"), kMaxReported));
    if (line.empty()) {
        return "(empty reply)";
    }
    std::string shown(line);
    // A server's bytes must not steer the terminal that shows stderr.
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; },
        '?');
    return shown;
}

std::optional<MatchName> SplitMatchLine(std::string_view line)
{
    const std::size_t first = line.find(' ');
    if (first == line.npos) {
        return std::nullopt;
    }
    const std::size_t second = line.find(' ', first + 1);
    if (second == line.npos) {
        return std::nullopt;
    }
    // In "rock 04018e02 A / B" the spaces are at 4 and 13, so the id is the 8 characters from
    // position 5.
    return MatchName {
        std::string(line.substr(0, first)), std::string(line.substr(first + 1, second - first - 1))};
}

} // namespace cdaudio
