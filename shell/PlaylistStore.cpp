/*
 * Writes the playlist to an M3U file and reads it back, checking the rows against the files on
 * disk. Save drops rows that cannot be written and passes the rest to Format. Load takes the bytes
 * from ReadBounded, has Parse turn them into rows, then drops rows whose file is gone. The time
 * and track lines name rows by index, so Format must get the rows exactly as they will stand in
 * the file. Both directions move the selected index along when rows before it drop out.
 */
#include "shell/PlaylistStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/text/TitleText.h"

namespace {

constexpr std::string_view kHeader = "#EXTM3U";
constexpr std::string_view kInfo = "#EXTINF:";
constexpr std::string_view kCurrent = "#TOLVANE-CURRENT:";
constexpr std::string_view kModified = "#TOLVANE-MTIME:";
constexpr std::string_view kTrack = "#TOLVANE-TRACK:";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// No row needs a longer line: a path is at most PATH_MAX bytes, a title far less.
constexpr std::size_t kMaxLineBytes = 64 * 1024;
// How much of a bad line stderr shows.
constexpr std::size_t kEchoedBytes = 60;

// The whole text must be the number: "12" is read, while "12x", " 12" and an empty text fail.
// After a failure value may already have changed, since "12x" stores 12 before the rest is looked
// at, so callers set it back or drop it.
template <typename Number> bool ReadNumber(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The next line of `text` without its line end; `text` keeps what follows.
std::string_view TakeLine(std::string_view& text)
{
    // Without a line break end is npos: substr then takes all that is left, and text becomes
    // empty, which ends the loop in Parse.
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Files with CR LF line ends would otherwise keep the CR as the last byte of every path.
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

// The start of a line for stderr, its control bytes as \xNN.
std::string Echo(std::string_view line, std::size_t maxBytes = kEchoedBytes)
{
    std::string echoed;
    for (const char c : line.substr(0, maxBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            echoed += escaped;
        } else {
            echoed += c;
        }
    }
    return line.size() > maxBytes ? echoed + "..." : echoed;
}

// A tab is let through, since a file name may hold one. Bytes from 0x80 up pass as well, being
// parts of UTF-8 characters; the cast to unsigned keeps them from counting as negative and so
// below 0x20.
bool HasControlBytes(std::string_view line)
{
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t') || byte == 0x7F;
    });
}

// A path line no file can have: too long, or with bytes no row's path was written with.
bool IsBadPathLine(std::string_view line)
{
    return line.size() >= PATH_MAX || HasControlBytes(line);
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// One number for both parts of the time, so that it fits on a line and compares exactly: 2 s and 5
// ns give 2000000005. The seconds are widened to 64 bits before they are multiplied.
std::int64_t ModifiedNs(const struct stat& st)
{
    return std::int64_t {st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
}

QString Native(const std::string& path)
{
    return QFile::decodeName(path.c_str());
}

// The bytes of the file, when it is a regular file within the limit; nothing (said on stderr,
// except for a file that does not exist) otherwise. A FIFO or a device is never read.
std::optional<std::string> ReadBounded(const std::string& fileName)
{
    // Without O_NONBLOCK, opening a FIFO would wait until something opens it for writing. The type
    // is then checked on the open descriptor, so the file checked is the file read, even if the
    // name is given to another one meanwhile.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            std::fprintf(
                stderr, "tolvane: playlist: reading %s failed: %s\n", fileName.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer {fd};
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(
            stderr, "tolvane: playlist: %s is not a regular file; it is not read\n", fileName.c_str());
        return std::nullopt;
    }
    const auto tooLarge = [&fileName] {
        std::fprintf(stderr, "tolvane: playlist: %s is larger than %llu MiB; it is not read\n",
            fileName.c_str(), static_cast<unsigned long long>(PlaylistStore::kMaxFileBytes >> 20));
        return std::nullopt;
    };
    // Checked before the buffer is made, so a huge file costs no memory.
    if (static_cast<std::uint64_t>(st.st_size) > PlaylistStore::kMaxFileBytes)
        return tooLarge();
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t have = 0;
    // One byte past the limit tells a file that grew meanwhile.
    char extra = 0;
    // A read may return less than was asked for, so the loop goes on until it returns 0. Once the
    // buffer is full, the next read goes into extra; at the end of the file it gets nothing.
    for (;;) {
        char* into = have < bytes.size() ? bytes.data() + have : &extra;
        const std::size_t room = have < bytes.size() ? bytes.size() - have : 1;
        const ssize_t got = ::read(fd, into, room);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            std::fprintf(
                stderr, "tolvane: playlist: reading %s failed: %s\n", fileName.c_str(), std::strerror(errno));
            return std::nullopt;
        }
        if (got == 0)
            break;
        if (into == &extra)
            return tooLarge();
        have += static_cast<std::size_t>(got);
    }
    // A file that became shorter after fstat leaves unread zero bytes at the end, which are cut
    // off here.
    bytes.resize(have);
    return bytes;
}

} // namespace

