/*
 * Fetches one http or https URL, blocking until the exchange ends, and appends the body to the
 * caller's string. The shorter overloads all lead to the one that fills an HttpAnswer, which gets
 * the library, checks the URL, sets up an easy handle, runs it through Perform and then sorts out
 * the outcome. A BodySink on its stack is shared with the libcurl callbacks, which note progress
 * there and the reason when they abort. A true result means that the exchange completed, whatever
 * the HTTP status; after a failure the string may hold part of a body.
 */
#include "platform/http/HttpGet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "platform/http/CurlLibrary.h"
#include "platform/http/UrlForLog.h"

namespace platform {
namespace {

// Handles of the loaded library, given back through it.
struct EasyDeleter {
    // A handle must go back to the library that made it, so the deleter carries the table, which
    // has to outlive the handle.
    const CurlLibrary* curl;
    void operator()(CURL* easy) const { curl->easyCleanup(easy); }
};
struct MultiDeleter {
    const CurlLibrary* curl;
    void operator()(CURLM* multi) const { curl->multiCleanup(multi); }
};
struct UrlDeleter {
    const CurlLibrary* curl;
    void operator()(CURLU* url) const { curl->urlCleanup(url); }
};
struct CurlTextDeleter {
    const CurlLibrary* curl;
    void operator()(char* text) const { curl->free(text); }
};

// `prefix` is lowercase.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The size test must come first: std::equal reads as many characters of text as prefix has.
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
               // Folds ASCII capitals only, so the locale plays no part: 'H' becomes 'h', and
               // other characters are compared as they are.
               return (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == lower;
           });
}

// Only http and https are ever contacted; the URL must also parse as a whole.
bool IsAcceptedUrl(const CurlLibrary& curl, const std::string& url, std::string& reason)
{
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
        reason = "only http and https URLs are fetched";
        std::fprintf(stderr, "tolvane: http: refusing \"%s\": %s\n", UrlForLog(url).c_str(), reason.c_str());
        return false;
    }
    const std::unique_ptr<CURLU, UrlDeleter> parsed(curl.urlNew(), UrlDeleter {&curl});
    if (!parsed) {
        reason = "out of memory";
        return false;
    }
    const CURLUcode rc = curl.urlSet(parsed.get(), CURLUPART_URL, url.c_str(), 0);
    if (rc != CURLUE_OK) {
        reason = std::string("cannot parse URL: ") + curl.urlStrerror(rc);
        std::fprintf(stderr, "tolvane: http: \"%s\": %s\n", UrlForLog(url).c_str(), reason.c_str());
        return false;
    }
    char* host = nullptr;
    // A URL can parse and still have no host part, so this is asked separately.
    if (curl.urlGet(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || host == nullptr) {
        reason = "the URL names no host";
        std::fprintf(stderr, "tolvane: http: \"%s\": %s\n", UrlForLog(url).c_str(), reason.c_str());
        return false;
    }
    // The host text itself is not used; it is owned here only so that curl_free gets it back.
    const std::unique_ptr<char, CurlTextDeleter> hostText(host, CurlTextDeleter {&curl});
    return true;
}

using Clock = std::chrono::steady_clock;

// State of one transfer, reached by the callbacks through their user pointer, so it must stay in
// place until Perform returns. The three flags tell apart endings that libcurl's result code alone
// would not explain.
struct BodySink {
    std::string* text;
    // Counted apart from text->size(), since the caller's string is not cleared and may already
    // hold something.
    std::size_t received;
    std::size_t limit;
    bool overflowed;
    std::chrono::milliseconds stallTimeout;
    Clock::time_point lastActivity;
    bool stalled;
    const std::atomic<bool>* cancel;
    bool cancelled;
};

std::size_t NoteHeader(char*, std::size_t size, std::size_t count, void* user)
{
    static_cast<BodySink*>(user)->lastActivity = Clock::now();
    // Any other count would make libcurl abort the transfer.
    return size * count;
}

