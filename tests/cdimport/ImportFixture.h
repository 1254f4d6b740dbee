#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/FolderPicker.h"
#include "tests/cdimport/FaultyDevice.h"
#include "tests/shell/ShellFixture.h"
#include "tools/cddbserver/CddbServer.h"
#include "tools/discmaker/DiscMaker.h"

namespace importtest {

// A folder picker that answers every Browse with the next queued choice (cancelled when none is
// queued) and counts how often it was asked.
class FakeFolderPicker final : public platform::FolderPicker {
public:
    platform::FolderChoice Browse(const platform::FolderBrowseRequest& request) override;
    void SetSelection(const std::string& path) override { m_selection = path; }
    void SetStatusText(const std::string&) override { }
    void Beep() override { }

    std::vector<platform::FolderChoice> answers;
    std::vector<std::string> titles; // the title of every Browse, in order
    // Called at every Browse, on the GUI thread while the job waits: where a test may change
    // what the job uses next (the player's drive).
    std::function<void()> onBrowse;
    std::vector<std::string> offered; // the folder each Browse selected when it opened, or ""

private:
    std::string m_selection;
};

struct Row {
    std::string text;
    std::string fileName;
    std::string path;
    bool operator==(const Row&) const = default;
    friend void PrintTo(const Row& row, std::ostream* out)
    {
        *out << "{\"" << row.text << "\", \"" << row.fileName << "\", \"" << row.path << "\"}";
    }
};

// The whole application on the offscreen platform with a generated disc image as drive D:, a test
// CDDB server on 127.0.0.1 as its FreeDB server and a scripted folder picker.
class ImportTest : public shelltest::ShellTest {
protected:
    ImportTest();
    ~ImportTest() override;

    // Writes the disc into the test folder and makes it the next drive letter (D: first).
    void AttachDisc(const discmaker::DiscSpec& disc, const std::string& name = "disc");
    // A database entry for the disc in `category`: dtitle "performer / title", one title per track.
    // The disc's audio range is its first ttitles.size() tracks.
    void AddEntry(const discmaker::DiscSpec& disc, const std::string& dtitle,
        const std::vector<std::string>& ttitles, const std::string& category = "rock");
    // Starts the application with the test server as FreeDB server and the fake picker; `more`
    // arguments follow.
    void StartApp(const std::vector<std::string>& more = {});
    // A folder inside the test folder, made.
    std::string MakeFolder(const std::string& name);

    // The import command; returns once the job it may start has ended (false when it did not end
    // in time).
    bool RunImport();
    bool WaitForJob();
    // Puts a device that fails chosen reads in front of the player's drive; it stays the player's.
    FaultyDevice& InstallFaultyDevice();

    std::vector<Row> Rows() const;
    std::string WindowTitle() const;
    // Names in a folder, sorted.
    static std::vector<std::string> FolderNames(const std::string& folder);
    // The WAV files in a folder, sorted.
    static std::vector<std::string> WavNames(const std::string& folder);
    // How many CDDB commands the test server was sent.
    std::size_t CddbRequests() const;
    // The sample bytes of a 44-byte-header WAV file as the writer makes it (empty when it is not
    // one).
    static std::vector<std::uint8_t> WavSamples(const std::string& path);
    // The text of import.log in the folder, empty when there is none.
    static std::string LogText(const std::string& folder);
    // The track lines of that log.
    static std::vector<std::string> LogTrackLines(const std::string& folder);
    // What the status line shows.
    std::string StatusText() const;

    std::filesystem::path m_database;
    // The checksum database files the test server serves; the profile points the import at them.
    std::filesystem::path m_accurateRip;
    cddbserver::CddbServer m_server;
    FakeFolderPicker* m_picker = nullptr; // owned by the frame's import window
};

// Discs of short tracks: n tracks of `seconds` each.
discmaker::DiscSpec ShortDisc(int tracks, double seconds = 0.2);

// The log's line for track n of the disc; status "ok" gets the CRC-32 and the checksums of the
// track's samples, read securely at offset 0, and "ar absent" (the fixture's database is empty)
// unless told otherwise.
std::string LogLine(const discmaker::DiscSpec& disc, int n, const std::string& status,
    const std::string& file, const std::string& ar = "absent");
// The same for a data track.
std::string DataLogLine(const discmaker::DiscSpec& disc, int n);
// The music database's id of a disc of audio tracks only.
std::string MusicBrainzIdOf(const discmaker::DiscSpec& disc);
// The first logical sector of track n.
std::uint32_t TrackLba(const discmaker::DiscSpec& disc, int n);

} // namespace importtest
