/*
 * Turns 16-bit PCM frames into one FLAC file through libFLAC. The constructor checks the format,
 * then creates and opens the temporary file; Start builds the metadata blocks and starts the
 * stream. Add widens the samples into m_block and hands them over, and the encoded bytes come back
 * through WriteOut, SeekOut and TellOut to m_out. Finish ends the stream, closes the file and
 * renames it, in that order. NoteWriteError keeps the first system error in m_writeErrno, which
 * ReportState prefers to libFLAC's own state.
 */
#include "encode/FlacStreamEncoder.h"

#include <FLAC/metadata.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using MetadataPtr = FlacStreamEncoder::MetadataPtr;

// Frames converted for the encoder at a time.
constexpr std::size_t kBlockFrames = 8192;
// A seek point every ten seconds and room for tags to grow, as the reference encoder writes.
constexpr unsigned kSeekPointSeconds = 10;
constexpr unsigned kPaddingBytes = 8192;
constexpr unsigned kMaxChannels = 8; // the most FLAC can hold
// FLAC numbers the lead-out of a CD's table 170, as the disc's own table does (0xAA).
constexpr FLAC__byte kLeadOutTrack = 170;

// Add reads two bytes a sample and steps by nBlockAlign, so frames must be packed: stereo needs
// nBlockAlign 4. The check also keeps Add from dividing by a zero frame size.
bool IsEncodable(const platform::WAVEFORMATEX& format)
{
    return format.wFormatTag == platform::WAVE_FORMAT_PCM && format.wBitsPerSample == 16
        && format.nChannels >= 1 && format.nChannels <= kMaxChannels && format.nSamplesPerSec > 0
        && format.nBlockAlign == 2u * format.nChannels;
}

// libFLAC takes these settings only before the stream is initialised, so this must run ahead of
// init_stream in Start.
bool Configure(FLAC__StreamEncoder* encoder, const platform::WAVEFORMATEX& format, std::uint64_t frames)
{
    return FLAC__stream_encoder_set_channels(encoder, format.nChannels)
        && FLAC__stream_encoder_set_bits_per_sample(encoder, format.wBitsPerSample)
        && FLAC__stream_encoder_set_sample_rate(encoder, format.nSamplesPerSec)
        && FLAC__stream_encoder_set_compression_level(encoder, kFlacCompressionLevel)
        && FLAC__stream_encoder_set_total_samples_estimate(encoder, frames);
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
        // The first call allocates the entry; appending it without a copy (false) hands it to the
        // block, which then frees it. libFLAC refuses a value that is not valid UTF-8, and one
        // refused entry gives up the whole block.
        if (!FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(
                &entry, field.c_str(), value.c_str())
            || !FLAC__metadata_object_vorbiscomment_append_comment(block.get(), entry, false))
            return nullptr;
        any = true;
    }
    return any ? std::move(block) : nullptr;
}

// The table starts as a template of sample numbers; libFLAC fills in the byte offsets while
// encoding. At 44100 Hz the spacing is 441000 frames, so 1000000 frames get points at 0, 441000
// and 882000. Null for an empty track.
MetadataPtr MakeSeekTable(std::uint64_t frames, std::uint32_t rate)
{
    MetadataPtr block(FLAC__metadata_object_new(FLAC__METADATA_TYPE_SEEKTABLE));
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
    // Padding holds no bytes in memory: the length alone tells libFLAC how many zeros to write.
    if (block)
        block->length = kPaddingBytes;
    return block;
}

bool AddCueTrack(FLAC__StreamMetadata* block, const FlacCueSheet::Track& track)
{
    const unsigned at = block->data.cue_sheet.num_tracks;
    if (!FLAC__metadata_object_cuesheet_insert_blank_track(block, at))
        return false;
    // Taken after the insertion, since that may move the track array. The index insertions below
    // resize the track's own index array, not this one.
    FLAC__StreamMetadata_CueSheet_Track& made = block->data.cue_sheet.tracks[at];
    made.number = track.number;
    made.offset = track.offset;
    made.pre_emphasis = track.preEmphasis ? 1 : 0;
    std::snprintf(made.isrc, sizeof made.isrc, "%s", track.isrc.c_str());
    for (const FlacCueSheet::Index& index : track.indices) {
        const FLAC__StreamMetadata_CueSheet_Index point {index.offset, index.number};
        if (!FLAC__metadata_object_cuesheet_track_insert_index(block, at, made.num_indices, point))
            return false;
    }
    return true;
}