// libcurl calls this about once a second even when nothing moves, so a stall is seen within a
// second of its limit (libcurl's own low-speed check averages over several seconds).
int CheckStall(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* sink = static_cast<BodySink*>(user);
    // Needed here too for the easyPerform fallback, where Perform's own loop does not look at the
    // flag.
    if (sink->cancel != nullptr && sink->cancel->load()) {
        sink->cancelled = true;
        return 1;
    }
    if (Clock::now() - sink->lastActivity > sink->stallTimeout) {
        sink->stalled = true;
        return 1; // aborts the transfer
    }
    return 0;
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* sink = static_cast<BodySink*>(user);
    sink->lastActivity = Clock::now();
    const std::size_t bytes = size * count;
    // Cannot wrap, as received never passes limit. With a limit of 1000 and 900 received, a block
    // of 300 has room for 100: those are kept and the transfer is aborted. A block of exactly 100
    // would still pass.
    const std::size_t room = sink->limit - sink->received;
    const std::size_t taken = std::min(bytes, room);
    sink->text->append(data, taken);
    sink->received += taken;
    if (taken < bytes) {
        sink->overflowed = true;
        return 0; // tells libcurl to abort the transfer
    }
    return bytes;
}

// How often a waiting exchange looks at the caller's cancel flag: a cancel ends it at once to the
// eye, not within libcurl's second between progress calls.
constexpr int kCancelPollMs = 50;

