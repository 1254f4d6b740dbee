/*
 * Simulates a CD drive in memory, so that code written against platform::CdDevice can be tested
 * without hardware. A test builds a table of contents with TocBuilder, hands its bytes to
 * FakeCdDevice and keeps its own shared_ptr to the DriveLog, which the device fills as it is
 * called. Audio sectors are not stored but computed by SectorByte, so a test can work out the
 * expected data itself. The device's public fields plan failures and replies and may be changed
 * between calls. The log pointer must not be null, because the destructor dereferences it
 * unchecked.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "platform/cdrom/CdDevice.h"
#include "platform/cdrom/CdSector.h"

namespace cdtest {

// What a FakeCdDevice was asked, kept after the device is gone.
struct DriveLog {
    // Requests are entered before the drive decides on an answer, so refused ones are listed too.
    // The same holds for the reads below.
    std::vector<std::pair<std::uint8_t, std::size_t>> tocRequests; // format, buffer size
    std::vector<std::pair<std::uint32_t, std::uint32_t>> reads; // lba, count
    int removalAllowed = 0;
    int removalPrevented = 0;
    int pauses = 0;
    int resumes = 0;
    int stops = 0;
    int subQReads = 0;
    bool closed = false;
};

// The byte at offset i of logical sector lba as the fake drive reads it.
inline std::uint8_t SectorByte(std::uint32_t lba, std::size_t i)
{
    // The remainder is at most 252, so the cast loses nothing. Sector 150 at offset 2 gives (1050
    // + 26 + 0) % 253 = 64 and sector 151 gives 71, so data taken from the neighbouring sector
    // shows up.
    return static_cast<std::uint8_t>((lba * 7 + i * 13 + i / 251) % 253);
}

// A drive answering with fixed replies; `cdText` absent: the disc has none. The first
// `cdTextFailures` CD-Text requests fail.
class FakeCdDevice final : public platform::CdDevice {
public:
    FakeCdDevice(std::shared_ptr<DriveLog> log, std::vector<std::uint8_t> toc,
        std::optional<std::vector<std::uint8_t>> cdText = std::nullopt, int cdTextFailures = 0)
        : m_log(std::move(log))
        , m_toc(std::move(toc))
        , m_cdText(std::move(cdText))
        , m_cdTextFailures(cdTextFailures)
    {
    }
    ~FakeCdDevice() override { m_log->closed = true; }

    bool ReadToc(
        const platform::TocRequest& request, std::span<std::uint8_t> reply, std::size_t& returned) override
    {
        m_log->tocRequests.emplace_back(request.format, reply.size());
        returned = 0;
        const std::vector<std::uint8_t>* answer = nullptr;
        // The full TOC needs an MSF request. The counter in the next branch is touched only by a
        // CD-Text request on a disc that has the text: starting at 1, the first request sees 1 and
        // fails, the second sees 0 and is answered.
        if (request.format == platform::kTocFormatFullToc && request.msf) {
            answer = &m_toc;
        } else if (request.format == platform::kTocFormatCdText && m_cdText && m_cdTextFailures-- <= 0) {
            answer = &*m_cdText;
        }
        // Tested after the choice above, so a CD-Text request refused by failToc still uses up one
        // planned failure.
        if (answer == nullptr || failToc) {
            return false;
        }
        // A buffer shorter than the answer receives its beginning and the call still succeeds;
        // `returned` is the copied length, not the full one.
        returned = std::min(reply.size(), answer->size());
        std::copy_n(answer->begin(), returned, reply.begin());
        return true;
    }

    bool ReadCdda(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) override
    {
        m_log->reads.emplace_back(lba, count);
        // A refusal here leaves failNextReads as it was. The count is widened before the
        // multiplication so that the byte size is not computed in 32 bits.
        if (failReads || out.size() < std::size_t {count} * platform::kCdSectorBytes) {
            return false;
        }
        if (failNextReads > 0) {
            --failNextReads;
            return false;
        }
        // The two bounds differ exactly when a bad sector lies in [lba, lba + count). With 105
        // bad, reading 5 sectors from 100 passes, since both bounds are 105; reading 6 fails.
        if (badSectors.lower_bound(lba) != badSectors.lower_bound(lba + count)) {
            return false;
        }
        for (std::uint32_t s = 0; s < count; ++s) {
            for (std::size_t i = 0; i < platform::kCdSectorBytes; ++i) {
                out[s * platform::kCdSectorBytes + i] = SectorByte(lba + s, i);
            }
        }
        return true;
    }

    bool ReadSubChannel(std::uint8_t format, std::uint8_t track, std::span<std::uint8_t> reply,
        std::size_t& returned) override
    {
        returned = 0;
        const auto answer = subChannel.find({format, track});
        if (answer == subChannel.end())
            return false;
        returned = std::min(reply.size(), answer->second.size());
        std::copy_n(answer->second.begin(), returned, reply.begin());
        return true;
    }

    bool ReadSubQ(std::uint32_t lba, std::span<std::uint8_t> q) override
    {
        ++m_log->subQReads;
        return subQ && subQ(lba, q);
    }

    bool SetMediaRemoval(bool prevent) override
    {
        ++(prevent ? m_log->removalPrevented : m_log->removalAllowed);
        return true;
    }
    bool PauseAudio() override { return ++m_log->pauses, true; }
    bool ResumeAudio() override { return ++m_log->resumes, true; }
    bool StopAudio() override { return ++m_log->stops, true; }

    bool failReads = false;
    bool failToc = false;
    int failNextReads = 0; // that many reads fail, whatever they ask for
    std::set<std::uint32_t> badSectors; // a read that includes one of them fails
    // READ SUB-CHANNEL replies by format and track (0 for the catalogue); one not listed is refused.
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::vector<std::uint8_t>> subChannel;
    // The Q of a sector; refused when unset.
    std::function<bool(std::uint32_t lba, std::span<std::uint8_t> q)> subQ;

private:
    std::shared_ptr<DriveLog> m_log;
    std::vector<std::uint8_t> m_toc;
    std::optional<std::vector<std::uint8_t>> m_cdText;
    int m_cdTextFailures;
};

// A full-TOC reply, descriptor by descriptor.
class TocBuilder {
public:
    TocBuilder& Add(std::uint8_t session, std::uint8_t point, std::uint32_t address, std::uint8_t control = 0,
        std::uint8_t adr = 1)
    {
        // Control must fit the low four bits, or it would run into adr. The address is split as
        // given, with no offset added: 150 becomes minute 0, second 2, frame 0.
        const std::uint8_t d[11] = {session, static_cast<std::uint8_t>(adr << 4 | control), 0, point, 0, 0, 0,
            0, static_cast<std::uint8_t>(address / platform::kCdSectorsPerMinute),
            static_cast<std::uint8_t>(
                address % platform::kCdSectorsPerMinute / platform::kCdSectorsPerSecond),
            static_cast<std::uint8_t>(address % platform::kCdSectorsPerSecond)};
        m_descriptors.insert(m_descriptors.end(), std::begin(d), std::end(d));
        return *this;
    }
    // A session as a drive lists it: A0, A1, A2 (the lead-out), then its tracks.
    TocBuilder& Session(std::uint8_t session, std::uint8_t firstTrack, std::vector<std::uint32_t> starts,
        std::uint32_t leadOut, std::uint8_t firstControl = 0)
    {
        const auto last = static_cast<std::uint8_t>(firstTrack + starts.size() - 1);
        // A0 and A1 carry a track number in the minute byte, hence the factor 4500, the sectors in
        // a minute: track 3 becomes 13500, which Add splits into 3, 0, 0.
        Add(session, 0xA0, firstTrack * 4500u, firstControl);
        Add(session, 0xA1, last * 4500u);
        Add(session, 0xA2, leadOut);
        for (std::size_t i = 0; i < starts.size(); ++i) {
            Add(session, static_cast<std::uint8_t>(firstTrack + i), starts[i], i == 0 ? firstControl : 0);
        }
        return *this;
    }
    std::vector<std::uint8_t> Bytes(std::uint8_t firstSession = 1, std::uint8_t lastSession = 1) const
    {
        // The session numbers come from the arguments, not from the descriptors, so a disc with
        // two sessions needs lastSession passed.
        std::vector<std::uint8_t> reply(4 + m_descriptors.size(), 0);
        reply[2] = firstSession;
        reply[3] = lastSession;
        std::copy(m_descriptors.begin(), m_descriptors.end(), reply.begin() + 4);
        // The big-endian length leaves out its own two bytes: four descriptors make 48 bytes and a
        // length of 46.
        reply[0] = static_cast<std::uint8_t>((reply.size() - 2) >> 8);
        reply[1] = static_cast<std::uint8_t>((reply.size() - 2) & 0xFF);
        return reply;
    }

private:
    std::vector<std::uint8_t> m_descriptors;
};

} // namespace cdtest
