// A drive's sub-channel answers: the catalogue and ISRC replies and the Q of every sector, as the
// import reads them when it opens a disc (the codes judged, the gaps searched).
#include "fuzz/cdaudio/FuzzSubChannel.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/DiscSubchannel.h"
#include "fuzz/cdaudio/FuzzDeviceBase.h"
#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/SubChannel.h"

namespace {

// Answers the player with a fixed, well-formed table of contents, so that the input is spent on
// the sub-channel replies alone. The device cuts its copy of the input into a catalogue reply, an
// ISRC reply and Q frames. The entry point reads the contents first, since the sub-channel pass
// needs the tracks, and then checks the gaps and codes left in the player.
std::vector<std::uint8_t> Toc()
{
    std::vector<std::uint8_t> toc(4, 0);
    const auto add = [&](std::uint8_t point, std::uint32_t lba) {
        // Entries hold absolute time at 75 frames a second, 4500 a minute: a count of 4580 gives 1
        // minute, 1 second, 5 frames.
        const std::uint32_t a = lba + platform::kCdLeadInSectors;
        const std::uint8_t d[11] = {1, 0x10, 0, point, 0, 0, 0, 0, static_cast<std::uint8_t>(a / 4500),
            static_cast<std::uint8_t>(a % 4500 / 75), static_cast<std::uint8_t>(a % 75)};
        toc.insert(toc.end(), std::begin(d), std::end(d));
    };
    add(0xA2, fuzzsubchannel::kLeadOut);
    for (std::size_t t = 0; t < std::size(fuzzsubchannel::kTrackStarts); ++t)
        add(static_cast<std::uint8_t>(t + 1), fuzzsubchannel::kTrackStarts[t]);
    // The length leaves out its own two bytes: the header and four entries make 4 + 4 * 11 = 48
    // bytes, so 46 is stored.
    toc[1] = static_cast<std::uint8_t>(toc.size() - 2);
    toc[2] = 1;
    toc[3] = 1;
    return toc;
}

class SubChannelDevice final : public FuzzDeviceBase {
public:
    explicit SubChannelDevice(std::span<const std::uint8_t> input)
        : m_input(input.begin(), input.end())
        , m_toc(Toc())
    {
    }
    bool ReadToc(const platform::TocRequest&, std::span<std::uint8_t> reply, std::size_t& returned) override
    {
        return Answer(m_toc, reply, returned);
    }
    bool ReadSubChannel(
        std::uint8_t format, std::uint8_t, std::span<std::uint8_t> reply, std::size_t& returned) override
    {
        // The track argument is ignored, so every track gets the same ISRC reply, bytes 24 to 47.
        const std::size_t from = format == platform::kSubChannelMcn ? 0 : fuzzsubchannel::kReplyBytes;
        return Answer(Part(from, fuzzsubchannel::kReplyBytes), reply, returned);
    }
    bool ReadSubQ(std::uint32_t lba, std::span<std::uint8_t> q) override
    {
        const std::size_t at = 2 * fuzzsubchannel::kReplyBytes;
        // An input of 100 bytes holds (100 - 48) / 16 = 3 whole frames, and sector 40 takes frame
        // 40 % 3 = 1, at byte 64. The size test keeps the subtraction from wrapping, and zero
        // frames must fail before the modulo.
        const std::size_t frames = m_input.size() > at ? (m_input.size() - at) / fuzzsubchannel::kQBytes : 0;
        if (frames == 0 || q.size() < fuzzsubchannel::kQBytes)
            return false;
        const auto frame = Part(at + lba % frames * fuzzsubchannel::kQBytes, fuzzsubchannel::kQBytes);
        std::copy(frame.begin(), frame.end(), q.begin());
        return true;
    }

private:
    // Clamps both ends, so a short input gives a short or empty part: with 30 bytes, the ISRC part
    // is the last 6. The span points into m_input and lives no longer than the device.
    std::span<const std::uint8_t> Part(std::size_t from, std::size_t count) const
    {
        const std::size_t start = std::min(from, m_input.size());
        return std::span(m_input).subspan(start, std::min(count, m_input.size() - start));
    }

    std::vector<std::uint8_t> m_input;
    std::vector<std::uint8_t> m_toc;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static cdaudio::CDDAFile player(nullptr);
    player.m_hDevice = std::make_unique<SubChannelDevice>(std::span(data, size));
    if (player.ReadTOC())
        cdaudio::ReadDiscSubchannel(player);
    // Whatever the drive said, a gap lies within the track before and codes are well formed.
    for (std::size_t t = 2; t <= std::size(fuzzsubchannel::kTrackStarts); ++t) {
        // An index00 of 0 means no gap was found. Both bounds are strict, so the track before
        // keeps at least one sector.
        const cdaudio::CDTrackEntry& track = player.m_tracks[t];
        if (track.index00 != 0
            && (track.index00 >= track.start || track.index00 <= player.m_tracks[t - 1].start))
            __builtin_trap();
        if (!track.isrc.empty() && !platform::IsValidIsrc(track.isrc))
            __builtin_trap();
    }
    if (!player.m_mcn.empty() && !platform::IsValidMcn(player.m_mcn))
        __builtin_trap();
    player.m_hDevice.reset();
    return 0;
}
