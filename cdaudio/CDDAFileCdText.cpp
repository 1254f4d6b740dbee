// CD-Text reader of CDDAFile: the drive's CD-Text packs into the title table.
#include <algorithm>

#include "cdaudio/CDDAFile.h"

namespace {

constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kPackBytes = 18;
constexpr std::size_t kTextOffset = 4;
constexpr std::size_t kTextBytes = 12;
constexpr std::uint8_t kFirstPackType = 0x80;
constexpr std::uint8_t kLastPackType = 0x8F;
constexpr std::uint8_t kDoubleByteFlag = 0x80;
constexpr unsigned kPositionUnknown = 15; // "15 or more characters precede this pack"

constexpr platform::TocRequest kCdTextRequest {platform::kTocFormatCdText, false, 0};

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
    if (index < row.size()) {
        row[index] = std::move(text);
    }
}

} // namespace

bool CDDAFile::ReadCDText(int attempts)
{
    if (!m_hDevice) {
        return false;
    }
    for (auto& row : m_titles) {
        row.clear();
    }
    std::vector<std::uint8_t> reply;
    bool answered = false;
    for (int i = 0; i < attempts && !answered; ++i) {
        answered = ReadTocReply(kCdTextRequest, reply);
    }
    if (!answered) {
        return false;
    }
    TakeCdText(reply);
    return true;
}

void CDDAFile::TakeCdText(std::span<const std::uint8_t> reply)
{
    m_titles.resize(kTitleRows);
    for (auto& row : m_titles) {
        row.assign(m_trackCount + std::size_t {1}, std::string());
    }
    const std::size_t count = reply.size() < kHeaderBytes ? 0 : (reply.size() - kHeaderBytes) / kPackBytes;
    std::string carry;
    for (std::size_t p = 0; p < count; ++p) {
        const auto pack = reply.subspan(kHeaderBytes + p * kPackBytes, kPackBytes);
        const std::uint8_t type = pack[0];
        const Pieces pieces
            = SplitPack(pack.subspan(kTextOffset, kTextBytes), (pack[3] & kDoubleByteFlag) != 0);
        if (type < kFirstPackType || type > kLastPackType) {
            continue;
        }
        std::vector<std::string>& row = m_titles[type - kFirstPackType];
        const std::size_t track = pack[1] & 0x7F;
        const unsigned position = pack[3] & 0x0F;
        const std::string& first = pieces.texts.front();

        if (position == 0) {
            Store(row, track, first);
        } else if (position < kPositionUnknown && !carry.empty()) {
            Store(row, track, carry + first);
        } else if (!first.empty() && track < row.size()) {
            row[track] += first;
        }
        carry.clear();

        const std::size_t n = pieces.texts.size();
        if (n > 1) {
            for (std::size_t k = 1; k + 1 < n; ++k) {
                Store(row, track + k, pieces.texts[k]);
            }
            if (pieces.lastEnded) {
                Store(row, track + n - 1, pieces.texts.back());
            } else {
                carry = pieces.texts.back();
            }
        }
    }
}
