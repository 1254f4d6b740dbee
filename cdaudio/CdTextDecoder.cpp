#include "cdaudio/CdTextDecoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/cdrom/CdTextPacks.h"
#include "platform/cdrom/DiscFormat.h"
#include "platform/text/TitleCharsets.h"

namespace cdaudio {
namespace {

constexpr std::size_t kHeaderBytes = platform::kTocHeaderBytes;
constexpr std::size_t kPackBytes = platform::kCdTextPackBytes;
constexpr std::size_t kTextOffset = platform::kCdTextPayloadOffset;
constexpr std::size_t kTextBytes = platform::kCdTextPayloadBytes;
constexpr std::uint8_t kFirstPackType = platform::kCdTextFirstType;
constexpr std::uint8_t kLastPackType = platform::kCdTextSizeInfoType;
constexpr std::uint8_t kDoubleByteFlag = platform::kCdTextDoubleByteFlag;
constexpr unsigned kPositionUnknown = 15; // "15 or more characters precede this pack"
constexpr std::size_t kBlocks = 8;
constexpr std::uint8_t kJapanese = 0x69;
// Size information: 3 packs of 12 bytes; byte 0 the character code, 28 to 35 the languages.
constexpr std::size_t kSizeInfoPacks = 3;
constexpr std::size_t kLanguageOffset = 28;
// No size information: the texts are decoded by the general rule.
constexpr std::uint8_t kUnknownCode = 0xFF;

using Pack = std::span<const std::uint8_t>;

unsigned BlockOf(Pack pack)
{
    return (pack[3] >> 4) & 0x07;
}

bool CrcHolds(Pack pack)
{
    const std::uint16_t crc = platform::CdTextCrc(pack.first(16));
    return pack[16] == (crc >> 8) && pack[17] == (crc & 0xFF);
}

// The packs of the reply; when any CRC holds, the disc carries CRCs and a wrong one means a
// damaged pack.
std::vector<Pack> SoundPacks(std::span<const std::uint8_t> reply)
{
    std::vector<Pack> packs;
    const std::size_t count = reply.size() < kHeaderBytes ? 0 : (reply.size() - kHeaderBytes) / kPackBytes;
    for (std::size_t p = 0; p < count; ++p)
        packs.push_back(reply.subspan(kHeaderBytes + p * kPackBytes, kPackBytes));
    if (std::any_of(packs.begin(), packs.end(), CrcHolds))
        std::erase_if(packs, [](Pack pack) { return !CrcHolds(pack); });
    return packs;
}

struct SizeInfo {
    std::array<bool, kSizeInfoPacks> seen {};
    std::array<std::uint8_t, kSizeInfoPacks * kTextBytes> bytes {};
    bool Complete() const
    {
        return std::all_of(seen.begin(), seen.end(), [](bool s) { return s; });
    }
};

std::array<SizeInfo, kBlocks> SizeInfos(const std::vector<Pack>& packs)
{
    std::array<SizeInfo, kBlocks> infos;
    for (const Pack pack : packs) {
        const std::size_t part = pack[1] & 0x7F;
        if (pack[0] != platform::kCdTextSizeInfoType || part >= kSizeInfoPacks)
            continue;
        SizeInfo& info = infos[BlockOf(pack)];
        info.seen[part] = true;
        std::copy_n(pack.begin() + kTextOffset, kTextBytes, info.bytes.begin() + part * kTextBytes);
    }
    return infos;
}

// The Japanese block if any block's size information names one, else block 0 (or the lowest
// block present, on a disc without block 0).
unsigned ChosenBlock(const std::vector<Pack>& packs, const std::array<SizeInfo, kBlocks>& infos)
{
    for (const SizeInfo& info : infos) {
        if (!info.Complete())
            continue;
        for (unsigned b = 0; b < kBlocks; ++b) {
            if (info.bytes[kLanguageOffset + b] == kJapanese)
                return b;
        }
    }
    unsigned lowest = kBlocks;
    for (const Pack pack : packs)
        lowest = std::min(lowest, BlockOf(pack));
    return lowest == kBlocks ? 0 : lowest;
}

// The texts a pack holds, in order; lastEnded tells whether a zero character ended the last one.
struct Pieces {
    std::vector<std::string> texts;
    bool lastEnded = true;
};

Pieces SplitPack(std::span<const std::uint8_t> text, bool doubleByte)
{
    const std::size_t unit = doubleByte ? 2 : 1;
    Pieces pieces;
    std::string current;
    auto finish = [&] {
        // A double-byte piece ends at its first zero byte (an odd text's padding).
        pieces.texts.push_back(current.substr(0, current.find('\0')));
        current.clear();
    };
    for (std::size_t i = 0; i + unit <= text.size(); i += unit) {
        const bool zero = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i),
            text.begin() + static_cast<std::ptrdiff_t>(i + unit), [](std::uint8_t b) { return b == 0; });
        if (!zero) {
            current.append(reinterpret_cast<const char*>(text.data() + i), unit);
            continue;
        }
        // Two zero characters in a row are an empty text, not the start of padding: a disc that
        // leaves one track's text empty still has the texts after it in the same pack. Padding
        // after the last text gives empty pieces beyond the last track, which are dropped.
        finish();
    }
    if (!current.empty()) {
        finish();
        pieces.lastEnded = false;
    }
    return pieces;
}

