// A generated disc image read track by track through the secure and offset readers, its
// checksums held against a database file from the test server whose entries match some tracks
// and not others. The expected sums come from the disc maker's own bytes of each track, summed by
// the plain loops of ChecksumReference.h.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/cdrom/DiscImage.h"
#include "platform/cdrom/ImageDevice.h"
#include "rip/AccurateRipLookup.h"
#include "rip/AccurateRipMatch.h"
#include "rip/OffsetTrackReader.h"
#include "rip/ReadOffsetDetection.h"
#include "tests/support/ChecksumReference.h"
#include "tools/cddbserver/CddbServer.h"
#include "tools/cddbserver/ScratchFolder.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

using Status = rip::TrackVerdict::Status;
constexpr std::size_t kSector = platform::kCdSectorBytes;

// Three tracks long enough for frame 450 and its search range.
const discmaker::DiscSpec kDisc = discmaker::AudioDisc({7, 8, 6.5});

// The disc's bytes from sector 0 to the end of its last track.
std::vector<std::uint8_t> DiscBytes()
{
    std::vector<std::uint8_t> bytes;
    for (int t = 1; t <= static_cast<int>(kDisc.tracks.size()); ++t) {
        const auto pcm = discmaker::TrackPcm(kDisc, t);
        bytes.insert(bytes.end(), pcm.begin(), pcm.end());
    }
    return bytes;
}

// Track t's samples as a drive with `offset` gives them: zeros outside the disc.
std::vector<std::uint8_t> TrackAt(
    const std::vector<std::uint8_t>& disc, std::uint32_t lba, std::uint32_t sectors, std::int32_t offset)
{
    std::vector<std::uint8_t> track(sectors * kSector, 0);
    const std::int64_t from = (std::int64_t {lba} * 588 + offset) * 4;
    for (std::size_t i = 0; i < track.size(); ++i) {
        const std::int64_t at = from + static_cast<std::int64_t>(i);
        if (at >= 0 && at < static_cast<std::int64_t>(disc.size()))
            track[i] = disc[static_cast<std::size_t>(at)];
    }
    return track;
}

