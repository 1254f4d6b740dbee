#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "cdaudio/TitleCandidate.h"

// Reading a CDDB database entry (the reply to "cddb read") into title rows.
namespace cdaudio {

// The rows an entry fills: title (DTITLE's title, TTITLEn), performer (DTITLE's performer),
// songwriter and composer (both EXTTn), genre (DGENRE).
// Parses a read reply (see XmcdRecord.h) for a disc of `trackCount` tracks: its title table and
// its DYEAR. Nothing unless the entry has a DISCID and a DTITLE line; otherwise every row has
// trackCount + 1 entries, empty where the entry said nothing. DTITLE "performer / title" fills performer and
// title; without " / " it names both. On a disc whose performer is "Various" (any case), a track title
// "artist / title" gives the track its performer; its title keeps the whole text. Track numbers beyond the
// disc are ignored. Escapes are decoded; the character set is left as the server sent it.
std::optional<TitleEntry> ParseCddbRecord(std::string_view reply, std::size_t trackCount);

// The entry's texts decoded to UTF-8 by the rule of the protocol level the server was asked at.
void DecodeCddbEntry(TitleEntry& entry, int protoLevel);

} // namespace cdaudio
