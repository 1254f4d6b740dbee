/*
 * Encodes 16-bit PCM held in memory into a FLAC file through libFLAC, by way of a temporary file.
 * EncodeFlac checks the format, sets up the encoder and its metadata blocks, and only then creates
 * the file and starts encoding, because libFLAC takes settings only before it is initialised. Feed
 * then widens the samples block by block and watches the stop flag. The encoder is finished
 * whatever Feed returned, and the temporary file is committed only after a complete run.
 */
#include "encode/EncodeFlac.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "encode/TemporaryFile.h"

namespace {

// Frames handed to the encoder at a time; the stop flag is looked at between them.
constexpr std::size_t kBlockFrames = 8192;
// A seek point every ten seconds and room for tags to grow, as the reference encoder writes.
constexpr unsigned kSeekPointSeconds = 10;
constexpr unsigned kPaddingBytes = 8192;
constexpr unsigned kMaxChannels = 8; // the most FLAC can hold

struct EncoderDeleter {
    void operator()(FLAC__StreamEncoder* encoder) const { FLAC__stream_encoder_delete(encoder); }
};
struct MetadataDeleter {
    void operator()(FLAC__StreamMetadata* block) const { FLAC__metadata_object_delete(block); }
};
using EncoderPtr = std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter>;
using MetadataPtr = std::unique_ptr<FLAC__StreamMetadata, MetadataDeleter>;

// Feed reads two bytes per sample with no gaps, so the block size must match the channels: 4 bytes
// for stereo. A format that passes also has a block size above zero, which EncodeFlac divides by.
bool IsEncodable(const platform::WAVEFORMATEX& format)
{
    return format.wFormatTag == platform::WAVE_FORMAT_PCM && format.wBitsPerSample == 16
        && format.nChannels >= 1 && format.nChannels <= kMaxChannels && format.nSamplesPerSec > 0
        && format.nBlockAlign == 2u * format.nChannels;
}

// The Vorbis comments of the known tags; null when none is known.
MetadataPtr MakeComments(const TrackTags& tags)
{
    MetadataPtr block(FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT));
    if (!block)
        return nullptr;
    bool any = false;
    for (const auto& [name, value] : VorbisComments(tags)) {
        FLAC__StreamMetadata_VorbisComment_Entry entry {};
        const std::string field(name);
        if (!FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(
                &entry, field.c_str(), value.c_str())
            || !FLAC__metadata_object_vorbiscomment_append_comment(block.get(), entry, false))
            return nullptr;
        any = true;
    }
    return any ? std::move(block) : nullptr;
}

MetadataPtr MakeSeekTable(std::uint64_t frames, std::uint32_t rate)
{
    // These are placeholders that name only sample numbers; the encoder fills in the byte offsets
    // as it writes those frames. At 44100 Hz the spacing is 441000 frames, so a track of 25
    // seconds gets points at 0, 441000 and 882000.
    MetadataPtr block(FLAC__metadata_object_new(FLAC__METADATA_TYPE_SEEKTABLE));
    // With no frames there is nowhere for a point to lead.
    if (!block || frames == 0)
        return nullptr;
    if (!FLAC__metadata_object_seektable_template_append_spaced_points_by_samples(
            block.get(), std::uint64_t {rate} * kSeekPointSeconds, frames)
        || !FLAC__metadata_object_seektable_template_sort(block.get(), true))
        return nullptr;
    return block;
}

// The front cover (picture type 3); null without one.
MetadataPtr MakePicture(const TrackTags& tags)
{
    const FlacPicture* cover = tags.frontCover.get();
    if (cover == nullptr || cover->data.empty())
        return nullptr;
    MetadataPtr block(FLAC__metadata_object_new(FLAC__METADATA_TYPE_PICTURE));
    if (!block)
        return nullptr;
    block->data.picture.type = FLAC__STREAM_METADATA_PICTURE_TYPE_FRONT_COVER;
    block->data.picture.width = cover->width;
    block->data.picture.height = cover->height;
    block->data.picture.depth = cover->depth;
    // A copy, because the setter takes a pointer to non-const characters. The setters below copy
    // in turn (true), so these locals may go when the function returns.
    std::string mime = cover->mimeType;
    char description[] = "";
    // libFLAC copies what it is given; its signature asks for non-const bytes.
    std::vector<FLAC__byte> data(cover->data.begin(), cover->data.end());
    if (!FLAC__metadata_object_picture_set_mime_type(block.get(), mime.data(), true)
        || !FLAC__metadata_object_picture_set_description(
            block.get(), reinterpret_cast<FLAC__byte*>(description), true)
        || !FLAC__metadata_object_picture_set_data(
            block.get(), data.data(), static_cast<FLAC__uint32>(data.size()), true))
        return nullptr;
    return block;
}

MetadataPtr MakePadding()
{
    MetadataPtr block(FLAC__metadata_object_new(FLAC__METADATA_TYPE_PADDING));
    // Padding has no content to fill in: the length alone makes the encoder write that many zero
    // bytes.
    if (block)
        block->length = kPaddingBytes;
    return block;
}

bool Configure(FLAC__StreamEncoder* encoder, const platform::WAVEFORMATEX& format, std::uint64_t frames)
{
    // The setters return false once the encoder is initialised, so this must come before
    // FLAC__stream_encoder_init_file. The bit depth is 16 here, as IsEncodable has checked.
    return FLAC__stream_encoder_set_channels(encoder, format.nChannels)
        && FLAC__stream_encoder_set_bits_per_sample(encoder, format.wBitsPerSample)
        && FLAC__stream_encoder_set_sample_rate(encoder, format.nSamplesPerSec)
        && FLAC__stream_encoder_set_compression_level(encoder, kFlacCompressionLevel)
        && FLAC__stream_encoder_set_total_samples_estimate(encoder, frames);
}

