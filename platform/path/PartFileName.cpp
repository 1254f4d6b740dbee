/*
 * Composes the suffixed name and parses it strictly back, so that a parse succeeds only on a name
 * that composing its parts again would give byte for byte.
 */
#include "platform/path/PartFileName.h"

#include <charconv>
#include <limits>

namespace platform {
namespace {

constexpr std::string_view kMarker = ".part-";

// A decimal number as std::to_string writes it: digits only, no leading zero but for 0 itself.
template <class T> std::optional<T> Decimal(std::string_view text)
{
    if (text.empty() || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    T value {};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops without an error at the first character that is no digit, so "12x" shows
    // only in `end`; a number too large for T sets `error`.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::string PartFileName(std::string_view target, pid_t pid, std::uint32_t n)
{
    std::string name(target);
    name += kMarker;
    name += std::to_string(pid);
    name += '-';
    name += std::to_string(n);
    return name;
}

std::optional<pid_t> PartFileOwner(std::string_view fileName)
{
    // The last marker counts, since the target's own name may hold one: "a.part-1-2.part-30-4"
    // gives 30.
    const std::size_t marker = fileName.rfind(kMarker);
    if (marker == std::string_view::npos || marker == 0)
        return std::nullopt;
    const std::string_view numbers = fileName.substr(marker + kMarker.size());
    const std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::optional<pid_t> pid = Decimal<pid_t>(numbers.substr(0, dash));
    // The counter's value is dropped; it is parsed only to prove the form.
    if (!pid || *pid <= 0 || !Decimal<std::uint32_t>(numbers.substr(dash + 1)))
        return std::nullopt;
    return pid;
}

} // namespace platform
