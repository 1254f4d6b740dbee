#pragma once

#include <FLAC/metadata.h>

#include <cstdint>
#include <string>
#include <vector>

// Puts a cue sheet into a FLAC file written by the tests: as a CUESHEET Vorbis comment, or as a
// CUESHEET metadata block. Header-only: only tests that link libFLAC include it.
namespace test {

namespace detail {

// Runs `edit` on the file's metadata chain and writes it back; false when libFLAC refuses.
template <typename Edit> bool EditFlacMetadata(const std::string& path, Edit edit)
{
    FLAC__Metadata_Chain* chain = FLAC__metadata_chain_new();
    bool done = chain != nullptr && FLAC__metadata_chain_read(chain, path.c_str());
    if (done) {
        FLAC__Metadata_Iterator* it = FLAC__metadata_iterator_new();
        FLAC__metadata_iterator_init(it, chain);
        done = edit(it);
        FLAC__metadata_iterator_delete(it);
        done = done && FLAC__metadata_chain_write(chain, true, false);
    }
    if (chain != nullptr)
        FLAC__metadata_chain_delete(chain);
    return done;
}

} // namespace detail

// Adds `name`=`value` to the file's Vorbis comment, making one when it has none.
inline bool AddFlacComment(const std::string& path, const std::string& name, const std::string& value)
{
    return detail::EditFlacMetadata(path, [&](FLAC__Metadata_Iterator* it) {
        FLAC__StreamMetadata* comments = nullptr;
        do {
            if (FLAC__metadata_iterator_get_block_type(it) == FLAC__METADATA_TYPE_VORBIS_COMMENT)
                comments = FLAC__metadata_iterator_get_block(it);
        } while (comments == nullptr && FLAC__metadata_iterator_next(it));
        if (comments == nullptr) {
            comments = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
            if (!FLAC__metadata_iterator_insert_block_after(it, comments))
                return false;
        }
        FLAC__StreamMetadata_VorbisComment_Entry entry {};
        return FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(
                   &entry, name.c_str(), value.c_str())
            && FLAC__metadata_object_vorbiscomment_append_comment(comments, entry, false);
    });
}

// A CD cue sheet block: a track starting at each of `starts` (samples, multiples of 588) and the
// lead-out at `total` samples.
inline bool AddFlacCueSheetBlock(
    const std::string& path, const std::vector<std::uint64_t>& starts, std::uint64_t total)
{
    return detail::EditFlacMetadata(path, [&](FLAC__Metadata_Iterator* it) {
        FLAC__StreamMetadata* block = FLAC__metadata_object_new(FLAC__METADATA_TYPE_CUESHEET);
        block->data.cue_sheet.is_cd = true;
        for (unsigned t = 0; t <= starts.size(); ++t) {
            if (!FLAC__metadata_object_cuesheet_insert_blank_track(block, t))
                return false;
            FLAC__StreamMetadata_CueSheet_Track& track = block->data.cue_sheet.tracks[t];
            const bool leadOut = t == starts.size();
            track.number = static_cast<FLAC__byte>(leadOut ? 170 : t + 1);
            track.offset = leadOut ? total : starts[t];
            if (!leadOut) {
                const FLAC__StreamMetadata_CueSheet_Index index {0, 1};
                if (!FLAC__metadata_object_cuesheet_track_insert_index(block, t, 0, index))
                    return false;
            }
        }
        while (FLAC__metadata_iterator_next(it)) { }
        return FLAC__metadata_iterator_insert_block_after(it, block) != 0;
    });
}

} // namespace test
