/*
 * Turns the database's JSON answer into the releases that fit one disc, each with title rows,
 * release details and a label to choose by. ReleaseOf first looks for the fitting medium and drops
 * the release without one, then fills the disc's entries, the tracks and last the label, which is
 * built from the rest. The small accessors turn absent or wrongly typed members into empty values.
 * The pointers and references they return can lie inside the parsed document, which must therefore
 * outlive the whole pass.
 */
#include "cdaudio/MusicBrainzReply.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <utility>

namespace cdaudio {
namespace {

using Json = nlohmann::json;

// The member `key` of an object; null for anything else.
const Json* Member(const Json& object, std::string_view key)
{
    // A member that is JSON null still comes back as a pointer, but passing it on to Text, List or
    // Member gives an empty result, so lookups can be chained.
    if (!object.is_object())
        return nullptr;
    const auto at = object.find(key);
    return at == object.end() ? nullptr : &*at;
}

std::string Text(const Json& object, std::string_view key)
{
    const Json* value = Member(object, key);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

const Json& EmptyObject()
{
    static const Json kEmpty = Json::object();
    return kEmpty;
}

const Json& List(const Json& object, std::string_view key)
{
    static const Json kEmpty = Json::array();
    const Json* value = Member(object, key);
    return value != nullptr && value->is_array() ? *value : kEmpty;
}

int Number(const Json& object, std::string_view key, int fallback)
{
    const Json* value = Member(object, key);
    if (value == nullptr || !value->is_number_integer())
        return fallback;
    const auto n = value->get<std::int64_t>();
    // Takes 1 to 999 only: 0 or 1000 gives the fallback, and the cast to int cannot overflow.
    return n > 0 && n < 1000 ? static_cast<int>(n) : fallback;
}

struct Credit {
    std::string names; // joined by their join phrases
    std::vector<std::string> ids;
};

// Parts A and B with the join phrase " feat. " after A give "A feat. B". An artist without an id
// adds a name but no id, so there may be fewer ids than parts.
Credit CreditOf(const Json& credits)
{
    Credit credit;
    for (const Json& part : credits) {
        credit.names += Text(part, "name") + Text(part, "joinphrase");
        if (const Json* artist = Member(part, "artist")) {
            if (std::string id = Text(*artist, "id"); !id.empty())
                credit.ids.push_back(std::move(id));
        }
    }
    return credit;
}

bool AllOf(std::string_view text, bool (*accepted)(char))
{
    return std::all_of(text.begin(), text.end(), accepted);
}

// The forms the disc format and the tags give these values; anything else is not kept, so that no
// value from the answer can add a line to a cue sheet.
std::string Isrc(const std::string& text)
{
    // A code written with hyphens, such as AB-CD1-23-45678, has 15 characters and is dropped, not
    // converted.
    constexpr std::size_t kIsrcLength = 12;
    const bool valid = text.size() == kIsrcLength
        && AllOf(text, [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
    return valid ? text : std::string();
}

std::string Barcode(const std::string& text)
{
    // An empty text passes the test and comes back empty as well.
    return AllOf(text, [](char c) { return c >= '0' && c <= '9'; }) ? text : std::string();
}

bool HoldsDisc(const Json& medium, std::string_view discId)
{
    for (const Json& disc : List(medium, "discs"))
        if (Text(disc, "id") == discId)
            return true;
    return false;
}

bool IsCd(const Json& medium)
{
    const Json* format = Member(medium, "format");
    // An unknown format counts as a CD, so a release with incomplete data stays a candidate.
    // "Enhanced CD" matches below, "DVD" does not.
    if (format == nullptr || format->is_null())
        return true;
    return format->is_string() && format->get_ref<const std::string&>().find("CD") != std::string::npos;
}

// The medium that holds the disc, and its position among the release's media from 1.
std::optional<std::pair<const Json*, int>> MediumOf(const Json& media, const MusicBrainzDisc& disc)
{
    // An exact disc id on any medium beats the guess by track count, so all media are searched for
    // it before the second pass starts.
    int index = 0;
    for (const Json& medium : media) {
        ++index;
        if (HoldsDisc(medium, disc.discId))
            return std::pair {&medium, Number(medium, "position", index)};
    }
    index = 0;
    for (const Json& medium : media) {
        // Counts the media passed over too: a CD listed after a DVD gets 2 when it has no usable
        // position.
        ++index;
        if (IsCd(medium) && List(medium, "tracks").size() == disc.trackCount)
            return std::pair {&medium, Number(medium, "position", index)};
    }
    return std::nullopt;
}

void ReadTracks(const Json& medium, const MusicBrainzDisc& disc, const Credit& album, TitleEntry& entry)
{
    TitleRelease& release = *entry.release;
    // The tracks are numbered by their order in the list: the first one gets the disc's firstTrack
    // and the rest count up from it.
    std::size_t number = static_cast<std::size_t>(disc.firstTrack);
    for (const Json& track : List(medium, "tracks")) {
        // The last index of release.tracks is tableTracks, so a longer list from the database is
        // cut off here.
        if (number > disc.tableTracks)
            break;
        const Json* recording = Member(track, "recording");
        const Json& heard = recording != nullptr ? *recording : EmptyObject();
        std::string title = Text(track, "title");
        if (title.empty())
            title = Text(heard, "title");
        const Json* own = Member(track, "artist-credit");
        // A credit list on the track itself wins over the recording's, even when it is empty.
        const Credit credit
            = CreditOf(own != nullptr && own->is_array() ? *own : List(heard, "artist-credit"));
        entry.titles[kTitleRow][number] = std::move(title);
        // The row stays empty for a track credited like the album, so a filled one marks a
        // different credit.
        if (!credit.names.empty() && credit.names != album.names)
            entry.titles[kPerformerRow][number] = credit.names;
        ReleaseTrack& known = release.tracks[number];
        known.id = Text(track, "id");
        known.recordingId = Text(heard, "id");
        // Only the first string in the list is looked at; if Isrc rejects it, the track has no
        // code.
        for (const Json& isrc : List(heard, "isrcs")) {
            if (isrc.is_string()) {
                known.isrc = Isrc(isrc.get<std::string>());
                break;
            }
        }
        known.artistIds = credit.ids.empty() ? album.ids : credit.ids;
        ++number;
    }
}

// Joins the parts in a fixed order and leaves out empty ones. Title T, artist A, date 1999-05-01,
// country GB, label L, number C1 and disc 2 of 3 give "T / A  1999-05-01  GB  L C1  Disc 2/3".
std::string ChoiceLabel(const TitleEntry& entry, const std::string& artist)
{
    const TitleRelease& release = *entry.release;
    std::string label = entry.titles[kTitleRow][0];
    if (!artist.empty())
        label += " / " + artist;
    std::string labelAndNumber = release.label;
    if (!release.catalogNumber.empty())
        labelAndNumber += (labelAndNumber.empty() ? "" : " ") + release.catalogNumber;
    for (const std::string* part : std::initializer_list<const std::string*> {
             &release.date, &release.country, &labelAndNumber, &release.barcode})
        if (!part->empty())
            label += "  " + *part;
    if (release.discTotal > 1)
        label += "  Disc " + std::to_string(release.discNumber) + "/" + std::to_string(release.discTotal);
    return label;
}

std::optional<MusicBrainzRelease> ReleaseOf(const Json& json, const MusicBrainzDisc& disc)
{
    const Json& media = List(json, "media");
    const auto medium = MediumOf(media, disc);
    if (!medium)
        return std::nullopt;
    MusicBrainzRelease found;
    TitleEntry& entry = found.entry;
    entry.titles = EmptyTitleTable(disc.tableTracks);
    // Must exist before ReadTracks and ChoiceLabel run, since both dereference entry.release.
    TitleRelease& release = entry.release.emplace();
    release.tracks.resize(disc.tableTracks + 1);
    const Credit album = CreditOf(List(json, "artist-credit"));
    entry.titles[kTitleRow][0] = Text(json, "title");
    entry.titles[kPerformerRow][0] = album.names;
    release.id = Text(json, "id");
    release.date = Text(json, "date");
    // Both "1999-05-01" and "1999" give "1999"; an empty date gives an empty year.
    entry.year = release.date.substr(0, 4);
    release.country = Text(json, "country");
    release.barcode = Barcode(Text(json, "barcode"));
    if (const Json* text = Member(json, "text-representation"))
        release.script = Text(*text, "script");
    if (const Json* group = Member(json, "release-group")) {
        release.releaseGroupId = Text(*group, "id");
        release.originalDate = Text(*group, "first-release-date");
    }
    for (const Json& info : List(json, "label-info")) {
        release.catalogNumber = Text(info, "catalog-number");
        if (const Json* label = Member(info, "label"))
            release.label = Text(*label, "name");
        // Stops after the first entry, so that label and catalogue number come from the same one.
        break;
    }
    release.artistIds = album.ids;
    release.discNumber = medium->second;
    release.discTotal = static_cast<int>(std::min<std::size_t>(media.size(), 999));
    ReadTracks(*medium->first, disc, album, entry);
    found.label = ChoiceLabel(entry, album.names);
    return found;
}

} // namespace

std::optional<std::vector<MusicBrainzRelease>> ParseMusicBrainzReply(
    std::string_view json, const MusicBrainzDisc& disc)
{
    // With exceptions turned off, malformed JSON gives a discarded value, which the next line
    // tests for.
    const Json parsed = Json::parse(json, nullptr, false);
    const Json* releases = parsed.is_discarded() ? nullptr : Member(parsed, "releases");
    if (releases == nullptr || !releases->is_array())
        return std::nullopt;
    // From here on the reply counts as understood: an empty list means that no release fitted the
    // disc, unlike the nullopt above.
    std::vector<MusicBrainzRelease> found;
    for (const Json& release : *releases)
        if (auto one = ReleaseOf(release, disc))
            found.push_back(*std::move(one));
    return found;
}

} // namespace cdaudio
