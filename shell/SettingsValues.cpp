/*
 * Carries the dialog's settings from the profile to editable text and back. Load fills a
 * SettingsValues with what the profile holds or the defaults in its place, the dialog edits a
 * copy, Check names the first value that cannot be used, and Save writes the differences from the
 * loaded copy. Check has to pass before Save, because Save dereferences the parsed numbers without
 * testing them again. The playback helpers at the end read single [Player] values on their own,
 * and Load uses two of them so that dialog and player agree.
 */
#include "shell/SettingsValues.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "cdaudio/CddbSettings.h"
#include "cdaudio/MusicBrainzSettings.h"
#include "cdimport/ImportFormat.h"
#include "platform/text/TerminalText.h"
#include "platform/ui/Profile.h"
#include "rip/RipSettings.h"
#include "shell/CommandIds.h"

namespace {

// The limits a user may enter: drives differ from one another by at most a few thousand samples.
constexpr int kOffsetLimit = 5000;
// Both the highest level RememberedVolume accepts and the level Load falls back on.
constexpr int kFullVolume = 0xFFFF;

// The whole text must be one decimal int. "+12" gives 12 and "-12" gives -12, while "", "+",
// "12a", " 12" and a number too large for an int give none.
std::optional<int> ParseWhole(std::string_view text)
{
    // std::from_chars takes a leading minus but no plus, so the plus is dropped here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing characters: from_chars reads "12a" as 12 without an error and
    // stops at the "a".
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "http://host/..." or "https://host/...": a scheme the client fetches, a host, and a path.
bool IsServerUrl(std::string_view url)
{
    for (std::string_view scheme : {"http://", "https://"}) {
        if (!url.starts_with(scheme))
            continue;
        const std::string_view rest = url.substr(scheme.size());
        const std::size_t slash = rest.find('/');
        return slash != std::string_view::npos && slash > 0
            && rest.substr(0, slash).find_first_of(" @?#") == std::string_view::npos;
    }
    return false;
}

// A default that Load showed and the user left alone stays out of the profile, since it equals
// `before`.
void WriteIfChanged(platform::Profile& profile, std::string_view section, std::string_view key,
    const std::string& value, const std::string& before)
{
    if (value != before)
        profile.WriteString(section, key, value);
}

} // namespace

SettingsValues SettingsValues::Load(platform::Profile& profile, const std::vector<std::string>& drives)
{
    SettingsValues values;
    // What the client sends for what the profile leaves empty.
    const cdaudio::CddbSettings cddb = cdaudio::ResolveCddbSettings(cdaudio::ReadCddbProfile(profile));
    values.serverUrl = cddb.serverUrl;
    values.helloUser = cddb.helloUser;
    values.helloHost = cddb.helloHost;
    values.protoLevel = std::to_string(cddb.protoLevel);

    const cdaudio::MusicBrainzSettings musicBrainz = cdaudio::ReadMusicBrainzSettings(profile, {});
    values.musicBrainz = musicBrainz.enabled;
    values.musicBrainzUrl = musicBrainz.serverUrl;
    values.musicBrainzContact = musicBrainz.contact;

    const rip::RipSettings ripSettings = rip::ReadRipSettings(profile);
    // The stored text goes through the enum and back, so the field holds a name that
    // ImportFormatProfileValue gives, not the raw text.
    values.format = ImportFormatProfileValue(ImportFormatFromProfile(profile.GetString(
        shell::kImportSection, kImportFormatKey, ImportFormatProfileValue(ImportFormat::Wav))));
    values.destination = profile.GetString(shell::kImportSection, shell::kImportFolderKey, "");
    values.readOffset = std::to_string(ripSettings.readOffset);
    for (const std::string& drive : drives) {
        // The empty text means that the drive has no own offset, which is not the same as an own
        // offset of 0.
        const auto own = rip::ReadDriveOffset(profile, drive);
        values.driveOffsets.push_back({drive, own ? rip::OffsetText(*own) : std::string()});
    }
    values.mode = rip::ModeName(ripSettings.mode);
    values.accurateRip = !ripSettings.accurateRipUrl.empty();
    values.importDeEmphasis = ripSettings.deEmphasis;

    values.audioOutput = profile.GetString(shell::kPlayerSection, kAudioOutputKey, "default");
    // GetString's default covers a missing key; this covers a key written empty.
    if (values.audioOutput.empty())
        values.audioOutput = "default";
    values.volume = RememberedVolume(profile).value_or(kFullVolume);
    values.playbackDeEmphasis = PlaybackDeEmphasis(profile);
    return values;
}

// Checks run in a fixed order and stop at the first failure, so the user sees one message at a
// time.
std::string SettingsValues::Check() const
{
    if (!IsServerUrl(serverUrl))
        return "CDDB サーバーのアドレスは http://ホスト名/… または https://ホスト名/… "
               "の形で入力してください。";
    // The database's address may end at its host.
    if (!IsServerUrl(musicBrainzUrl + "/"))
        return "MusicBrainz サーバーのアドレスは http://ホスト名 または https://ホスト名 "
               "の形で入力してください。";
    const auto level = ParseWhole(protoLevel);
    // The message spells out the range, so a change of kMaxProtoLevel needs a change of the text
    // too.
    if (!level || *level < 1 || *level > cdaudio::kMaxProtoLevel)
        return "CDDB のプロトコル レベルは 1 から 6 までの整数で入力してください。";
    const auto inRange = [](const std::string& text) {
        const auto offset = ParseWhole(text);
        return offset && *offset >= -kOffsetLimit && *offset <= kOffsetLimit;
    };
    // The numbers in this text repeat kOffsetLimit and have to change with it.
    constexpr std::string_view kOffsetRange
        = "読み取りオフセットは -5000 から +5000 までのサンプル数で入力してください。";
    if (!inRange(readOffset))
        return std::string(kOffsetRange);
    for (const DriveOffset& own : driveOffsets) {
        // An empty own offset is allowed and makes Save remove the drive's key. The common offset
        // above may not be empty.
        if (!own.offset.empty() && !inRange(own.offset))
            return own.drive + " の" + std::string(kOffsetRange);
    }
    return {};
}

// Both this object and `before` must hold a protoLevel and a readOffset that ParseWhole accepts.
// Load gives such texts, and Check confirms them for edited fields.
void SettingsValues::Save(platform::Profile& profile, const SettingsValues& before) const
{
    WriteIfChanged(profile, "FreeDB", "ServerUrl", serverUrl, before.serverUrl);
    WriteIfChanged(profile, "FreeDB", "HelloUser", helloUser, before.helloUser);
    WriteIfChanged(profile, "FreeDB", "HelloHost", helloHost, before.helloHost);
    // Compared as numbers, so that "+6" typed over "6" writes nothing.
    if (*ParseWhole(protoLevel) != *ParseWhole(before.protoLevel))
        profile.WriteInt("FreeDB", "ProtoLevel", *ParseWhole(protoLevel));
    if (musicBrainz != before.musicBrainz)
        profile.WriteString("MusicBrainz", "Enabled", musicBrainz ? "true" : "false");
    WriteIfChanged(profile, "MusicBrainz", "ServerUrl", musicBrainzUrl, before.musicBrainzUrl);
    WriteIfChanged(profile, "MusicBrainz", "Contact", musicBrainzContact, before.musicBrainzContact);
    WriteIfChanged(profile, shell::kImportSection, kImportFormatKey, format, before.format);
    WriteIfChanged(profile, shell::kImportSection, shell::kImportFolderKey, destination, before.destination);
    if (*ParseWhole(readOffset) != *ParseWhole(before.readOffset))
        profile.WriteInt(shell::kImportSection, "ReadOffset", *ParseWhole(readOffset));
    // Entries are paired by position, so both lists must name the same drives in the same order,
    // as copies of one Load do. Drives beyond the shorter list are left alone.
    for (std::size_t i = 0; i < driveOffsets.size() && i < before.driveOffsets.size(); ++i) {
        const DriveOffset& own = driveOffsets[i];
        if (own == before.driveOffsets[i])
            continue;
        // Without its key the drive uses the common read offset again; writing 0 would instead
        // give it an own offset of 0.
        if (own.offset.empty())
            profile.RemoveValue(shell::kImportSection, rip::DriveOffsetKey(own.drive));
        else
            rip::SaveReadOffset(profile, own.drive, *ParseWhole(own.offset));
    }
    WriteIfChanged(profile, shell::kImportSection, "Mode", mode, before.mode);
    if (accurateRip != before.accurateRip) {
        // Off is the server written empty; on is the default server again.
        if (accurateRip)
            profile.RemoveValue("AccurateRip", "ServerUrl");
        else
            profile.WriteString("AccurateRip", "ServerUrl", "");
    }
    if (importDeEmphasis != before.importDeEmphasis)
        profile.WriteString(
            shell::kImportSection, rip::kImportDeEmphasisKey, importDeEmphasis ? "true" : "false");
    if (playbackDeEmphasis != before.playbackDeEmphasis)
        profile.WriteString(shell::kPlayerSection, kDeEmphasisKey, playbackDeEmphasis ? "true" : "false");
    WriteIfChanged(profile, shell::kPlayerSection, kAudioOutputKey, audioOutput, before.audioOutput);
    if (volume != before.volume)
        profile.WriteInt(shell::kPlayerSection, shell::kVolumeKey, volume);
}

// A missing or empty value means on, without a message. "False" is lowered to "false" and turns it
// off, while "no" is named on stderr and leaves it on.
bool PlaybackDeEmphasis(platform::Profile& profile)
{
    std::string text = profile.GetString(shell::kPlayerSection, kDeEmphasisKey, "");
    // Only ASCII letters are lowered, so the locale has no influence.
    for (char& c : text)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (text == "false" || text == "0")
        return false;
    if (!text.empty() && text != "true" && text != "1")
        std::fprintf(stderr,
            "tolvane: settings: [Player] DeEmphasis \"%s\" is neither true nor false; de-emphasising\n",
            platform::ForTerminal(text).c_str());
    return true;
}

std::optional<int> RememberedVolume(platform::Profile& profile)
{
    // Read as text, so that a value that is no number can be named.
    const std::string text = profile.GetString(shell::kPlayerSection, shell::kVolumeKey, "");
    if (text.empty())
        return std::nullopt;
    // "65535" is accepted; "65536", "-1" and "50%" are named on stderr and give none, which Load
    // turns into the full volume.
    const auto volume = ParseWhole(text);
    if (volume && *volume >= 0 && *volume <= kFullVolume)
        return volume;
    std::fprintf(stderr,
        "tolvane: settings: [Player] Volume \"%s\" is not a level from 0 to %d; using the full volume\n",
        platform::ForTerminal(text).c_str(), kFullVolume);
    return std::nullopt;
}

// "hw:0" gives "alsa:hw:0"; "" and "default" give plain "alsa", with no device named.
std::string WaveOutputOf(const std::string& audioOutput)
{
    return audioOutput.empty() || audioOutput == "default" ? "alsa" : "alsa:" + audioOutput;
}
