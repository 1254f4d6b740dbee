/*
 * Answers CD drive requests from a loaded disc image, with its data files standing in for the
 * disc. Open opens those files in the order of the image's FilePaths, so an extent's file number
 * also picks the handle. Table-of-contents replies are copied ready-made from the image, while
 * sub-channel replies are put together on each call. ReadCdda splits an audio read where extents
 * meet and hands each piece to ReadExtent, which reads, pads and swaps it or writes silence. After
 * Open only the removal flag changes.
 */
#include "platform/cdrom/ImageDevice.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/cdrom/SubChannel.h"

namespace platform {

// Leaves m_files empty; Open has to fill it before an extent backed by a file can be read.
ImageDevice::ImageDevice(std::shared_ptr<const DiscImage> image)
    : m_image(std::move(image))
{
}

// Succeeds only when each data file opens. On a failure the half-built device is destroyed, which
// closes the files opened so far.
std::unique_ptr<ImageDevice> ImageDevice::Open(std::shared_ptr<const DiscImage> image)
{
    std::unique_ptr<ImageDevice> device(new ImageDevice(std::move(image)));
    for (const std::string& path : device->m_image->FilePaths()) {
        FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.Fd() < 0) {
            const int error = errno; // before the stream's own calls
            std::cerr << "tolvane: cd image: " << device->m_image->CuePath() << ": cannot open data file '"
                      << path << "': " << std::strerror(error) << '\n';
            return nullptr;
        }
        // Position i here must stay the file at FilePaths()[i], because ReadExtent uses one index
        // for both. The move leaves -1 in the source, so destroying the local handle does not
        // close the stored descriptor.
        device->m_files.push_back(std::move(file));
    }
    return device;
}

// The format alone selects the reply; the other fields of the request are not consulted.
bool ImageDevice::ReadToc(const TocRequest& request, std::span<std::uint8_t> reply, std::size_t& returned)
{
    returned = 0;
    const std::vector<std::uint8_t>* answer = nullptr;
    if (request.format == kTocFormatFullToc) {
        answer = &m_image->FullToc();
    } else if (request.format == kTocFormatCdText && !m_image->CdText().empty()) {
        answer = &m_image->CdText();
    }
    if (answer == nullptr) {
        // A drive reports an invalid field in the command for a format the disc does not carry;
        // the CD code tries CD-Text on every disc, so this is not worth a line on stderr.
        return false;
    }
    // A buffer that is too small gets a shortened reply, not a failure: 100 bytes of answer into a
    // 4-byte buffer sets returned to 4.
    returned = std::min(reply.size(), answer->size());
    std::copy_n(answer->begin(), returned, reply.begin());
    return true;
}

// On failure, out may already hold the pieces read before the bad sector.
bool ImageDevice::ReadCdda(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out)
{
    // Dividing the buffer size, not multiplying count, keeps a huge count from wrapping the check.
    if (out.size() / kCdSectorBytes < count) {
        std::cerr << "tolvane: cd image: " << m_image->CuePath() << ": read of " << count
                  << " sectors into a buffer of " << out.size() << " bytes\n";
        return false;
    }
    std::uint8_t* at = out.data();
    while (count > 0) {
        const auto& extents = m_image->Extents();
        // The order of the two tests matters: the unsigned difference is meaningful only once lba
        // is known not to lie before the extent.
        const auto extent = std::find_if(extents.begin(), extents.end(),
            [lba](const DiscImage::Extent& e) { return lba >= e.start && lba - e.start < e.count; });
        if (extent == extents.end()) {
            std::cerr << "tolvane: cd image: " << m_image->CuePath() << ": sector " << lba
                      << " is not in the program area (medium error)\n";
            return false;
        }
        if (!extent->audio) {
            std::cerr << "tolvane: cd image: " << m_image->CuePath() << ": sector " << lba
                      << " belongs to a data track and cannot be read as CD-DA\n";
            return false;
        }
        // Stops at the end of this extent. With start 100, count 50, lba 140 and 20 sectors
        // wanted, n is min(20, 50 - 40) = 10, and the next round looks up sector 150. The lookup
        // guarantees at least one sector, so the loop always advances.
        const std::uint32_t n = std::min(count, extent->count - (lba - extent->start));
        if (!ReadExtent(*extent, lba, n, at)) {
            return false;
        }
        at += std::size_t {n} * kCdSectorBytes;
        lba += n;
        count -= n;
    }
    return true;
}

