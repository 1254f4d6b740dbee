/*
 * Offers the stored CD-Text table as a single title candidate, or none when its title row is
 * missing or blank; the table of contents passed in is not used.
 */
#include "cdaudio/CdTextTitleSource.h"

#include <algorithm>

namespace cdaudio {

std::vector<TitleCandidate> CdTextTitleSource::Lookup(const DiscToc&)
{
    const TitleTable& titles = m_titles;
    if (titles.size() <= kTitleRow
        || std::all_of(
            titles[kTitleRow].begin(), titles[kTitleRow].end(), [](const auto& t) { return t.empty(); }))
        return {};
    // The lambda captures a copy of the table, so the candidate can outlive this source.
    return {TitleCandidate {"CD-Text", "CD-Text", [titles] {
                                return std::optional<TitleEntry>(TitleEntry {titles, {}, {}});
                            }}};
}

} // namespace cdaudio
