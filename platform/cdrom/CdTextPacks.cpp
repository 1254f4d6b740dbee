/*
 * Turns the texts of up to eight language blocks into CD-Text packs, and puts the reply header in
 * front of packs. BuildCdTextPacks goes over the blocks twice: the first pass counts packs,
 * because the size information of each block lists the last sequence number of every block, and
 * the second writes them. Both passes take their bytes from TypeStream, so the counts and the
 * packs agree. PackWriter numbers and checksums the packs of one block, and its final number is
 * handed on to the next block's writer.
 */
#include "platform/cdrom/CdTextPacks.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::size_t kSizeInfoPacks = 3;
// The position has the low four bits of a pack's fourth byte, so 15 stands for 15 characters or
// more.
constexpr std::uint8_t kMaxCharPosition = 15;

// One text byte of a type's stream, with what a pack starting there must say about it.
struct StreamByte {
    std::uint8_t value;
    std::uint8_t track;
    std::uint32_t charPosition; // characters of its text before it
};

// Joins the disc's text and those of firstTrack to lastTrack into one run of bytes, each text
// closed by a zero character. Packs are cut from this run without regard to where a text ends, so
// each byte remembers its track and position.
std::vector<StreamByte> TypeStream(const CdTextBlock& block, const std::vector<std::string>& texts)
{
    std::vector<StreamByte> stream;
    const std::uint32_t charBytes = block.doubleByte ? 2 : 1;
    auto add = [&](std::uint8_t track) {
        const std::string empty;
        // A track beyond the end of the list still adds its terminator, as readers tell the texts
        // apart by counting them.
        const std::string& text = track < texts.size() ? texts[track] : empty;
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        std::erase(bytes, std::uint8_t {0}); // a zero would end the text early
        if (block.doubleByte && bytes.size() % 2 != 0) {
            bytes.push_back(0);
        }
        bytes.insert(bytes.end(), charBytes, 0); // terminator: one zero character
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Positions count characters, not bytes: in a double-byte block, byte 5 belongs to
            // character 5 / 2 = 2.
            stream.push_back({bytes[i], track, static_cast<std::uint32_t>(i / charBytes)});
        }
    };
    add(0);
    // The counter is wider than the track fields, so the loop ends even when lastTrack is 255.
    for (unsigned t = block.firstTrack; t <= block.lastTrack; ++t) {
        add(static_cast<std::uint8_t>(t));
    }
    return stream;
}

// A type whose texts are all empty gets no packs at all. Both passes of BuildCdTextPacks ask this,
// which keeps the counted and the written packs equal.
bool HasText(const std::vector<std::string>& texts)
{
    return std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); });
}

class PackWriter {
public:
    PackWriter(std::vector<std::uint8_t>& out, std::uint8_t block, std::uint8_t sequence)
        : m_out(out)
        , m_block(block)
        , m_sequence(sequence)
    {
    }

    // The payload may be at most 12 bytes, as it fills bytes 4 to 15 and the CRC follows. A
    // shorter one leaves zeros behind it.
    void Write(
        std::uint8_t type, std::uint8_t track, std::uint8_t flags, std::span<const std::uint8_t> payload)
    {
        std::array<std::uint8_t, kCdTextPackBytes> pack {};
        pack[0] = type;
        pack[1] = track & 0x7F;
        pack[2] = m_sequence++;
        pack[3] = static_cast<std::uint8_t>(flags | (m_block & 0x7) << 4);
        // The block number goes into bits 4 to 6, beside the flags: block 2 at position 5 of a
        // single-byte text gives 0x25.
        std::copy(payload.begin(), payload.end(), pack.begin() + 4);
        const std::uint16_t crc = CdTextCrc(std::span(pack).first(16));
        pack[16] = static_cast<std::uint8_t>(crc >> 8);
        pack[17] = static_cast<std::uint8_t>(crc & 0xFF);
        m_out.insert(m_out.end(), pack.begin(), pack.end());
    }

    std::uint8_t Sequence() const { return m_sequence; }

private:
    std::vector<std::uint8_t>& m_out;
    std::uint8_t m_block;
    std::uint8_t m_sequence;
};

} // namespace

// Works through the bits from the highest down, starting from zero, and inverts the result at the
// end. Write passes it the finished first 16 bytes, so no field may change afterwards.
std::uint16_t CdTextCrc(std::span<const std::uint8_t> packBody)
{
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : packBody) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return static_cast<std::uint16_t>(~crc);
}

