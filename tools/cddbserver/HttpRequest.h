#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cddbserver {

// The parts of an HTTP request head that the test server looks at.
struct HttpRequest {
    std::string method;
    std::string target; // as sent: path and query string
    std::string version; // "HTTP/1.1"
    std::string userAgent;
    std::string path; // target before '?'
    std::string query; // target after '?', still encoded
};

// Parses a request head (request line and header lines up to the empty line). Nothing when the
// request line is not "METHOD TARGET VERSION".
std::optional<HttpRequest> ParseHttpRequest(std::string_view head);

// Decodes a query-string value: '+' is a space, %XX a byte; a '%' without two hex digits stays.
std::string UrlDecode(std::string_view text);

// The decoded value of parameter `name` in an encoded query string; nothing when it is absent.
std::optional<std::string> QueryParameter(std::string_view query, std::string_view name);

} // namespace cddbserver
