#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cdaudio/TitleSource.h"

namespace cdaudio {

// Asked when a source offers several candidates: the labels in the source's order; the index of
// the one chosen, or nothing when the user chose none and the import is to end.
using ChooseTitles = std::function<std::optional<std::size_t>(const std::vector<std::string>& labels)>;

// Told, on the thread that looks the disc up, the name of each source just before it is asked
// (TitleSource::Name()), so that the window can say who is being asked while it waits.
using AskingSource = std::function<void(std::string_view name)>;

struct TitleLookupResult {
    enum class Outcome { Found, NotFound, Cancelled };
    Outcome outcome = Outcome::NotFound;
    TitleEntry entry; // when found
    std::string origin; // when found: which source and entry, for stderr
    // A source asked before the one that knew the disc (or any, when none did) did not know it:
    // its name and the page where the disc can be added to it.
    std::string unknownAt;
    std::string submissionUrl;
};

// Asks the sources in order; the first whose candidate can be read gives the titles. One
// candidate is read without asking. Of several, the user chooses: the chosen one is read, and
// when it cannot be, no other entry is put in its place (the next source is asked). Candidates
// that no one chose are tried in order until one reads. `asking`, when set, hears of each source
// before it is asked.
TitleLookupResult LookUpTitles(std::span<TitleSource* const> sources, const DiscToc& toc,
    const ChooseTitles& choose, const AskingSource& asking = {});

} // namespace cdaudio