PlaylistStore::PlaylistStore(std::string fileName)
    : m_fileName(std::move(fileName))
{
}

// The rows come first, then the selected row, then the time and track lines. A row of 215 s gives
// "#EXTINF:215,Title" and its path; an unknown length is written as -1. The title is made one line
// again, as a break in it would start a line that Parse takes for a path.
std::string PlaylistStore::Format(const Contents& contents)
{
    std::string text = std::string(kHeader) + "\n";
    std::string times;
    for (std::size_t i = 0; i < contents.rows.size(); ++i) {
        const Row& row = contents.rows[i];
        text += std::string(kInfo) + std::to_string(row.seconds) + "," + platform::OneLineTitle(row.title)
            + "\n" + row.path + "\n";
        // Apart from the rows, so that each row stays two lines as other players write it.
        if (row.modifiedNs)
            times
                += std::string(kModified) + std::to_string(i) + "," + std::to_string(*row.modifiedNs) + "\n";
        if (row.cueTrack > 0)
            times += std::string(kTrack) + std::to_string(i) + "," + std::to_string(row.cueTrack) + "\n";
    }
    text += std::string(kCurrent) + std::to_string(contents.current) + ","
        + std::to_string(contents.positionMs) + "\n";
    return text + times;
}

PlaylistStore::Contents PlaylistStore::Parse(std::string_view text, const std::string& folder)
{
    Contents contents;
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    Row pending;
    // Collected first and applied after the loop, so these lines may stand anywhere in the file,
    // even before the rows they name.
    std::vector<std::pair<std::size_t, std::int64_t>> times;
    std::vector<std::pair<std::size_t, int>> tracks;
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::string_view line = TakeLine(text);
        if (line.size() > kMaxLineBytes || (!line.starts_with('#') && IsBadPathLine(line))) {
            std::fprintf(
                stderr, "tolvane: playlist: line %zu is left out: \"%s\"\n", number, Echo(line).c_str());
            continue;
        }
        if (line.starts_with(kInfo)) {
            const std::string_view info = line.substr(kInfo.size());
            const std::size_t comma = info.find(',');
            // Sets the value back to -1 because a failed read can leave part of a number in it,
            // such as 12 from "12.5".
            if (!ReadNumber(info.substr(0, comma), pending.seconds))
                pending.seconds = -1;
            // The title runs from the first comma to the end of the line, so "215,One, Two" gives
            // "One, Two".
            pending.title = comma == std::string_view::npos
                ? std::string()
                : platform::OneLineTitle(platform::TitleToUtf8(info.substr(comma + 1)));
        } else if (line.starts_with(kCurrent)) {
            const std::string_view current = line.substr(kCurrent.size());
            const std::size_t comma = current.find(',');
            if (comma == std::string_view::npos || !ReadNumber(current.substr(0, comma), contents.current)
                || !ReadNumber(current.substr(comma + 1), contents.positionMs)) {
                // Both go back to 0 together: the row may have been read before the position
                // failed, and a position belongs to its row.
                contents.current = 0;
                contents.positionMs = 0;
            }
        } else if (line.starts_with(kModified)) {
            const std::string_view value = line.substr(kModified.size());
            const std::size_t comma = value.find(',');
            std::size_t row = 0;
            std::int64_t ns = 0;
            if (comma != std::string_view::npos && ReadNumber(value.substr(0, comma), row)
                && ReadNumber(value.substr(comma + 1), ns))
                times.emplace_back(row, ns);
        } else if (line.starts_with(kTrack)) {
            const std::string_view value = line.substr(kTrack.size());
            const std::size_t comma = value.find(',');
            std::size_t row = 0;
            int track = 0;
            if (comma != std::string_view::npos && ReadNumber(value.substr(0, comma), row)
                && ReadNumber(value.substr(comma + 1), track) && track > 0)
                tracks.emplace_back(row, track);
        } else if (!line.empty() && !line.starts_with('#')) {
            std::filesystem::path path(line);
            // With the folder /music/lists, "../a.flac" becomes /music/a.flac. The path is
            // normalised as text only; the disk is not asked and symbolic links are not followed.
            if (path.is_relative())
                path = std::filesystem::path(folder) / path;
            pending.path = path.lexically_normal().string();
            // Takes the finished row and leaves an empty one, so a path without an #EXTINF line
            // does not get the title and length of the row before it.
            contents.rows.push_back(std::exchange(pending, Row {}));
        }
    }
    for (const auto& [row, ns] : times) {
        // The index comes from the file and may lie past the last row; such a line is ignored.
        if (row < contents.rows.size())
            contents.rows[row].modifiedNs = ns;
    }
    for (const auto& [row, track] : tracks) {
        if (row < contents.rows.size())
            contents.rows[row].cueTrack = track;
    }
    return contents;
}

