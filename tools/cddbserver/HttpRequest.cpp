/*
 * Splits an HTTP request head into its parts and reads parameters out of the query string.
 * ParseHttpRequest cuts the request line at its first two spaces, divides the target at '?' and
 * then scans the header lines for the user agent. It leaves the query encoded, because
 * QueryParameter must find the separators before UrlDecode turns escapes into characters that look
 * like them.
 */
#include "tools/cddbserver/HttpRequest.h"

#include <algorithm>

namespace cddbserver {
namespace {

// Returns -1 for a character that is no hex digit, which UrlDecode uses as its validity test.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::optional<HttpRequest> ParseHttpRequest(std::string_view head)
{
    std::size_t lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    const std::size_t firstSpace = requestLine.find(' ');
    const std::size_t secondSpace = firstSpace == std::string_view::npos
        ? std::string_view::npos
        : requestLine.find(' ', firstSpace + 1);
    // Rejects an empty method, a missing second space and an empty target. "GET /x HTTP/1.1" has
    // its spaces at 3 and 6 and passes; with no space at all both positions are npos.
    if (firstSpace == 0 || secondSpace == std::string_view::npos || secondSpace == firstSpace + 1) {
        return std::nullopt;
    }
    HttpRequest request;
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    request.version = requestLine.substr(secondSpace + 1);
    const std::size_t question = request.target.find('?');
    request.path = request.target.substr(0, question);
    request.query = question == std::string::npos ? std::string() : request.target.substr(question + 1);

    // lineEnd is the line break before the line to look at, so a head without one has no headers
    // to scan. The last line may lack its break, and of several User-Agent lines the last one
    // wins.
    while (lineEnd != std::string_view::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string_view line
            = head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && EqualsNoCase(Trim(line.substr(0, colon)), "User-Agent")) {
            request.userAgent = Trim(line.substr(colon + 1));
        }
    }
    return request;
}

std::string UrlDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // Both digits must lie inside the text: "%41" becomes 4 * 16 + 1 = 65, 'A', while a
            // trailing "%4" is copied as it is.
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0
            && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::string> QueryParameter(std::string_view query, std::string_view name)
{
    std::size_t start = 0;
    // The <= still admits an empty last pair. For "a=1&b=2" (size 7) start goes 0, 4, 8, and 8
    // ends the loop.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        end = end == std::string_view::npos ? query.size() : end;
        const std::string_view pair = query.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        // Names are compared decoded and the first match wins. A name without '=' counts as
        // present with an empty value, unlike an absent one.
        if (UrlDecode(pair.substr(0, equals)) == name) {
            return equals == std::string_view::npos ? std::string() : UrlDecode(pair.substr(equals + 1));
        }
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace cddbserver
