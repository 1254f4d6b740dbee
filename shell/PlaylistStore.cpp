/*
 * Turns a playlist into extended M3U text and back, and keeps it in one file on disk. Saving
 * formats the whole list in memory and then swaps it in through QSaveFile. Loading parses the
 * bytes and then checks each row against the disk, renumbering the selected row as rows drop out.
 * Parsing never fails: fields it cannot read fall back to defaults.
 */
#include "shell/PlaylistStore.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

constexpr std::string_view kHeader = "#EXTM3U";
constexpr std::string_view kInfo = "#EXTINF:";
constexpr std::string_view kCurrent = "#TOLVANE-CURRENT:";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Succeeds only when the number fills all of `text`: "12" passes, "12x" and "" do not. For "12x"
// `value` has already become 12, so callers must set their own default after a failure.
template <typename Number> bool ReadNumber(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The next line of `text` without its line end; `text` keeps what follows.
std::string_view TakeLine(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a line end the rest is the last line, and `text` becomes empty, which ends the
    // caller's loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

QString Native(const std::string& path)
{
    return QFile::decodeName(path.c_str());
}

} // namespace

PlaylistStore::PlaylistStore(std::string fileName)
    : m_fileName(std::move(fileName))
{
}

std::string PlaylistStore::Format(const Contents& contents)
{
    std::string text = std::string(kHeader) + "\n";
    for (const Row& row : contents.rows)
        text += std::string(kInfo) + std::to_string(row.seconds) + "," + row.title + "\n" + row.path + "\n";
    text += std::string(kCurrent) + std::to_string(contents.current) + ","
        + std::to_string(contents.positionMs) + "\n";
    return text;
}

PlaylistStore::Contents PlaylistStore::Parse(std::string_view text, const std::string& folder)
{
    Contents contents;
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    // Title and seconds wait here for the path line that completes the row.
    Row pending;
    while (!text.empty()) {
        const std::string_view line = TakeLine(text);
        if (line.starts_with(kInfo)) {
            const std::string_view info = line.substr(kInfo.size());
            const std::size_t comma = info.find(',');
            if (!ReadNumber(info.substr(0, comma), pending.seconds))
                pending.seconds = -1;
            pending.title
                = comma == std::string_view::npos ? std::string() : std::string(info.substr(comma + 1));
        } else if (line.starts_with(kCurrent)) {
            const std::string_view current = line.substr(kCurrent.size());
            const std::size_t comma = current.find(',');
            // The first number may already be stored when the second fails, so both are reset
            // together.
            if (comma == std::string_view::npos || !ReadNumber(current.substr(0, comma), contents.current)
                || !ReadNumber(current.substr(comma + 1), contents.positionMs)) {
                contents.current = 0;
                contents.positionMs = 0;
            }
        } else if (!line.empty() && !line.starts_with('#')) {
            std::filesystem::path path(line);
            if (path.is_relative())
                path = std::filesystem::path(folder) / path;
            // Tidied by text alone, without asking the disk: "/music/a/../b.wav" becomes
            // "/music/b.wav".
            pending.path = path.lexically_normal().string();
            // Emptying `pending` keeps a path that has no info line from inheriting the previous
            // row's title and length.
            contents.rows.push_back(std::exchange(pending, Row {}));
        }
    }
    return contents;
}

bool PlaylistStore::Save(const Contents& contents) const
{
    // The profile's folder exists only once a setting was written.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(m_fileName).parent_path(), ignored);
    QSaveFile file(Native(m_fileName));
    const std::string text = Format(contents);
    // QSaveFile writes to a temporary file and replaces the real one only in commit(), so a
    // failure at any step leaves the earlier playlist intact.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())
        || !file.commit()) {
        std::fprintf(stderr, "tolvane: playlist: saving %s failed: %s\n", m_fileName.c_str(),
            file.errorString().toLocal8Bit().constData());
        return false;
    }
    return true;
}

PlaylistStore::Contents PlaylistStore::Load() const
{
    QFile file(Native(m_fileName));
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tolvane: playlist: reading %s failed: %s\n", m_fileName.c_str(),
            file.errorString().toLocal8Bit().constData());
        return {};
    }
    const QByteArray bytes = file.readAll();
    const std::string folder = std::filesystem::path(m_fileName).parent_path().string();
    Contents read
        = Parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), folder);

    // The selected row stays on its item; when that item is gone, the row after it is selected.
    Contents kept;
    kept.positionMs = read.positionMs;
    for (std::size_t i = 0; i < read.rows.size(); ++i) {
        // Set before the file check, so it counts the rows kept so far. With row 3 selected and
        // row 1 gone, it becomes 2; if row 3 is gone too, 2 is the new index of old row 4.
        if (static_cast<int>(i) == read.current)
            kept.current = static_cast<int>(kept.rows.size());
        std::error_code error;
        // The overload with an error code returns false instead of throwing, so a path that cannot
        // be examined is dropped like a missing one.
        if (std::filesystem::is_regular_file(read.rows[i].path, error)) {
            kept.rows.push_back(std::move(read.rows[i]));
            continue;
        }
        std::fprintf(stderr, "tolvane: playlist: dropping \"%s\": the file no longer exists\n",
            read.rows[i].path.c_str());
        // The position belonged to the dropped item and must not carry over to its successor.
        if (static_cast<int>(i) == read.current)
            kept.positionMs = 0;
    }
    // No row matched in the loop, so row 0 is selected and must start from its beginning.
    if (read.current < 0 || read.current >= static_cast<int>(read.rows.size()))
        kept.positionMs = 0;
    // If the selected row and all after it were dropped, the index is one past the end and moves
    // back to the last row. An empty list gives 0.
    kept.current = std::clamp(kept.current, 0, std::max(0, static_cast<int>(kept.rows.size()) - 1));
    return kept;
}