bool PlaylistStore::Save(const Contents& contents) const
{
    // What stands in the list's place and is no regular file (a FIFO) was not read, nor is it
    // replaced.
    struct stat st { };
    if (::stat(m_fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "tolvane: playlist: %s is not a regular file; the playlist is not kept\n",
            m_fileName.c_str());
        return false;
    }
    // A path with a line break would come back as two rows.
    Contents written;
    written.positionMs = contents.positionMs;
    std::size_t leftOut = 0;
    for (std::size_t i = 0; i < contents.rows.size(); ++i) {
        // Set before the row is tested, so when the selected row is left out the index falls to
        // the next row kept. With A, B, C and B selected but left out, current is 1, which is C,
        // and the position starts at 0.
        if (static_cast<int>(i) == contents.current)
            written.current = static_cast<int>(written.rows.size());
        if (HasLineBreak(contents.rows[i].path)) {
            ++leftOut;
            if (static_cast<int>(i) == contents.current)
                written.positionMs = 0;
            continue;
        }
        written.rows.push_back(contents.rows[i]);
    }
    if (leftOut > 0)
        std::fprintf(
            stderr, "tolvane: playlist: %zu row(s) whose path holds a line break are not kept\n", leftOut);
    // When the last row was selected and left out, the index is one past the end and comes back to
    // the new last row. The inner max keeps the upper bound at 0 for an empty list, as clamp needs
    // bounds in order.
    written.current = std::clamp(written.current, 0, std::max(0, static_cast<int>(written.rows.size()) - 1));

    // The profile's folder exists only once a setting was written.
    std::error_code ignored;
    // A failure is not looked at here, because opening the file then fails and reports it.
    std::filesystem::create_directories(std::filesystem::path(m_fileName).parent_path(), ignored);
    QSaveFile file(Native(m_fileName));
    const std::string text = Format(written);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failure in any of
    // the three steps leaves the old list as it was.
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
    const std::optional<std::string> bytes = ReadBounded(m_fileName);
    if (!bytes)
        return {};
    const std::string folder = std::filesystem::path(m_fileName).parent_path().string();
    Contents read = Parse(*bytes, folder);

    // The selected row stays on its item; when that item is gone, the row after it is selected.
    Contents kept;
    kept.positionMs = read.positionMs;
    for (std::size_t i = 0; i < read.rows.size(); ++i) {
        Row& row = read.rows[i];
        if (static_cast<int>(i) == read.current)
            kept.current = static_cast<int>(kept.rows.size());
        struct stat st { };
        const bool exists = ::stat(row.path.c_str(), &st) == 0;
        if (exists && S_ISREG(st.st_mode)) {
            // A length read before the file last changed is read again.
            if (row.modifiedNs != ModifiedNs(st)) {
                row.modifiedNs.reset();
                row.seconds = -1;
            }
            kept.rows.push_back(std::move(row));
            continue;
        }
        std::fprintf(stderr, "tolvane: playlist: dropping \"%s\": %s\n", Echo(row.path, PATH_MAX).c_str(),
            exists ? "it is not a regular file" : "the file no longer exists");
        if (static_cast<int>(i) == read.current)
            kept.positionMs = 0;
    }
    // The position belonged to a row that was not in the list, so it must not be applied to the
    // row the clamp below selects.
    if (read.current < 0 || read.current >= static_cast<int>(read.rows.size()))
        kept.positionMs = 0;
    kept.current = std::clamp(kept.current, 0, std::max(0, static_cast<int>(kept.rows.size()) - 1));
    return kept;
}
