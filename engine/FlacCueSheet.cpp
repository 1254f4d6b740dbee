/*
 * Finds the cue sheet inside a FLAC file and returns it in the form the player uses for cue
 * sheets. EmbeddedCueSheet walks the metadata blocks once and keeps the sample rate, the first
 * comment block and the first cue sheet block. The choice waits until the walk is done, because
 * blocks may come in varying order and the block's points need the rate. A CUESHEET comment wins
 * and goes to the parser; otherwise SheetOfBlock converts the block, using Comment to fetch the
 * album's texts.
 */
#include "engine/FlacCueSheet.h"

#include <FLAC/metadata.h>
#include <sys/stat.h>

#include <memory>
#include <string_view>

#include "platform/cdrom/CdSector.h"
#include "platform/path/Path.h"

namespace {

// Each block the iterator hands out is a copy the caller owns, and libFLAC's own delete must free
// it.
struct MetadataDeleter {
    void operator()(FLAC__StreamMetadata* block) const { FLAC__metadata_object_delete(block); }
};
using Metadata = std::unique_ptr<FLAC__StreamMetadata, MetadataDeleter>;

struct IteratorDeleter {
    void operator()(FLAC__Metadata_SimpleIterator* it) const { FLAC__metadata_simple_iterator_delete(it); }
};

constexpr std::string_view kCueSheetComment = "CUESHEET";

// The value of the first comment called `name` (in any case), or nothing.
std::optional<std::string> Comment(const FLAC__StreamMetadata* tags, std::string_view name)
{
    if (tags == nullptr)
        return std::nullopt;
    const FLAC__StreamMetadata_VorbisComment& comments = tags->data.vorbis_comment;
    for (FLAC__uint32 i = 0; i < comments.num_comments; ++i) {
        const std::string_view entry(
            reinterpret_cast<const char*>(comments.comments[i].entry), comments.comments[i].length);
        // The size test comes first so that the index stays inside the entry. The '=' must stand
        // right after the name: "ALBUM" does not match "ALBUMARTIST=X", whose sixth character is
        // 'A'. An entry "ALBUM=" gives an empty string, not nothing.
        if (entry.size() > name.size() && entry[name.size()] == '='
            && platform::StrCmpNI(entry, name, name.size()) == 0)
            return std::string(entry.substr(name.size() + 1));
    }
    return std::nullopt;
}

// A sheet of one FILE from the points of a CUESHEET block; the FILE's name is the file's path.
platform::CueSheet SheetOfBlock(const FLAC__StreamMetadata_CueSheet& block, const FLAC__StreamMetadata* tags,
    std::uint32_t rate, const std::string& path)
{
    using platform::CueSheet;
    CueSheet sheet;
    sheet.files.push_back({path, CueSheet::FileType::Audio, 0});
    sheet.catalog = std::string(block.media_catalog_number);
    sheet.discTexts[CueSheet::Title] = Comment(tags, "ALBUM").value_or("");
    sheet.discTexts[CueSheet::Performer]
        = Comment(tags, "ALBUMARTIST").value_or(Comment(tags, "ARTIST").value_or(""));
    // The last track of the block is the lead-out.
    for (FLAC__uint32 t = 0; t + 1 < block.num_tracks; ++t) {
        const FLAC__StreamMetadata_CueSheet_Track& track = block.tracks[t];
        for (FLAC__byte i = 0; i < track.num_indices; ++i) {
            // Only index 1 makes an entry, so a pregap's index 0 is passed over and a track
            // without an index 1 is left out.
            if (track.indices[i].number != 1)
                continue;
            CueSheet::Track entry;
            entry.number = track.number;
            entry.audio = track.type == 0;
            // Both offsets count samples, the index's from the start of its track.
            const std::uint64_t sample = track.offset + track.indices[i].offset;
            // Samples become CD sectors, rounded down: sample 441000 at 44100 Hz is 441000 * 75 /
            // 44100 = sector 750. Multiplying first keeps the fraction until the end.
            entry.index1
                = rate == 0 ? 0 : static_cast<std::uint32_t>(sample * platform::kCdSectorsPerSecond / rate);
            entry.isrc = std::string(track.isrc);
            sheet.tracks.push_back(std::move(entry));
        }
    }
    return sheet;
}

} // namespace

std::optional<platform::CueSheet> EmbeddedCueSheet(const std::string& path, std::string& error)
{
    error.clear();
    // libFLAC opens by name: whatever could block an open is not given to it.
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // One pass over the metadata blocks: every FLAC file the player lists is looked at.
    const std::unique_ptr<FLAC__Metadata_SimpleIterator, IteratorDeleter> it(
        FLAC__metadata_simple_iterator_new());
    if (!it || !FLAC__metadata_simple_iterator_init(it.get(), path.c_str(), true, false))
        return std::nullopt;
    std::uint32_t rate = 0;
    Metadata tags;
    Metadata block;
    // A successful init already stands on the first block, so the body runs before the first step.
    do {
        const FLAC__MetadataType type = FLAC__metadata_simple_iterator_get_block_type(it.get());
        if (type == FLAC__METADATA_TYPE_STREAMINFO) {
            const Metadata info(FLAC__metadata_simple_iterator_get_block(it.get()));
            rate = info ? info->data.stream_info.sample_rate : 0;
        } else if (type == FLAC__METADATA_TYPE_VORBIS_COMMENT && !tags) {
            tags.reset(FLAC__metadata_simple_iterator_get_block(it.get()));
        } else if (type == FLAC__METADATA_TYPE_CUESHEET && !block) {
            block.reset(FLAC__metadata_simple_iterator_get_block(it.get()));
        }
    } while (FLAC__metadata_simple_iterator_next(it.get()));

    // A comment that is found settles the result: if it does not parse, the block is not tried in
    // its place.
    if (const std::optional<std::string> text = Comment(tags.get(), kCueSheetComment)) {
        auto sheet = platform::CueSheet::Parse(*text, path, error, platform::CueSheet::Purpose::Album);
        if (sheet && sheet->files.size() > 1) {
            error = path + ":" + std::to_string(sheet->files[1].line)
                + ": the sheet in the file names a second FILE";
            return std::nullopt;
        }
        return sheet;
    }
    // A single track would be the lead-out alone, which leaves nothing to play.
    if (!block || block->data.cue_sheet.num_tracks < 2)
        return std::nullopt;
    return SheetOfBlock(block->data.cue_sheet, tags.get(), rate, path);
}
