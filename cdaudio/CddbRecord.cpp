/*
 * Turns the reply to a read command into a title table in two separate steps. Parsing takes the
 * fields from the xmcd reader and spreads them over the rows, with column 0 for the disc and
 * column n + 1 for the entry's track number n. Decoding then converts the year and each cell to
 * UTF-8 in place, so the caller must run it after parsing.
 */
#include "cdaudio/CddbRecord.h"

#include "cdaudio/XmcdRecord.h"
#include "platform/text/TitleCharsets.h"

namespace cdaudio {
namespace {

constexpr std::string_view kPerformerSeparator = " / ";
// The performer that marks a disc of several artists, whose track titles may name their own.
constexpr std::string_view kVariousPerformer = "various";

bool EqualsIgnoringCase(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<TitleEntry> ParseCddbRecord(std::string_view reply, std::size_t trackCount)
{
    const auto record = ParseXmcdRecord(reply);
    if (!record)
        return std::nullopt;

    TitleEntry entry {EmptyTitleTable(trackCount), record->dyear, {}};
    TitleTable& rows = entry.titles;
    const std::string_view dtitle = record->dtitle;
    // The first separator wins: "A / B / C" gives performer "A" and title "B / C".
    const std::size_t separator = dtitle.find(kPerformerSeparator);
    if (separator != std::string_view::npos) {
        rows[kPerformerRow][0] = dtitle.substr(0, separator);
        rows[kTitleRow][0] = dtitle.substr(separator + kPerformerSeparator.size());
    } else {
        // Without a separator the text names performer and title alike.
        rows[kPerformerRow][0] = dtitle;
        rows[kTitleRow][0] = dtitle;
    }
    rows[kGenreRow][0] = record->dgenre;

    // Needs the disc's performer, so it must come after the split above. The whole name has to
    // match; "Various Artists" does not count.
    const bool various = EqualsIgnoringCase(rows[kPerformerRow][0], kVariousPerformer);
    // TTITLE0 is track 1; numbers beyond the disc have no place in the rows.
    for (const auto& [n, title] : record->ttitles) {
        // Also guards the writes below: n + 1 is at most trackCount, the last column of a row.
        if (n >= trackCount)
            continue;
        rows[kTitleRow][n + 1] = title;
        const std::size_t at = title.find(kPerformerSeparator);
        if (various && at != std::string::npos)
            rows[kPerformerRow][n + 1] = title.substr(0, at);
    }
    for (const auto& [n, text] : record->extts) {
        // An empty text is skipped, leaving both cells as EmptyTitleTable made them.
        if (n < trackCount && !text.empty()) {
            rows[kSongwriterRow][n + 1] = text;
            rows[kComposerRow][n + 1] = text;
        }
    }
    return entry;
}

void DecodeCddbEntry(TitleEntry& entry, int protoLevel)
{
    entry.year = platform::CddbTextToUtf8(entry.year, protoLevel);
    for (auto& row : entry.titles) {
        for (std::string& text : row)
            text = platform::CddbTextToUtf8(text, protoLevel);
    }
}

} // namespace cdaudio