// The disc's table with the lead-out after the last frame; null (told on stderr) when FLAC would
// not accept it as a CD's.
MetadataPtr MakeCueSheet(const FlacCueSheet& sheet, std::uint64_t frames, const std::string& path)
{
    MetadataPtr block(FLAC__metadata_object_new(FLAC__METADATA_TYPE_CUESHEET));
    if (!block)
        return nullptr;
    FLAC__StreamMetadata_CueSheet& cue = block->data.cue_sheet;
    std::snprintf(cue.media_catalog_number, sizeof cue.media_catalog_number, "%s", sheet.catalog.c_str());
    cue.lead_in = sheet.leadIn;
    cue.is_cd = true;
    bool made = true;
    for (const FlacCueSheet::Track& track : sheet.tracks)
        made = made && AddCueTrack(block.get(), track);
    // The lead-out starts at the first position past the audio and has no index points. It must
    // come last, where the CD check looks for track 170.
    made = made && AddCueTrack(block.get(), {kLeadOutTrack, frames, {}, false, {}});
    const char* violation = nullptr;
    // The CD rules ask, among other things, for track offsets in multiples of 588 samples (1/75
    // second at 44100 Hz). A lead-out at 1323000 passes, being 2250 times 588; one at 1000000 is
    // refused.
    if (made && !FLAC__format_cuesheet_is_legal(&cue, true, &violation)) {
        std::fprintf(
            stderr, "tolvane: encode: the cue sheet of %s is not a CD's: %s\n", path.c_str(), violation);
        made = false;
    }
    return made ? std::move(block) : nullptr;
}

} // namespace

void FlacStreamEncoder::EncoderDeleter::operator()(FLAC__StreamEncoder* encoder) const
{
    FLAC__stream_encoder_delete(encoder);
}

void FlacStreamEncoder::MetadataDeleter::operator()(FLAC__StreamMetadata* block) const
{
    FLAC__metadata_object_delete(block);
}

// Each early return leaves m_started false, so Add and Finish refuse to work. The format is
// checked first, so that an unfit one creates no file.
FlacStreamEncoder::FlacStreamEncoder(const std::string& path, const platform::WAVEFORMATEX& format,
    std::uint64_t frames, const TrackTags& tags, const FlacCueSheet* cueSheet)
    : m_target(path)
    , m_format(format)
    , m_frames(frames)
{
    if (!IsEncodable(format)) {
        std::fprintf(
            stderr, "tolvane: encode: %s: only 16-bit PCM of 1 to 8 channels can be encoded\n", path.c_str());
        return;
    }
    m_file.emplace(path);
    m_block.resize(kBlockFrames * format.nChannels);
    if (!m_file->IsCreated()) {
        m_writeErrno = m_file->Error();
        return;
    }
    m_out = platform::MmioFile::Open(m_file->Path(), platform::MmioFile::Mode::CreateWrite);
    if (!m_out) {
        m_writeErrno = errno;
        return;
    }
    m_started = Start(tags, cueSheet);
}

// Matters for an encoder dropped before Finish, which clears m_started. Ending the stream can
// still write through m_out, so it is done here while that is open.
FlacStreamEncoder::~FlacStreamEncoder()
{
    // Finishing closes the file, which TemporaryFile then removes.
    if (m_started && m_encoder)
        FLAC__stream_encoder_finish(m_encoder.get());
}

// A cue sheet that was asked for but could not be made fails the start; a missing comment,
// picture, seek table or padding block is just left out.
bool FlacStreamEncoder::Start(const TrackTags& tags, const FlacCueSheet* cueSheet)
{
    m_encoder.reset(FLAC__stream_encoder_new());
    if (!m_encoder || !Configure(m_encoder.get(), m_format, m_frames)) {
        std::fprintf(
            stderr, "tolvane: encode: setting up the FLAC encoder for %s failed\n", m_target.c_str());
        return false;
    }
    if (cueSheet != nullptr) {
        // Made first, so that a refused sheet ends the start early. The slot numbers, not the
        // order of making, set the order in the file.
        m_metadata[3] = MakeCueSheet(*cueSheet, m_frames, m_target);
        if (!m_metadata[3])
            return false;
    }
    m_metadata[0] = MakeComments(tags);
    m_metadata[1] = MakePicture(tags);
    m_metadata[2] = MakeSeekTable(m_frames, m_format.nSamplesPerSec);
    m_metadata[4] = MakePadding();
    std::vector<FLAC__StreamMetadata*> blocks;
    for (const MetadataPtr& block : m_metadata)
        if (block)
            blocks.push_back(block.get());
    // libFLAC copies the list of pointers but not the blocks: `blocks` may go after this call,
    // m_metadata must stay.
    if (!FLAC__stream_encoder_set_metadata(
            m_encoder.get(), blocks.data(), static_cast<unsigned>(blocks.size()))) {
        ReportState("setting the tags");
        return false;
    }
    // The callbacks get `this` as `self`, so the object must keep its address while the stream
    // runs. The null is the metadata callback, not needed because libFLAC can seek back and update
    // the header itself.
    const FLAC__StreamEncoderInitStatus init
        = FLAC__stream_encoder_init_stream(m_encoder.get(), &WriteOut, &SeekOut, &TellOut, nullptr, this);
    if (init != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        std::fprintf(stderr, "tolvane: encode: starting the FLAC encoder on %s failed: %s\n",
            m_file->Path().c_str(), FLAC__StreamEncoderInitStatusString[init]);
        NoteWriteError(); // the first metadata are written at the start
        return false;
    }
    return true;
}