// Row entries beyond the last track have no place; such pieces are dropped.
void Store(std::vector<std::string>& row, std::size_t index, std::string text)
{
    if (index < row.size())
        row[index] = std::move(text);
}

void TakePacks(const std::vector<Pack>& packs, TitleTable& rows)
{
    std::string carry;
    for (const Pack pack : packs) {
        const std::uint8_t type = pack[0];
        if (type < kFirstPackType || type > kLastPackType)
            continue;
        const Pieces pieces
            = SplitPack(pack.subspan(kTextOffset, kTextBytes), (pack[3] & kDoubleByteFlag) != 0);
        std::vector<std::string>& row = rows[type - kFirstPackType];
        const std::size_t track = pack[1] & 0x7F;
        const unsigned position = pack[3] & 0x0F;
        const std::string& first = pieces.texts.front();

        if (position == 0)
            Store(row, track, first);
        else if (position < kPositionUnknown && !carry.empty())
            Store(row, track, carry + first);
        else if (!first.empty() && track < row.size())
            row[track] += first;
        carry.clear();

        const std::size_t n = pieces.texts.size();
        if (n > 1) {
            for (std::size_t k = 1; k + 1 < n; ++k)
                Store(row, track + k, pieces.texts[k]);
            if (pieces.lastEnded)
                Store(row, track + n - 1, pieces.texts.back());
            else
                carry = pieces.texts.back();
        }
    }
}

bool IsTextType(std::size_t row)
{
    const auto type = static_cast<std::uint8_t>(kFirstPackType + row);
    return type != 0x87 && type != 0x88 && type != 0x89 && type != kLastPackType;
}

void RepeatTabs(std::vector<std::string>& row)
{
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == "\t" || row[i] == "\t\t")
            row[i] = row[i - 1];
    }
}

} // namespace

TitleTable DecodeCdText(std::span<const std::uint8_t> reply, std::size_t trackCount)
{
    TitleTable rows = EmptyTitleTable(trackCount);
    const std::vector<Pack> packs = SoundPacks(reply);
    const auto infos = SizeInfos(packs);
    const unsigned block = ChosenBlock(packs, infos);
    std::vector<Pack> chosen;
    std::copy_if(packs.begin(), packs.end(), std::back_inserter(chosen),
        [block](Pack pack) { return BlockOf(pack) == block; });
    TakePacks(chosen, rows);

    const std::uint8_t code = infos[block].Complete() ? infos[block].bytes[0] : kUnknownCode;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!IsTextType(r))
            continue;
        RepeatTabs(rows[r]);
        for (std::string& text : rows[r])
            text = platform::CdTextToUtf8(text, code);
    }
    return rows;
}

} // namespace cdaudio
