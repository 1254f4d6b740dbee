// Asking title sources in order, and the choice among several candidates.
#include "cdaudio/TitleLookup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cdaudio/CdTextTitleSource.h"

namespace {

using cdaudio::TitleCandidate;
using cdaudio::TitleLookupResult;
using cdaudio::TitleTable;
using Outcome = TitleLookupResult::Outcome;

// A source whose candidates are named by their titles; a title "unreadable" cannot be read.
class FakeSource : public cdaudio::TitleSource {
public:
    // Each title becomes one candidate; an empty list stands for a source that does not know the
    // disc.
    explicit FakeSource(std::vector<std::string> titles)
        : m_titles(std::move(titles))
    {
    }

    std::string_view Name() const override { return "fake"; }

    // Hands out candidates without reading them. An entry is fetched when its callback runs, so
    // `reads` shows which entries the lookup really opened.
    std::vector<TitleCandidate> Lookup(const cdaudio::DiscToc&) override
    {
        ++lookups;
        std::vector<TitleCandidate> candidates;
        for (const std::string& title : m_titles) {
            // The callback holds `this`, so the source must outlive its candidates; the title is
            // copied into it.
            candidates.push_back(
                {"label " + title, "origin " + title, [this, title]() -> std::optional<cdaudio::TitleEntry> {
                     // Noted before the check below, so that a failed read counts as a read too.
                     reads.push_back(title);
                     if (title == "unreadable")
                         return std::nullopt;
                     // Year and origin are built from the title, so a result that mixes parts of
                     // two candidates fails the comparison.
                     return cdaudio::TitleEntry {TitleTable {{title}}, "year " + title, {}};
                 }});
        }
        return candidates;
    }

    int lookups = 0;
    std::vector<std::string> reads;

private:
    std::vector<std::string> m_titles;
};

struct LookupCase {
    const char* name;
    // One inner list for each source, in the order they are asked.
    std::vector<std::vector<std::string>> sources;
    // An index into the labels shown. nullopt is the user declining, and also fills the rows where
    // no question is expected.
    std::optional<std::size_t> choice; // what the user picks when asked
    Outcome outcome;
    std::string title; // of the table found
    std::vector<std::string> asked; // the labels the user saw; empty when not asked
    std::vector<std::string> reads; // every read, over all sources
};

TEST(TitleLookup, SourcesInOrderAndTheChoiceAmongMatches)
{
    const LookupCase cases[] = {
        {"the first source that knows the disc", {{}, {"a"}, {"b"}}, std::nullopt, Outcome::Found, "a", {},
            {"a"}},
        {"no source knows the disc", {{}, {}}, std::nullopt, Outcome::NotFound, "", {}, {}},
        {"one candidate is read without asking", {{"only"}}, std::nullopt, Outcome::Found, "only", {},
            {"only"}},
        {"an unreadable single candidate leaves it to the next source", {{"unreadable"}, {"b"}}, std::nullopt,
            Outcome::Found, "b", {}, {"unreadable", "b"}},
        {"several: the chosen one", {{"a", "b", "c"}}, 1, Outcome::Found, "b",
            {"label a", "label b", "label c"}, {"b"}},
        {"several: none chosen ends the lookup", {{"a", "b"}, {"c"}}, std::nullopt, Outcome::Cancelled, "",
            {"label a", "label b"}, {}},
        {"the chosen one unreadable: no other entry in its place", {{"a", "unreadable"}, {"c"}}, 1,
            Outcome::Found, "c", {"label a", "label unreadable"}, {"unreadable", "c"}},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // `order` holds raw pointers to these sources, and their reads are looked at after the
        // lookup. Owning them through unique_ptr keeps their addresses fixed while the vector
        // grows.
        std::vector<std::unique_ptr<FakeSource>> sources;
        std::vector<cdaudio::TitleSource*> order;
        for (const auto& titles : c.sources) {
            sources.push_back(std::make_unique<FakeSource>(titles));
            order.push_back(sources.back().get());
        }
        std::vector<std::string> asked;
        // Stands in for the user. In the last case it gets "label a" and "label unreadable" and
        // answers 1; that read fails, so the lookup moves on to the second source, whose only
        // candidate "c" is read without a second question. `asked` therefore still holds the first
        // source's labels.
        const auto result = cdaudio::LookUpTitles(order, {}, [&](const std::vector<std::string>& labels) {
            asked = labels;
            return c.choice;
        });
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(asked, c.asked);
        // The entry and origin are compared for a found disc only; the other outcomes have no
        // title to expect.
        if (c.outcome == Outcome::Found) {
            EXPECT_EQ(result.entry.titles, (TitleTable {{c.title}}));
            EXPECT_EQ(result.entry.year, "year " + c.title);
            EXPECT_EQ(result.origin, "origin " + c.title);
        }
        // Joined in the order of asking; a source the lookup never reached adds nothing, which is
        // how stopping early is checked.
        std::vector<std::string> reads;
        for (const auto& source : sources)
            reads.insert(reads.end(), source->reads.begin(), source->reads.end());
        EXPECT_EQ(reads, c.reads);
    }
}

// CD-Text counts only when it names the disc or a track.
TEST(CdTextTitleSource, TextsOrNothing)
{
    // Row 0 holds titles and row 1 performers; column 0 is the disc and column 2 is track two. All
    // texts start empty.
    cdaudio::TitleTable titles(16, std::vector<std::string>(3));
    EXPECT_TRUE(cdaudio::CdTextTitleSource(titles).Lookup({}).empty()); // the drive answered without a text
    titles[1][0] = "Performer only";
    // A performer alone names neither the disc nor a track, so it still gives no candidate.
    EXPECT_TRUE(cdaudio::CdTextTitleSource(titles).Lookup({}).empty());
    titles[0][2] = "Track two";
    const auto candidates = cdaudio::CdTextTitleSource(titles).Lookup({});
    // Fatal on a wrong count, because the next line indexes the first candidate.
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].read().value().titles[0][2], "Track two");
}

} // namespace