// Runs the transfer on a multi handle of its own, so that the wait for the network can be cut
// short by the cancel flag; the result is what curl_easy_perform would have given.
CURLcode Perform(const CurlLibrary& curl, CURL* easy, BodySink& sink)
{
    const std::unique_ptr<CURLM, MultiDeleter> multi(curl.multiInit(), MultiDeleter {&curl});
    // If the multi handle cannot be set up, the transfer still runs, but a cancel is then noticed
    // only when libcurl calls CheckStall.
    if (!multi || curl.multiAddHandle(multi.get(), easy) != CURLM_OK)
        return curl.easyPerform(easy);
    CURLcode result = CURLE_OK;
    int running = 1;
    while (running > 0) {
        if (curl.multiPerform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        // Looked at after each round, even the last. If the transfer has just finished, the
        // message loop below may replace result with CURLE_OK, but the cancelled flag stays and
        // HttpGet still reports a cancel.
        if (sink.cancel != nullptr && sink.cancel->load()) {
            sink.cancelled = true;
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Returns early when a socket is ready, so the 50 ms bound the wait for a cancel and do
        // not slow the transfer. Once nothing is running there is nothing to wait for.
        if (running > 0 && curl.multiPoll(multi.get(), nullptr, 0, kCancelPollMs, nullptr) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
    }
    int left = 0;
    // multiPerform's return value speaks for the multi handle only; how the transfer itself ended
    // comes as a CURLMSG_DONE message.
    while (const CURLMsg* message = curl.multiInfoRead(multi.get(), &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            result = message->data.result;
    }
    // The easy handle has to leave the multi handle before either is cleaned up. The multi handle
    // goes when this function returns, the easy handle later in HttpGet.
    curl.multiRemoveHandle(multi.get(), easy);
    return result;
}

void SetOptions(const CurlLibrary& curl, CURL* easy, const std::string& url, const HttpLimits& limits,
    BodySink& sink, char* errors)
{
    curl.easySetopt(easy, CURLOPT_URL, url.c_str());
    curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // IsAcceptedUrl sees only the first URL; this holds redirects to the same two protocols.
    curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easySetopt(easy, CURLOPT_HTTPGET, 1L);
    curl.easySetopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl.easySetopt(
        easy, CURLOPT_USERAGENT, limits.userAgent.empty() ? kHttpAgent : limits.userAgent.c_str());
    curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easySetopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl.easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate match the host name.
    curl.easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Timeouts by signal would disturb other threads of the program.
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    // curl_easy_setopt is variadic and reads a long here, so the cast is needed: no conversion
    // happens by itself.
    curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    // Progress calls are off by default, and without them CheckStall would not run.
    curl.easySetopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl.easySetopt(easy, CURLOPT_XFERINFOFUNCTION, &CheckStall);
    curl.easySetopt(easy, CURLOPT_XFERINFODATA, &sink);
    curl.easySetopt(easy, CURLOPT_HEADERFUNCTION, &NoteHeader);
    curl.easySetopt(easy, CURLOPT_HEADERDATA, &sink);
    // Ends the transfer early when the server declares too large a size; AppendBody enforces the
    // same limit on bodies whose length is not known beforehand.
    curl.easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, &sink);
    curl.easySetopt(easy, CURLOPT_ERRORBUFFER, errors);
}

} // namespace

bool HttpGet(std::string_view url, std::string& text, const HttpLimits& limits)
{
    long status = 0;
    return HttpGet(url, text, status, limits);
}

bool HttpGet(std::string_view url, std::string& text, long& status, const HttpLimits& limits)
{
    std::string reason;
    return HttpGet(url, text, status, reason, limits);
}

bool HttpGet(
    std::string_view url, std::string& text, long& status, std::string& reason, const HttpLimits& limits)
{
    HttpAnswer answer;
    const bool ok = HttpGet(url, text, answer, limits);
    status = answer.status;
    reason = std::move(answer.reason);
    return ok;
}

bool HttpGet(std::string_view url, std::string& text, HttpAnswer& answer, const HttpLimits& limits)
{
    // Clears what an earlier request left in the caller's object. The two references point into
    // it, so every exit below leaves its reason there, and a status of 0 means that none was
    // obtained.
    answer = {};
    long& status = answer.status;
    std::string& reason = answer.reason;
    // A string_view need not end in a null character, which libcurl's C strings require.
    const std::string target(url);
    // Loaded by the first request; without it the request fails as any other would.
    const CurlLibrary* curl = CurlLibrary::Shared(reason);
    if (curl == nullptr) {
        std::fprintf(stderr, "tolvane: http: GET %s: %s\n", UrlForLog(target).c_str(), reason.c_str());
        return false;
    }
    if (!IsAcceptedUrl(*curl, target, reason)) {
        return false;
    }
    // What stderr shows of the request: the URL without the user's login and host.
    const std::string shown = UrlForLog(target);
    // Records and logs the reason, and returns false so that callers can write return fail(...).
    auto fail = [&shown, &reason](std::string why) {
        reason = std::move(why);
        std::fprintf(stderr, "tolvane: http: GET %s: %s\n", shown.c_str(), reason.c_str());
        return false;
    };
    const std::unique_ptr<CURL, EasyDeleter> easy(curl->easyInit(), EasyDeleter {curl});
    if (!easy) {
        return fail("curl_easy_init failed");
    }
    // The stall clock starts here, so the wait for the first header counts as well: a stallTimeout
    // shorter than connectTimeout can end a slow connect first.
    BodySink sink {
        &text, 0, limits.maxBodyBytes, false, limits.stallTimeout, Clock::now(), false, limits.cancel, false};
    char errors[CURL_ERROR_SIZE] = {};
    SetOptions(*curl, easy.get(), target, limits, sink, errors);

    const CURLcode rc = Perform(*curl, easy.get(), sink);
    // The sink's flags are read before rc because an aborting callback yields only a general write
    // or abort error. This test also joins both ways of meeting the size limit.
    if (sink.overflowed || rc == CURLE_FILESIZE_EXCEEDED) {
        return fail("body larger than " + std::to_string(limits.maxBodyBytes) + " bytes, abandoned");
    }
    if (sink.cancelled) {
        return fail("cancelled by the caller");
    }
    if (sink.stalled) {
        return fail("nothing arrived for " + std::to_string(limits.stallTimeout.count()) + " ms, abandoned");
    }
    if (rc != CURLE_OK) {
        // The error buffer holds the more detailed text, but libcurl may leave it empty; then the
        // general text for the code is used.
        reason = errors[0] != '\0' ? errors : curl->easyStrerror(rc);
        std::fprintf(stderr, "tolvane: http: GET %s failed: %s\n", shown.c_str(), reason.c_str());
        return false;
    }
    curl->easyGetinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    const char* contentType = nullptr;
    // The string belongs to the easy handle and is copied before that is released. It is null when
    // the server sent no Content-Type.
    if (curl->easyGetinfo(easy.get(), CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK
        && contentType != nullptr)
        answer.contentType = contentType;
    // A 404, for example, is logged but still returns true, with 404 in status and the error page
    // in text.
    if (status < 200 || status >= 300) {
        // Not a failure of the exchange; the caller's reply checks judge the text.
        std::fprintf(stderr, "tolvane: http: GET %s answered HTTP %ld\n", shown.c_str(), status);
    }
    return true;
}

} // namespace platform