class ImageVerify : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
        std::string error;
        const std::string cue = discmaker::WriteDisc(kDisc, m_folder.Path().string(), "disc", error);
        ASSERT_FALSE(cue.empty()) << error;
        const auto image = platform::DiscImage::Load(cue, error);
        ASSERT_TRUE(image) << error;
        m_device = platform::ImageDevice::Open(image);
        ASSERT_TRUE(m_device);
        const discmaker::Layout layout = discmaker::ExpectedLayout(kDisc);
        for (std::size_t t = 0; t < kDisc.tracks.size(); ++t) {
            m_starts.push_back(layout.trackStart[t] - 150);
            m_lengths.push_back(layout.trackEnd[t] - layout.trackStart[t]);
            cdaudio::DiscTrack& track = m_toc.tracks.emplace_back();
            track.number = static_cast<std::uint8_t>(t + 1);
            track.start = layout.trackStart[t];
            track.end = layout.trackEnd[t];
            track.session = 1;
        }
        m_toc.firstAudio = 1;
        m_toc.lastAudio = static_cast<std::uint8_t>(kDisc.tracks.size());
        m_end = layout.trackEnd.back() - 150;
        m_toc.leadOut = layout.sessionLeadOut.back();
        m_ids = rip::AccurateRipIdsOf(m_toc);
        ASSERT_TRUE(m_server.Start());
    }

    // The database file: the sums a drive with `dbOffset` reads. Track 1 as it is, track 2 with
    // its checksum spoiled (frame 450 kept), no entry for track 3.
    void WriteDatabase(std::int32_t dbOffset)
    {
        const auto disc = DiscBytes();
        rip::DbarChunk chunk {m_ids, {}};
        for (std::size_t t = 0; t < m_starts.size(); ++t) {
            const auto track = TrackAt(disc, m_starts[t], m_lengths[t], dbOffset);
            const artest::Sums sums = artest::ReferenceSums(track, t == 0, t + 1 == m_starts.size());
            const std::uint32_t frame450 = *artest::ReferenceFrame450(track, 0);
            if (t == 0)
                chunk.tracks.push_back({7, sums.v2, frame450});
            else if (t == 1)
                chunk.tracks.push_back({4, sums.v1 ^ 0x100, frame450});
            else
                chunk.tracks.push_back({0, 0, 0});
        }
        const std::filesystem::path file = m_folder.Path() / "ar" / rip::DbarPath(m_ids);
        std::filesystem::create_directories(file.parent_path());
        const auto bytes = rip::EncodeDbar(std::vector {chunk});
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<rip::TrackVerdict> Verify(std::int32_t offset, const rip::AccurateRipLookup& lookup)
    {
        rip::DiscReader disc(*m_device, rip::ReadMode::Secure, m_end);
        rip::OffsetTrackReader reader(disc, offset);
        const auto expectedDisc = DiscBytes();
        std::vector<rip::TrackVerdict> verdicts;
        std::vector<std::uint8_t> block(25 * kSector);
        for (std::size_t t = 0; t < m_starts.size(); ++t) {
            rip::TrackChecksum sums(std::uint64_t {m_lengths[t]} * 588, t == 0, t + 1 == m_starts.size());
            std::vector<std::uint8_t> read;
            for (std::uint32_t at = 0; at < m_lengths[t]; at += 25) {
                const std::uint32_t n = std::min(25u, m_lengths[t] - at);
                EXPECT_TRUE(reader.Read(m_starts[t] + at, n, block));
                sums.Add(std::span(block).first(n * kSector));
                read.insert(read.end(), block.begin(), block.begin() + n * kSector);
            }
            EXPECT_EQ(read, TrackAt(expectedDisc, m_starts[t], m_lengths[t], offset)) << "track " << t + 1;
            verdicts.push_back(rip::MatchTrack(lookup.file.chunks, m_ids, t, sums));
        }
        EXPECT_EQ(disc.Unresolved(0, m_end), 0u);
        return verdicts;
    }

    cddbserver::ScratchFolder m_folder;
    cddbserver::CddbServer m_server {m_folder.Path(), m_folder.Path() / "ar"};
    std::unique_ptr<platform::ImageDevice> m_device;
    cdaudio::DiscToc m_toc;
    std::vector<std::uint32_t> m_starts, m_lengths;
    std::uint32_t m_end = 0;
    rip::AccurateRipIds m_ids;
};

TEST_F(ImageVerify, SomeTracksMatchAtOffsetsZeroAndSix)
{
    for (const std::int32_t offset : {0, 6}) {
        SCOPED_TRACE(offset);
        WriteDatabase(offset);
        const auto lookup = rip::LookUpAccurateRip(
            m_server.Url(cddbserver::CddbServer::kAccurateRipPath), m_ids, rip::AccurateRipLimits());
        ASSERT_EQ(lookup.status, rip::AccurateRipLookup::Status::Found);
        const auto verdicts = Verify(offset, lookup);
        EXPECT_EQ(verdicts[0].status, Status::Accurate);
        EXPECT_EQ(verdicts[0].confidence, 7);
        EXPECT_EQ(verdicts[1].status, Status::Mismatch);
        EXPECT_EQ(verdicts[1].offsetShift, 0); // the offset is right; the samples differ
        EXPECT_EQ(verdicts[2].status, Status::Absent);
    }
}

// A database of a drive reading 6 samples later than this one: nothing matches at offset 0, and
// frame 450 tells the offset that would.
TEST_F(ImageVerify, FrameFourFiftyTellsTheDrivesOffset)
{
    WriteDatabase(6);
    const auto lookup = rip::LookUpAccurateRip(
        m_server.Url(cddbserver::CddbServer::kAccurateRipPath), m_ids, rip::AccurateRipLimits());
    const auto verdicts = Verify(0, lookup);
    EXPECT_EQ(verdicts[0].status, Status::Mismatch);
    EXPECT_EQ(verdicts[0].offsetShift, 6);
    EXPECT_EQ(verdicts[1].offsetShift, 6);
    EXPECT_EQ(verdicts[2].status, Status::Absent);
}

