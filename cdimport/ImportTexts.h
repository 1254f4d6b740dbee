#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cdimport/ImportFormat.h"

namespace cdaudio {
class CDDAFile;
}

// The texts the CD import and CD再生 make from the disc: titles from the player's title table,
// turned into UTF-8 here and nowhere else (platform/text/TitleText.h), and the formats of the rows,
// file names and paths.
namespace cdimport {

inline constexpr std::string_view kDefaultTitle = "トルヴェーン"; // window title until titles are found
inline constexpr std::string_view kUnreadableText = "CDが読めません";
inline constexpr std::string_view kUnreadableCaption = "CD読み込みエラー";
// The choice among several entries for a disc.
inline constexpr std::string_view kChooseDiscCaption = "ディスクの選択";
// The status line when no title source knew the disc.
inline constexpr std::string_view kNoTitlesStatus = "タイトルが見つかりませんでした";
// The status line while a title source is asked, and when an import ends before writing anything.
std::string LookingUpText(std::string_view service);
inline constexpr std::string_view kImportCancelledStatus = "取込を中止しました";
// The status line when a service did not know the disc: "<service> に登録されていないディスクです".
inline constexpr std::string_view kNotRegisteredStatus = " に登録されていないディスクです";
// The outcome's offer of the page where the disc can be added to that service.
inline constexpr std::string_view kSubmissionCaption = "ディスクの登録";
inline constexpr std::string_view kSubmissionButton = "ブラウザで開く";
// The names of a disc that no title source knows.
inline constexpr std::string_view kUnknownArtist = "不明なアーティスト";
inline constexpr std::string_view kUnknownAlbum = "不明なアルバム";
inline constexpr std::string_view kUnknownTrack = "トラック";
// What names the audio hidden before track 1: track 1's title and this.
inline constexpr std::string_view kHiddenSuffix = " (hidden)";

// Title of track n (0: the disc), empty when the table has none. Titles are for one line: line
// breaks and tabs become spaces.
std::string TrackTitle(const cdaudio::CDDAFile& player, int n);
// What the row of track n shows: "artist - title" when the track has a performer of its own that
// its title names first ("artist / title", as on discs of various artists); else the title.
std::string RowTitle(const cdaudio::CDDAFile& player, int n);
std::string DiscTitle(const cdaudio::CDDAFile& player);
std::string Performer(const cdaudio::CDDAFile& player);
// Performer of track n, empty when the table has none.
std::string TrackPerformer(const cdaudio::CDDAFile& player, int n);
std::string Genre(const cdaudio::CDDAFile& player);
// The disc's year, empty when the titles did not come from a CDDB entry that names one.
std::string Year(const cdaudio::CDDAFile& player);
// "performer - disc title": the window title once titles are known, and the output folder's name;
// a disc of a set of several gets " (Disc n)", so that the discs of one set never share a folder.
std::string WindowTitle(const cdaudio::CDDAFile& player);
// What track n's file is named by: "artist - title" for a release's track credited to an artist of
// its own, else its title.
std::string FileTitle(const cdaudio::CDDAFile& player, int n);

// "%c:\Track%2.2d.cdda": the path the player opens for track n of the drive.
std::string CdTrackPath(char letter, int n);
// "%2d %s": the row text after the lookup.
std::string NumberedTitle(int n, std::string_view title);
// "%2d %s.wav": the WAV file's name after the lookup.
std::string WavFileName(int n, std::string_view title);
// "%2d %s" and the format's extension: the file's name after the lookup.
std::string TrackFileName(int n, std::string_view title, ImportFormat format);

// The title table of a disc that no source knows: "不明なアーティスト", "不明なアルバム (discid)"
// and "トラック n" for each track.
std::vector<std::vector<std::string>> DefaultTitles(std::size_t trackCount, std::uint32_t discId);

} // namespace cdimport