void ReportState(const char* what, FLAC__StreamEncoder* encoder, const std::string& path)
{
    // The text comes from the encoder's current state, so call this before
    // FLAC__stream_encoder_finish, which resets it.
    std::fprintf(stderr, "tolvane: encode: %s for %s failed: %s\n", what, path.c_str(),
        FLAC__stream_encoder_get_resolved_state_string(encoder));
}

// Hands every frame to the encoder; false when it failed (Stopped is told apart by the caller).
bool Feed(FLAC__StreamEncoder* encoder, std::span<const std::uint8_t> samples, unsigned channels,
    const std::atomic<bool>* stop, bool& stopped)
{
    // libFLAC takes each sample as a 32-bit integer whatever its depth; for stereo the buffer
    // holds 16384 of them and is used again for each block.
    std::vector<FLAC__int32> block(kBlockFrames * channels);
    const std::size_t frameBytes = 2u * channels;
    // Rounds down, so bytes that make no whole frame at the end are left out: 10 bytes of stereo
    // are 2 frames.
    const std::size_t frames = samples.size() / frameBytes;
    for (std::size_t done = 0; done < frames;) {
        // A stop is not an encoder failure, so it returns true and is marked in stopped instead.
        if (stop != nullptr && stop->load()) {
            stopped = true;
            return true;
        }
        // The last block may be shorter: 20000 frames go in as 8192, 8192 and 3616.
        const std::size_t n = std::min(kBlockFrames, frames - done);
        const std::uint8_t* in = samples.data() + done * frameBytes;
        // The low byte comes first: 34 12 gives 0x1234. The cast to 16 bits restores the sign
        // before widening, so FF FF becomes -1 and not 65535.
        for (std::size_t i = 0; i < n * channels; ++i)
            block[i] = static_cast<std::int16_t>(in[2 * i] | (in[2 * i + 1] << 8));
        // The count is in frames, not in single samples: n for stereo too, although the block then
        // holds 2 * n values.
        if (!FLAC__stream_encoder_process_interleaved(encoder, block.data(), static_cast<unsigned>(n)))
            return false;
        done += n;
    }
    return true;
}

} // namespace

EncodeResult EncodeFlac(const std::string& path, std::span<const std::uint8_t> samples,
    const platform::WAVEFORMATEX& format, const TrackTags& tags, const std::atomic<bool>* stop)
{
    if (!IsEncodable(format)) {
        std::fprintf(
            stderr, "tolvane: encode: %s: only 16-bit PCM of 1 to 8 channels can be encoded\n", path.c_str());
        return EncodeResult::Failed;
    }
    // A stop that is already set ends the call before an encoder or a file is made.
    if (stop != nullptr && stop->load())
        return EncodeResult::Stopped;
    const std::uint64_t frames = samples.size() / format.nBlockAlign;
    EncoderPtr encoder(FLAC__stream_encoder_new());
    if (!encoder || !Configure(encoder.get(), format, frames)) {
        std::fprintf(stderr, "tolvane: encode: setting up the FLAC encoder for %s failed\n", path.c_str());
        return EncodeResult::Failed;
    }
    // The blocks must outlive the encoder's use of them, up to FLAC__stream_encoder_finish.
    const std::array<MetadataPtr, 4> blocks = {
        MakeComments(tags), MakePicture(tags), MakeSeekTable(frames, format.nSamplesPerSec), MakePadding()};
    std::vector<FLAC__StreamMetadata*> metadata;
    // A null block, such as the picture of a track without a cover, is left out, since the encoder
    // needs valid pointers.
    for (const MetadataPtr& block : blocks)
        if (block)
            metadata.push_back(block.get());
    if (!FLAC__stream_encoder_set_metadata(
            encoder.get(), metadata.data(), static_cast<unsigned>(metadata.size()))) {
        ReportState("setting the tags", encoder.get(), path);
        return EncodeResult::Failed;
    }

    // Created only now, so that a failed setup above leaves no file to clean up.
    TemporaryFile file(path);
    if (!file.IsCreated())
        return EncodeResult::Failed;
    const FLAC__StreamEncoderInitStatus init
        = FLAC__stream_encoder_init_file(encoder.get(), file.Path().c_str(), nullptr, nullptr);
    if (init != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        std::fprintf(stderr, "tolvane: encode: starting the FLAC encoder on %s failed: %s\n",
            file.Path().c_str(), FLAC__StreamEncoderInitStatusString[init]);
        return EncodeResult::Failed;
    }
    bool stopped = false;
    const bool fed = Feed(encoder.get(), samples, format.nChannels, stop, stopped);
    // Reported before finishing, while the encoder still holds the state that explains the
    // failure.
    if (!fed)
        ReportState("encoding", encoder.get(), path);
    // Finishing closes the file, which TemporaryFile then removes unless it is committed.
    const bool finished = FLAC__stream_encoder_finish(encoder.get());
    // The order matters: an encoding error counts before a stop, and a stopped run must return
    // here even though finishing it may have succeeded, as its file holds only part of the track.
    if (!fed)
        return EncodeResult::Failed;
    if (stopped)
        return EncodeResult::Stopped;
    if (!finished) {
        std::fprintf(
            stderr, "tolvane: encode: finishing %s failed: %s\n", file.Path().c_str(), std::strerror(errno));
        return EncodeResult::Failed;
    }
    // The one place where the file gets its final name; the returns above leave it uncommitted.
    return file.Commit() ? EncodeResult::Written : EncodeResult::Failed;
}