// The run must lie within the extent, as ReadCdda arranges; out must have room for count whole
// sectors.
bool ImageDevice::ReadExtent(
    const DiscImage::Extent& extent, std::uint32_t lba, std::uint32_t count, std::uint8_t* out)
{
    const std::size_t size = std::size_t {count} * kCdSectorBytes;
    if (extent.file < 0) {
        std::memset(out, 0, size);
        return true;
    }
    const std::uint64_t skip = std::uint64_t {lba - extent.start} * kCdSectorBytes;
    // The inner min keeps the subtraction from wrapping when the run starts past the stored bytes.
    // For an extent of 5000 bytes and one 2352-byte sector at index 2, skip is 4704 and wanted is
    // 296; the other 2056 bytes become zeros below.
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(size, extent.bytes - std::min(skip, extent.bytes)));
    const int fd = m_files[static_cast<std::size_t>(extent.file)].Fd();
    const std::string& path = m_image->FilePaths()[static_cast<std::size_t>(extent.file)];
    const auto at = static_cast<off_t>(extent.offset + skip);
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = ::pread(fd, out + got, wanted - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the file ended before the bytes the layout counted on, so it fails here and
        // is not passed off as silence.
        if (n <= 0) {
            const int error = errno; // before the stream's own calls
            std::cerr << "tolvane: cd image: read of " << wanted << " bytes at byte " << at << " of '" << path
                      << "' gave " << got
                      << (n < 0 ? std::string(": ") + std::strerror(error) : std::string(" (end of file)"))
                      << '\n';
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    std::memset(out + got, 0, size - got); // a file's last sector may be short
    // Swaps only what came from the file; the padding is zero in either byte order.
    if (extent.bigEndian) {
        for (std::size_t i = 0; i + 1 < got; i += 2) {
            std::swap(out[i], out[i + 1]);
        }
    }
    return true;
}

// The track number matters only for the ISRC format; a catalogue request ignores it.
bool ImageDevice::ReadSubChannel(
    std::uint8_t format, std::uint8_t track, std::span<std::uint8_t> reply, std::size_t& returned)
{
    returned = 0;
    std::array<std::uint8_t, kSubChannelReplyBytes> answer {};
    if (format == kSubChannelMcn) {
        PutMcnReply(m_image->Catalog(), answer);
    } else if (format == kSubChannelIsrc) {
        const auto& tracks = m_image->Tracks();
        const auto at = std::find_if(
            tracks.begin(), tracks.end(), [track](const DiscImage::Track& t) { return t.number == track; });
        if (at == tracks.end()) {
            return false; // a drive reports an invalid field for a track the disc lacks
        }
        PutIsrcReply(track, at->isrc, answer);
    } else {
        return false;
    }
    returned = std::min(reply.size(), answer.size());
    std::copy_n(answer.begin(), returned, reply.begin());
    return true;
}

bool ImageDevice::ReadSubQ(std::uint32_t lba, std::span<std::uint8_t> q)
{
    // Where catalogue frames stand: any fixed one in each hundred, as a recorder places them.
    constexpr std::uint32_t kCatalogEvery = 100;
    constexpr std::uint32_t kCatalogAt = 37;
    const auto& tracks = m_image->Tracks();
    if (q.size() < kFormattedQBytes || tracks.empty()) {
        return false;
    }
    // Depends on the tracks being in rising order of gapStart. If no gap starts after lba, next is
    // the end and the last track is taken.
    const auto out = q.first<kFormattedQBytes>();
    // The track whose gap or body holds the sector: the last one whose gap starts at or before it.
    const auto next = std::find_if(
        tracks.begin(), tracks.end(), [lba](const DiscImage::Track& t) { return t.gapStart > lba; });
    // The first test keeps next - 1 inside the list; the second rejects sectors that no extent
    // covers, such as those past the last track.
    if (next == tracks.begin()
        || !std::any_of(m_image->Extents().begin(), m_image->Extents().end(),
            [lba](const auto& e) { return lba >= e.start && lba - e.start < e.count; })) {
        std::cerr << "tolvane: cd image: " << m_image->CuePath() << ": sector " << lba
                  << " is not in the program area (medium error)\n";
        return false;
    }
    const DiscImage::Track& track = *(next - 1);
    // Sectors 37, 137, 237 and so on carry the catalogue number, so a caller that needs a position
    // there must look at a neighbouring sector.
    if (!m_image->Catalog().empty() && lba % kCatalogEvery == kCatalogAt) {
        PutCatalogQ(track.control, lba + kCdLeadInSectors, out);
        return true;
    }
    QPosition position;
    position.control = track.control;
    position.track = track.number;
    position.index = lba < track.start ? 0 : 1;
    // Counts down through the gap and up through the body. With gapStart 850 and start 1000,
    // sector 850 gives 150, 999 gives 1, and 1000 gives 0 with index 1.
    position.relative = lba < track.start ? track.start - lba : lba - track.start;
    position.absolute = lba + kCdLeadInSectors;
    PutPositionQ(position, out);
    return true;
}

ImageDevice::FileHandle::~FileHandle()
{
    // A handle that was moved from, or whose open failed, holds a negative descriptor and has
    // nothing to close.
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// There is no tray to lock; the wish is only kept for MediaRemovalPrevented.
bool ImageDevice::SetMediaRemoval(bool prevent)
{
    m_removalPrevented = prevent;
    return true;
}

} // namespace platform
