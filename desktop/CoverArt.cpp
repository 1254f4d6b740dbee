/*
 * Finds a picture file to show for a sound file. Find answers from its memory or lets Look search:
 * first the picture inside a FLAC file, which Extracted copies into the cache folder, then the
 * known names beside the file. The cached copy's name depends on the sound file's path and
 * modification time, so later runs find it again. Each failure on the way leads to the next source
 * or to an empty path.
 */
#include "desktop/CoverArt.h"

#include <FLAC/metadata.h>
#include <sys/stat.h>

#include <QSaveFile>
#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/path/Path.h"

namespace desktop {
namespace {

struct PictureDeleter {
    void operator()(FLAC__StreamMetadata* picture) const { FLAC__metadata_object_delete(picture); }
};
using Picture = std::unique_ptr<FLAC__StreamMetadata, PictureDeleter>;

struct IteratorDeleter {
    void operator()(FLAC__Metadata_SimpleIterator* iterator) const
    {
        FLAC__metadata_simple_iterator_delete(iterator);
    }
};

// The front cover of a FLAC file, else its first picture. (libFLAC's own search skips pictures
// whose size the tagger left at 0, which many are.)
Picture ReadPicture(const std::string& path)
{
    const std::unique_ptr<FLAC__Metadata_SimpleIterator, IteratorDeleter> blocks(
        FLAC__metadata_simple_iterator_new());
    // The two flags open the file read-only and keep its time stamps.
    if (!blocks || !FLAC__metadata_simple_iterator_init(blocks.get(), path.c_str(), true, true))
        return nullptr;
    Picture first;
    do {
        // In a do-while, continue jumps to the condition, so the iterator still moves on to the
        // next block.
        if (FLAC__metadata_simple_iterator_get_block_type(blocks.get()) != FLAC__METADATA_TYPE_PICTURE)
            continue;
        // The block is a copy that the caller owns, hence the deleter.
        Picture picture(FLAC__metadata_simple_iterator_get_block(blocks.get()));
        if (picture && picture->data.picture.type == FLAC__STREAM_METADATA_PICTURE_TYPE_FRONT_COVER)
            return picture;
        // Keeps the earliest picture as a fallback while the search for a front cover goes on.
        if (!first)
            first = std::move(picture);
    } while (FLAC__metadata_simple_iterator_next(blocks.get()));
    return first;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A name for the picture of `path` as it is now: a changed file gets a new one.
std::string CacheName(const std::string& path, std::string_view extension)
{
    // Zeroed, so a file that has vanished since the last check hashes with time 0 instead of stray
    // bytes.
    struct stat st { };
    ::stat(path.c_str(), &st);
    // FNV-1a over the path and the modification time.
    std::uint64_t hash = 14695981039346656037ull;
    const std::string key
        = path + '\n' + std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(name) + std::string(extension);
}

} // namespace

CoverArt::CoverArt(std::filesystem::path cacheFolder)
    : m_cacheFolder(std::move(cacheFolder))
{
}

const std::string& CoverArt::Find(const std::string& path)
{
    const auto found = m_found.find(path);
    if (found != m_found.end())
        return found->second;
    // Empty results are stored too, so a file without a picture is not searched again. The
    // returned reference survives later insertions, since an unordered_map does not move its
    // elements when it grows.
    return m_found.emplace(path, Look(path)).first->second;
}

std::string CoverArt::Look(const std::string& path) const
{
    if (path.empty() || !IsRegularFile(path))
        return {};
    const std::string_view extension = platform::PathFindExtension(path);
    if (extension.size() == 5 && platform::StrCmpNI(extension, ".flac", 5) == 0) {
        // A picture that is missing or could not be written is not the end: the names beside the
        // file are tried next.
        if (std::string extracted = Extracted(path); !extracted.empty())
            return extracted;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // The first match wins. Both spellings are listed because Linux file names are case-sensitive.
    for (const char* name : {"cover.jpg", "folder.jpg", "Cover.jpg", "Folder.jpg"}) {
        const std::string beside = (folder / name).string();
        if (IsRegularFile(beside))
            return beside;
    }
    return {};
}

std::string CoverArt::Extracted(const std::string& path) const
{
    const Picture picture = ReadPicture(path);
    if (!picture)
        return {};
    const FLAC__StreamMetadata_Picture& data = picture->data.picture;
    const std::string_view mime = data.mime_type ? data.mime_type : "";
    // A missing or other MIME type does not stop the copy; it only gets the neutral ".img".
    const std::string_view extension = mime == "image/png" ? ".png" : mime == "image/jpeg" ? ".jpg" : ".img";
    const std::filesystem::path target = m_cacheFolder / CacheName(path, extension);
    // The same path and time give the same name, so an existing copy is used as it is.
    if (IsRegularFile(target.string()))
        return target.string();
    // The code is not examined: if the folder could not be made, opening the file below fails and
    // reports it.
    std::error_code code;
    std::filesystem::create_directories(m_cacheFolder, code);
    // QSaveFile puts the file under its final name only on commit, so a half-written picture never
    // passes the check above.
    QSaveFile file(QString::fromStdString(target.string()));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(data.data), data.data_length) != data.data_length
        || !file.commit()) {
        std::fprintf(stderr,
            "tolvane: remote control: the picture of \"%s\" could not be written to %s: %s\n", path.c_str(),
            target.c_str(), file.errorString().toLocal8Bit().constData());
        return {};
    }
    return target.string();
}

} // namespace desktop