bool FlacStreamEncoder::Add(std::span<const std::uint8_t> samples)
{
    if (!m_started || m_failed)
        return false;
    const unsigned channels = m_format.nChannels;
    const std::size_t frameBytes = m_format.nBlockAlign;
    // Integer division: 40003 bytes of 4-byte frames give 10000 frames, encoded as pieces of 8192
    // and 1808.
    const std::size_t frames = samples.size() / frameBytes;
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kBlockFrames, frames - done);
        const std::uint8_t* in = samples.data() + done * frameBytes;
        // Low byte first; the cast to 16 bits then restores the sign: 0xFF 0xFF joins to 65535 and
        // becomes -1.
        for (std::size_t i = 0; i < n * channels; ++i)
            m_block[i] = static_cast<std::int16_t>(in[2 * i] | (in[2 * i + 1] << 8));
        if (!FLAC__stream_encoder_process_interleaved(
                m_encoder.get(), m_block.data(), static_cast<unsigned>(n))) {
            ReportState("encoding");
            m_failed = true;
            return false;
        }
        done += n;
    }
    return true;
}

EncodeResult FlacStreamEncoder::Finish()
{
    if (!m_started)
        return EncodeResult::Failed;
    // Cleared first, so that neither a second Finish nor the destructor ends the stream again.
    m_started = false;
    // Encodes the frames still buffered and goes back to complete the header, so it must come
    // before the close.
    const bool finished = FLAC__stream_encoder_finish(m_encoder.get());
    // The last bytes reach the file only at the close: a full disk may show no earlier.
    const bool closed = m_out->Close();
    if (!closed)
        NoteWriteError();
    // Add has already told this failure. Without Commit, TemporaryFile removes the file.
    if (m_failed)
        return EncodeResult::Failed;
    if (!finished || !closed) {
        ReportState("finishing");
        return EncodeResult::Failed;
    }
    if (!m_file->Commit()) {
        m_writeErrno = m_file->Error();
        return EncodeResult::Failed;
    }
    return EncodeResult::Written;
}

// For a failed write libFLAC's state says little more than that a callback failed, so the system's
// reason must be noted before this is called.
void FlacStreamEncoder::ReportState(const char* what) const
{
    if (m_writeErrno != 0)
        std::fprintf(stderr, "tolvane: encode: %s for %s failed: %s\n", what, m_target.c_str(),
            std::strerror(m_writeErrno));
    else
        std::fprintf(stderr, "tolvane: encode: %s for %s failed: %s\n", what, m_target.c_str(),
            FLAC__stream_encoder_get_resolved_state_string(m_encoder.get()));
}

void FlacStreamEncoder::NoteWriteError()
{
    if (m_writeErrno == 0)
        m_writeErrno = m_out->LastError();
}

// A short write counts as a failure too: 4000 bytes written of 4096 end the encoding.
FLAC__StreamEncoderWriteStatus FlacStreamEncoder::WriteOut(
    const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes, uint32_t, uint32_t, void* self)
{
    auto& encoder = *static_cast<FlacStreamEncoder*>(self);
    if (encoder.m_out->Write(std::span(buffer, bytes)) == static_cast<std::int64_t>(bytes))
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    encoder.NoteWriteError();
    return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
}

// Used at the finish to go back and fill in header values unknown at the start, such as the
// checksum and the seek offsets. Landing anywhere but `offset` is an error, as the bytes would
// overwrite something else.
FLAC__StreamEncoderSeekStatus FlacStreamEncoder::SeekOut(
    const FLAC__StreamEncoder*, FLAC__uint64 offset, void* self)
{
    auto& encoder = *static_cast<FlacStreamEncoder*>(self);
    const auto to = static_cast<std::int64_t>(offset);
    return encoder.m_out->Seek(to, platform::MMIO_SEEK_SET) == to ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                                                                  : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
}

// Moving by zero gives the position without changing it. libFLAC notes with it where header blocks
// begin, for the later SeekOut.
FLAC__StreamEncoderTellStatus FlacStreamEncoder::TellOut(
    const FLAC__StreamEncoder*, FLAC__uint64* offset, void* self)
{
    const std::int64_t at = static_cast<FlacStreamEncoder*>(self)->m_out->Seek(0, platform::MMIO_SEEK_CUR);
    if (at < 0)
        return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
    *offset = static_cast<FLAC__uint64>(at);
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}
