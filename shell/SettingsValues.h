#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Profile;
}

// What the settings dialog edits, each as the user sees it: the texts as typed, so that a value
// can be checked before anything is saved.
struct SettingsValues {
    // [FreeDB]: shown with the defaults the client sends when the profile leaves a key empty.
    std::string serverUrl;
    std::string helloUser;
    std::string helloHost;
    std::string protoLevel;
    // [MusicBrainz]
    bool musicBrainz = true; // Enabled
    std::string musicBrainzUrl;
    std::string musicBrainzContact; // sent in the User-Agent
    // [Import]
    std::string format; // "wav", "flac" or "flac-image"
    std::string destination; // the folder the import's picker starts in
    std::string readOffset; // samples: of every drive without its own
    // The own offsets of the drives there are ([Import] ReadOffset/<drive>), "" for none.
    struct DriveOffset {
        std::string drive; // the name that keys it
        std::string offset;
        bool operator==(const DriveOffset&) const = default;
    };
    std::vector<DriveOffset> driveOffsets;
    std::string mode; // "smart", "secure" or "burst"
    bool accurateRip = true; // [AccurateRip] ServerUrl not written empty
    bool importDeEmphasis = false; // [Import] DeEmphasis
    // [Player]
    std::string audioOutput; // "default" or an ALSA PCM name
    int volume = 0xFFFF; // 0 (silence) .. 0xFFFF (full), both channels
    bool playbackDeEmphasis = true; // [Player] DeEmphasis

    bool operator==(const SettingsValues&) const = default;

    // The profile's values, defaults where it has none or one that cannot be used; `drives` names
    // the drives whose own offsets are shown.
    static SettingsValues Load(platform::Profile& profile, const std::vector<std::string>& drives = {});
    // The message naming the first value that cannot be saved; empty when every value can.
    std::string Check() const;
    // Writes each value that differs from `before` (what Load gave); nothing else is touched.
    void Save(platform::Profile& profile, const SettingsValues& before) const;
};

// Keys of the settings the dialog adds to those of shell/CommandIds.h and cdimport/ImportFormat.h.
inline constexpr std::string_view kAudioOutputKey = "AudioOutput"; // [Player]
inline constexpr std::string_view kDeEmphasisKey = "DeEmphasis"; // [Player]

// [Player] DeEmphasis: CD tracks mastered with pre-emphasis are de-emphasised as they play
// (default on; "false" or "0" turn it off).
bool PlaybackDeEmphasis(platform::Profile& profile);

// [Player] Volume, 0 (silence) .. 0xFFFF (full); none when the profile has none, and none, named on
// stderr, when it holds anything else.
std::optional<int> RememberedVolume(platform::Profile& profile);

// The wave-output choice ("alsa" or "alsa:PCM") for an [Player] AudioOutput value.
std::string WaveOutputOf(const std::string& audioOutput);
