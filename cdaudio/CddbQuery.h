#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cdaudio/CddbSettings.h"

// The CDDB query over the protocol's HTTP gateway: the request URLs and the reading of the
// query reply. Pure functions on bytes.
namespace cdaudio {

// Every byte outside ASCII letters and digits as %XX: for values taken from a server's reply.
std::string PercentEncodeStrict(std::string_view text);

// "<server>?cmd=cddb+<command>&hello=<user>+<host>+<client>+<version>&proto=<level>".
// The hello parts are percent-encoded (unreserved characters stay), so a space or '&' in a
// configured value cannot split the query string.
std::string CddbQueryUrl(const CddbSettings& settings, std::string_view command);

// "<server>?cmd=ver&hello=...&proto=<level>": the server's version, a request that looks nothing
// up, for trying out a server.
std::string CddbVersionUrl(const CddbSettings& settings);

// The read command for an entry named by a query reply: "cddb+read+<category>+<discid>", with
// category and disc id percent-encoded strictly.
std::string CddbReadUrl(const CddbSettings& settings, std::string_view category, std::string_view discId);

// The match lines of a query reply: the rest of the status line for 200; the lines after the
// status line up to the one that begins with '.' for 210 and 211. Lines end in "\r\n" or "\n".
// Nothing for any other status or a reply without a complete line; a list cut off early keeps
// its complete lines.
std::vector<std::string> ParseQueryReply(std::string_view reply);

// The start of a reply as it may be shown on a terminal, for reports: the text before the first
// line end, at most 160 bytes, control characters as '?'; "(empty reply)" for nothing.
std::string ReplyForReport(std::string_view reply);

struct MatchName {
    std::string category;
    std::string discId;
};

// Category and disc id of a match line "category discid title"; nothing without two spaces.
std::optional<MatchName> SplitMatchLine(std::string_view line);

} // namespace cdaudio
