#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// One synchronous HTTP or HTTPS GET. Blocks the calling thread until the body has arrived or the
// exchange has failed; every failure (connect, stall, oversized body, broken transfer) ends in
// bounded time. Safe to call from any thread; calls on different threads do not share state.
namespace platform {

// Bounds of one exchange. The defaults suit a CDDB server on the internet; tests shorten them.
struct HttpLimits {
    std::chrono::milliseconds connectTimeout {10'000};
    // A transfer that moves no byte for this long is abandoned.
    std::chrono::milliseconds stallTimeout {20'000};
    // Upper bound for the whole exchange, redirects included.
    std::chrono::milliseconds totalTimeout {60'000};
    std::size_t maxBodyBytes {4u << 20};
    long maxRedirects {5};
    // When set, the exchange is abandoned within a twentieth of a second of it becoming true: how
    // a caller on another thread (a window that closes, 停止) ends a request that is still waiting.
    const std::atomic<bool>* cancel = nullptr;
    // The User-Agent header; empty: kHttpAgent. Some services ask every client to name itself.
    std::string userAgent;
};

// What a server answered besides the body.
struct HttpAnswer {
    long status = 0; // 0 when the exchange failed
    std::string contentType; // the final answer's Content-Type, as sent; empty when none
    std::string reason; // why the exchange failed, in words; empty on success
};

// The agent text every request carries.
inline constexpr char kHttpAgent[] = "Read CDDB from FreeDB";

// GETs `url` (http:// or https:// only; anything else fails before any connection) with
// HTTP/1.1, following redirects to http or https, verifying certificates and taking proxies from
// the usual environment variables. Appends the body, in order and byte for byte, to `text`.
// The HTTP status is not judged: an error page is a successful exchange. On failure (a cancel
// included) the reason goes to stderr, false is returned and whatever arrived so far stays in
// `text`.
bool HttpGet(std::string_view url, std::string& text, const HttpLimits& limits = {});

// The same, also giving the HTTP status of the answer (0 when the exchange failed): for a caller to
// whom "not found" means something of its own.
bool HttpGet(std::string_view url, std::string& text, long& status, const HttpLimits& limits = {});

// The same, also giving the reason of a failure in words (empty on success), for a caller that
// shows it in the window.
bool HttpGet(std::string_view url, std::string& text, long& status, std::string& reason,
    const HttpLimits& limits = {});

// The same, with everything the answer tells.
bool HttpGet(std::string_view url, std::string& text, HttpAnswer& answer, const HttpLimits& limits = {});

} // namespace platform
