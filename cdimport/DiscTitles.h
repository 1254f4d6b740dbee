#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>

#include "cdaudio/CddbSettings.h"
#include "cdaudio/DiscToc.h"
#include "cdaudio/MusicBrainzSettings.h"
#include "cdaudio/TitleLookup.h"

namespace cdaudio {
class CDDAFile;
}

namespace cdimport {

enum class DiscTitles {
    Found, // a title source knew the disc
    Defaults, // no source did: the default names stand in
    Cancelled, // several entries and the user chose none
};

// What the title sources need of the disc, copied from the player on its controlling thread, so
// that the lookup may run on a thread that must not touch the player.
struct DiscQuery {
    cdaudio::TitleTable cdText; // the player's title table as the drive's CD-Text filled it
    cdaudio::DiscToc toc;
    cdaudio::CddbSettings cddb;
    cdaudio::MusicBrainzSettings musicBrainz;
    // When set, an exchange with a server is abandoned once it is true.
    const std::atomic<bool>* cancel = nullptr;
    // When set, hears on the looking-up thread which source is asked next.
    cdaudio::AskingSource asking;
};

// Controlling thread: the query for the disc open in the player, with its cancel flag.
DiscQuery DiscQueryOf(const cdaudio::CDDAFile& player);

struct FoundTitles {
    DiscTitles outcome = DiscTitles::Defaults;
    cdaudio::TitleTable titles; // when Found
    std::string year; // when Found: the CDDB entry's DYEAR, if any
    std::optional<cdaudio::TitleRelease> release; // when Found by the music database
    std::string origin; // "CD-Text", the server's URL and the entry, or "default names"
    // A service that did not know the disc, and the page where it can be added.
    std::string unknownAt;
    std::string submissionUrl;
};

// Any thread. Asks the title sources in order (see cdaudio/TitleSources.h) and gives what the
// first that knows the disc gave; stderr says where the titles came from. Touches no player.
FoundTitles LookUpDiscTitles(const DiscQuery& disc, const cdaudio::ChooseTitles& choose);

// Import thread. LookUpDiscTitles for the player's disc, and what the first that knows the disc
// gave, or the default names, put into the player's title table (and release); `found` tells the
// rest (where the titles came from, a service that did not know the disc); `asking` hears which
// source is asked next. A cancelled choice leaves the table as it was.
DiscTitles FindDiscTitles(cdaudio::CDDAFile& player, const cdaudio::ChooseTitles& choose, FoundTitles& found,
    const cdaudio::AskingSource& asking = {});

} // namespace cdimport
