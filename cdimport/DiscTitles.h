#pragma once

#include <string>

#include "cdaudio/TitleLookup.h"

class CDDAFile;

namespace cdimport {

enum class DiscTitles {
    Found, // a title source knew the disc
    Defaults, // no source did: the default names stand in
    Cancelled, // several entries and the user chose none
};

// Import thread. Asks the player's title sources in order and puts what the first that knows the
// disc gave, or the default names, into the player's title table; `origin` ("CD-Text", the
// server's URL and the entry, or "default names") and stderr say where the titles came from. A
// cancelled choice leaves the table as it was.
DiscTitles FindDiscTitles(CDDAFile& player, const cdaudio::ChooseTitles& choose, std::string& origin);

} // namespace cdimport
