/*
 * Decodes a FLAC file through libFLAC into one FlacContents. The stream decoder runs first and
 * hands each frame to a callback, which appends its samples to the result passed along as context.
 * The tags and the front cover then come from two separate reads of the same path. A failed decode
 * gives nothing at all, while absent tags or an absent cover just leave their fields empty.
 */
#include "tests/encode/FlacReader.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_decoder.h>

#include <cstdio>
#include <memory>

namespace test {
namespace {

struct DecoderDeleter {
    void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};
struct MetadataDeleter {
    void operator()(FLAC__StreamMetadata* block) const { FLAC__metadata_object_delete(block); }
};

// The decoder delivers one buffer per channel, so the loops go sample by sample and then channel
// by channel to interleave them.
FLAC__StreamDecoderWriteStatus OnFrame(
    const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const buffer[], void* context)
{
    auto& out = *static_cast<FlacContents*>(context);
    out.channels = frame->header.channels;
    out.sampleRate = frame->header.sample_rate;
    out.bitsPerSample = frame->header.bits_per_sample;
    for (unsigned i = 0; i < frame->header.blocksize; ++i)
        for (unsigned c = 0; c < frame->header.channels; ++c) {
            // The cast keeps the two's complement bits: -2 becomes 0xFFFE and is stored as FE, FF.
            const auto v = static_cast<std::uint16_t>(buffer[c][i]);
            out.samples.push_back(static_cast<std::uint8_t>(v & 0xFF));
            out.samples.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// Only prints the reason; whether the read failed is decided by the return values in ReadFlac.
void OnError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void*)
{
    std::fprintf(stderr, "test: FLAC decoder: %s\n", FLAC__StreamDecoderErrorStatusString[status]);
}

} // namespace

std::optional<FlacContents> ReadFlac(const std::string& path)
{
    FlacContents out;
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    // Has to come before init, as libFLAC refuses settings on an initialised decoder.
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
    if (FLAC__stream_decoder_init_file(decoder.get(), path.c_str(), OnFrame, nullptr, OnError, &out)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return std::nullopt;
    const bool decoded = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    // finish is where the MD5 signature of the decoded samples is checked.
    if (!FLAC__stream_decoder_finish(decoder.get()) || !decoded)
        return std::nullopt;

    FLAC__StreamMetadata* tags = nullptr;
    if (FLAC__metadata_get_tags(path.c_str(), &tags)) {
        const std::unique_ptr<FLAC__StreamMetadata, MetadataDeleter> owned(tags);
        for (FLAC__uint32 i = 0; i < tags->data.vorbis_comment.num_comments; ++i) {
            char* name = nullptr;
            char* value = nullptr;
            // An entry that does not split into name and value is skipped. Both strings are
            // allocated for the caller, so they are copied into the map and then freed.
            if (FLAC__metadata_object_vorbiscomment_entry_to_name_value_pair(
                    tags->data.vorbis_comment.comments[i], &name, &value)) {
                out.comments.emplace(name, value);
                std::free(name);
                std::free(value);
            }
        }
    }
    FLAC__StreamMetadata* picture = nullptr;
    // The null type and description match any picture, and -1 as unsigned is the largest value, so
    // size, depth and colours are unlimited.
    if (FLAC__metadata_get_picture(path.c_str(), &picture, FLAC__STREAM_METADATA_PICTURE_TYPE_FRONT_COVER,
            nullptr, nullptr, static_cast<unsigned>(-1), static_cast<unsigned>(-1), static_cast<unsigned>(-1),
            static_cast<unsigned>(-1))) {
        const std::unique_ptr<FLAC__StreamMetadata, MetadataDeleter> owned(picture);
        const auto& block = picture->data.picture;
        // Copies the bytes, since the block is deleted at the end of this scope.
        out.frontCover = FlacContents::Picture {
            block.mime_type, block.width, block.height, {block.data, block.data + block.data_length}};
    }
    return out;
}

} // namespace test
