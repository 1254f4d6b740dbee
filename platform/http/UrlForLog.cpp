/*
 * Copies a URL and rewrites only its query, split at each '&' up to the '#' or the end; parameters
 * whose name IsHelloName accepts lose their value.
 */
#include "platform/http/UrlForLog.h"

#include <algorithm>

#include "platform/path/Path.h"

namespace platform {
namespace {

constexpr std::string_view kHello = "hello";
constexpr std::string_view kElided = "…";

bool IsHelloName(std::string_view name)
{
    // The size test keeps a longer name such as hello2 from matching on its first five letters.
    return name.size() == kHello.size() && StrCmpNI(name, kHello, kHello.size()) == 0;
}

} // namespace

std::string UrlForLog(std::string_view url)
{
    const std::size_t query = url.find('?');
    if (query == std::string_view::npos)
        return std::string(url);
    // Without a '#', find gives npos, which min turns into the URL's end.
    const std::size_t fragment = std::min(url.find('#', query), url.size());
    std::string out(url.substr(0, query + 1));
    std::size_t start = query + 1;
    while (start <= fragment) {
        const std::size_t end = std::min(url.find('&', start), fragment);
        const std::string_view parameter = url.substr(start, end - start);
        const std::size_t equals = parameter.find('=');
        // "?a=1&hello=x+y&b=2#c" becomes "?a=1&hello=…&b=2#c".
        if (equals != std::string_view::npos && IsHelloName(parameter.substr(0, equals))) {
            out.append(parameter.substr(0, equals + 1));
            out.append(kElided);
        } else {
            out.append(parameter);
        }
        if (end < fragment)
            out.push_back('&');
        // After the last parameter end equals fragment, so this step ends the loop.
        start = end + 1;
    }
    out.append(url.substr(fragment));
    return out;
}

} // namespace platform
