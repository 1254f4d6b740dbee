#include "cdaudio/XmcdRecord.h"

#include <algorithm>

namespace cdaudio {
namespace {

// Track numbers after TTITLE and EXTT have at most this many digits (99 tracks, numbered from 0).
constexpr std::size_t kMaxIndexDigits = 3;

// The number of an indexed key such as "TTITLE12", when `key` is `prefix` followed by digits only.
std::optional<std::size_t> KeyIndex(std::string_view key, std::string_view prefix)
{
    if (key.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    const std::string_view digits = key.substr(prefix.size());
    if (digits.empty() || digits.size() > kMaxIndexDigits
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::size_t value = 0;
    for (const char c : digits)
        value = value * 10 + static_cast<std::size_t>(c - '0');
    return value;
}

// Where a key's value goes; null for keys that the titles do not use.
std::string* Slot(XmcdRecord& record, std::string_view key)
{
    if (key == "DTITLE")
        return &record.dtitle;
    if (key == "DGENRE")
        return &record.dgenre;
    if (key == "DYEAR")
        return &record.dyear;
    if (key == "EXTD")
        return &record.extd;
    if (const auto n = KeyIndex(key, "TTITLE"))
        return &record.ttitles[*n];
    if (const auto n = KeyIndex(key, "EXTT"))
        return &record.extts[*n];
    return nullptr;
}

void DecodeAll(XmcdRecord& record)
{
    for (std::string* value : {&record.dtitle, &record.dgenre, &record.dyear, &record.extd})
        *value = DecodeXmcdEscapes(*value);
    for (auto* values : {&record.ttitles, &record.extts}) {
        for (auto& [n, value] : *values)
            value = DecodeXmcdEscapes(value);
    }
}

} // namespace

std::optional<XmcdRecord> ParseXmcdRecord(std::string_view reply)
{
    XmcdRecord record;
    bool hasDiscId = false;
    bool hasTitle = false;
    for (std::size_t start = 0; start < reply.size();) {
        const std::size_t end = reply.find('\n', start);
        if (end == reply.npos)
            break; // cut off
        std::string_view line = reply.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == line.npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        hasDiscId = hasDiscId || key == "DISCID";
        hasTitle = hasTitle || key == "DTITLE";
        // Joined before decoding: an escape may be split between two lines.
        if (std::string* slot = Slot(record, key))
            slot->append(line.substr(equals + 1));
    }
    if (!hasDiscId || !hasTitle)
        return std::nullopt;
    DecodeAll(record);
    return record;
}

std::string DecodeXmcdEscapes(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        if (value[i] != '\\' || (next != 'n' && next != 't' && next != '\\')) {
            out.push_back(value[i]);
            continue;
        }
        out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : '\\');
        ++i;
    }
    return out;
}

} // namespace cdaudio