std::vector<std::uint8_t> BuildCdTextPacks(std::span<const CdTextBlock> blocks)
{
    std::vector<std::uint8_t> out;
    std::uint8_t sequence = 0;
    std::array<std::uint8_t, 8> lastSequence {};
    std::array<std::uint8_t, 8> languages {};
    // The tables in the size information have eight places, so further blocks are left out.
    const std::size_t blockCount = std::min<std::size_t>(blocks.size(), 8);
    for (std::size_t b = 0; b < blockCount; ++b) {
        languages[b] = blocks[b].language;
        // Sequence numbers of a block are known only once its packs are counted.
        std::uint8_t count = 0;
        for (const auto& texts : blocks[b].texts) {
            if (HasText(texts)) {
                const std::size_t bytes = TypeStream(blocks[b], texts).size();
                // Rounds up to whole packs: 25 bytes need (25 + 11) / 12 = 3.
                count = static_cast<std::uint8_t>(
                    count + (bytes + kCdTextPayloadBytes - 1) / kCdTextPayloadBytes);
            }
        }
        // A first block with 5 text packs takes numbers 0 to 7, three of them for its size
        // information, so its last number is 7 and the next block starts at 8.
        sequence = static_cast<std::uint8_t>(sequence + count + kSizeInfoPacks);
        lastSequence[b] = static_cast<std::uint8_t>(sequence - 1);
    }

    sequence = 0;
    for (std::size_t b = 0; b < blockCount; ++b) {
        const CdTextBlock& block = blocks[b];
        PackWriter writer(out, static_cast<std::uint8_t>(b), sequence);
        std::array<std::uint8_t, 16> packCounts {};
        const std::uint8_t dbcc = block.doubleByte ? kCdTextDoubleByteFlag : 0x00;
        for (std::size_t type = 0; type < block.texts.size(); ++type) {
            if (!HasText(block.texts[type])) {
                continue;
            }
            const std::vector<StreamByte> stream = TypeStream(block, block.texts[type]);
            for (std::size_t at = 0; at < stream.size(); at += kCdTextPayloadBytes) {
                std::array<std::uint8_t, kCdTextPayloadBytes> payload {};
                const std::size_t n = std::min(kCdTextPayloadBytes, stream.size() - at);
                for (std::size_t i = 0; i < n; ++i) {
                    payload[i] = stream[at + i].value;
                }
                // Track and position describe the first byte of the pack, even if other texts
                // follow in it. With the disc text "Album" and track 1 "Long title", the second
                // pack starts at byte 12 of the run, which is track 1, character 6.
                const auto position = static_cast<std::uint8_t>(
                    std::min<std::uint32_t>(stream[at].charPosition, kMaxCharPosition));
                writer.Write(static_cast<std::uint8_t>(kCdTextFirstType + type), stream[at].track,
                    static_cast<std::uint8_t>(dbcc | position), payload);
                ++packCounts[type];
            }
        }
        // The size information counts its own packs too, in the last of the 16 places.
        packCounts[15] = kSizeInfoPacks;

        // Size information: character code, first and last track, copyright, pack counts per
        // type, last sequence number per block, language code per block.
        std::array<std::uint8_t, kSizeInfoPacks * kCdTextPayloadBytes> info {};
        info[0] = block.characterCode;
        info[1] = block.firstTrack;
        info[2] = block.lastTrack;
        std::copy(packCounts.begin(), packCounts.end(), info.begin() + 4);
        std::copy(lastSequence.begin(), lastSequence.end(), info.begin() + 20);
        std::copy(languages.begin(), languages.end(), info.begin() + 28);
        for (std::size_t i = 0; i < kSizeInfoPacks; ++i) {
            // These packs carry 0, 1 and 2 in the track field, which tells a reader which third of
            // the information each one holds.
            writer.Write(kCdTextSizeInfoType, static_cast<std::uint8_t>(i), 0,
                std::span(info).subspan(i * kCdTextPayloadBytes, kCdTextPayloadBytes));
        }
        sequence = writer.Sequence();
    }
    return out;
}

std::vector<std::uint8_t> CdTextReply(std::span<const std::uint8_t> packs)
{
    // The length counts the two zero header bytes and the packs, but not itself: four packs are 72
    // bytes, so it is 74 and the reply 76 bytes long. It has 16 bits, so packs beyond 65533 bytes
    // are cut off.
    const std::size_t length = std::min<std::size_t>(packs.size() + 2, 0xFFFF);
    std::vector<std::uint8_t> reply(length + 2, 0);
    reply[0] = static_cast<std::uint8_t>(length >> 8);
    reply[1] = static_cast<std::uint8_t>(length & 0xFF);
    std::copy_n(packs.begin(), length - 2, reply.begin() + 4);
    return reply;
}

} // namespace platform