// The image's drive, watched: every read is counted by sector, the stop flag is set at the read
// of `stopAt`, and reads of `failAt` fail.
class WatchedDevice final : public platform::CdDevice {
public:
    WatchedDevice(platform::CdDevice& inner, std::atomic<bool>& stop)
        : m_inner(inner)
        , m_stop(stop)
    {
    }
    bool ReadToc(
        const platform::TocRequest& request, std::span<std::uint8_t> reply, std::size_t& returned) override
    {
        return m_inner.ReadToc(request, reply, returned);
    }
    bool ReadCdda(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) override
    {
        sectorsRead += count;
        if (stopAt >= lba && stopAt - lba < count)
            m_stop = true;
        if (failAt >= lba && failAt - lba < count)
            return false;
        return m_inner.ReadCdda(lba, count, out);
    }
    bool SetMediaRemoval(bool) override { return true; }
    bool PauseAudio() override { return true; }
    bool ResumeAudio() override { return true; }
    bool StopAudio() override { return true; }

    std::uint32_t sectorsRead = 0;
    std::uint32_t stopAt = UINT32_MAX;
    std::uint32_t failAt = UINT32_MAX;

private:
    platform::CdDevice& m_inner;
    std::atomic<bool>& m_stop;
};

// The offset of the drive that made the database's entries, found from the first tracks with
// entries (tracks 1 and 2; track 3 has none) and only their frame-450 sectors. Track 1's tone
// repeats itself every 2205 samples, so that beyond ±1102 its nearest match is another offset than
// track 2's: tracks that disagree give none, as a track beyond the search range does.
TEST_F(ImageVerify, DetectionFindsTheOffsetOfTheDatabasesDrive)
{
    using Found = rip::OffsetDetection::Status;
    struct Case {
        std::int32_t dbOffset;
        Found status;
    };
    const Case cases[] = {{0, Found::Found}, {6, Found::Found}, {667, Found::Found}, {-1000, Found::Found},
        {-1164, Found::NoMatch}, {2941, Found::NoMatch}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dbOffset);
        WriteDatabase(c.dbOffset);
        std::atomic<bool> stop {false};
        WatchedDevice device(*m_device, stop);
        const rip::OffsetDetection found = rip::DetectReadOffset(
            device, m_toc, m_server.Url(cddbserver::CddbServer::kAccurateRipPath), stop);
        EXPECT_EQ(found.status, c.status);
        EXPECT_EQ(found.tracksRead, 2);
        if (c.status == Found::Found) {
            EXPECT_EQ(found.offset, c.dbOffset);
            EXPECT_EQ(found.tracksMatching, 2);
        }
        EXPECT_EQ(found.url, rip::DbarUrl(m_server.Url(cddbserver::CddbServer::kAccurateRipPath), m_ids));
        EXPECT_LE(device.sectorsRead, 2u * 460) << "frame 450 and the search range of two tracks";
    }
}

// A disc the database does not know is not read; nor is one whose answer could not be had; a stop
// and a sector that cannot be read end the reading.
TEST_F(ImageVerify, DetectionWithoutAnAnswerOrAReadReportsWhy)
{
    using Found = rip::OffsetDetection::Status;
    const std::string url = m_server.Url(cddbserver::CddbServer::kAccurateRipPath);
    std::atomic<bool> stop {false};
    {
        WatchedDevice device(*m_device, stop);
        EXPECT_EQ(rip::DetectReadOffset(device, m_toc, url, stop).status, Found::NotInDatabase);
        EXPECT_EQ(device.sectorsRead, 0u);
    }
    WriteDatabase(6);
    {
        WatchedDevice device(*m_device, stop);
        device.stopAt = m_starts[1] + 100;
        EXPECT_EQ(rip::DetectReadOffset(device, m_toc, url, stop).status, Found::Stopped);
        EXPECT_LT(device.sectorsRead, 460u + 150) << "the stop ends the reading at the next block";
        stop = false;
    }
    {
        WatchedDevice device(*m_device, stop);
        device.failAt = 200;
        EXPECT_EQ(rip::DetectReadOffset(device, m_toc, url, stop).status, Found::ReadError);
    }
    m_server.Stop();
    {
        WatchedDevice device(*m_device, stop);
        EXPECT_EQ(rip::DetectReadOffset(device, m_toc, url, stop).status, Found::Unreachable);
        EXPECT_EQ(device.sectorsRead, 0u);
    }
}

} // namespace
