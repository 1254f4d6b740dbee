/*
 * Walks the title sources in order until an entry can be read, the choice is cancelled or the list
 * runs out. Each source offers candidates, a choice may narrow several to one, and a shared helper
 * reads them. All exits pass through one lambda, which adds the submission page noted on the way
 * and the name of its source.
 */
#include "cdaudio/TitleLookup.h"

#include <cstdio>
#include <utility>

#include "platform/text/TerminalText.h"

namespace cdaudio {
namespace {

// An unreadable candidate leaves the default outcome, NotFound, which the caller tests before
// moving on.
TitleLookupResult Read(const TitleCandidate& candidate)
{
    TitleLookupResult result;
    if (auto entry = candidate.read()) {
        result.outcome = TitleLookupResult::Outcome::Found;
        result.entry = *std::move(entry);
        result.origin = candidate.origin;
    }
    return result;
}

} // namespace

TitleLookupResult LookUpTitles(std::span<TitleSource* const> sources, const DiscToc& toc,
    const ChooseTitles& choose, const AskingSource& asking)
{
    std::string unknownAt;
    std::string submissionUrl;
    const auto done = [&](TitleLookupResult result) {
        result.unknownAt = unknownAt;
        result.submissionUrl = submissionUrl;
        return result;
    };
    for (TitleSource* source : sources) {
        if (asking)
            asking(source->Name());
        const std::vector<TitleCandidate> candidates = source->Lookup(toc);
        // The first address found is kept, and later sources do not replace it. A source without a
        // page leaves the place free for the next one.
        if (candidates.empty() && submissionUrl.empty()) {
            submissionUrl = source->SubmissionUrl();
            if (!submissionUrl.empty())
                unknownAt = source->Name();
        }
        if (candidates.size() > 1 && choose) {
            std::vector<std::string> labels;
            for (const TitleCandidate& candidate : candidates)
                labels.push_back(candidate.label);
            const auto chosen = choose(labels);
            // An index past the end counts as cancelling: with three labels, 3 ends the lookup
            // just as no choice does.
            if (!chosen || *chosen >= candidates.size())
                return done({TitleLookupResult::Outcome::Cancelled, {}, {}, {}, {}});
            TitleLookupResult result = Read(candidates[*chosen]);
            if (result.outcome == TitleLookupResult::Outcome::Found)
                return done(std::move(result));
            std::fprintf(stderr, "tolvane: titles: the chosen entry could not be read: %s\n",
                platform::ForTerminal(candidates[*chosen].label).c_str());
            continue;
        }
        // Reached with one candidate, with several when no chooser is set, or with none, when the
        // next source follows.
        for (const TitleCandidate& candidate : candidates) {
            TitleLookupResult result = Read(candidate);
            if (result.outcome == TitleLookupResult::Outcome::Found)
                return done(std::move(result));
        }
    }
    return done({});
}

} // namespace cdaudio
