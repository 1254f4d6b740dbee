#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Profile.h"
#include "shell/CommandLineInfo.h"
#include "shell/PlayerState.h"
#include "tests/support/FakeWaveOut.h"
#include "tests/support/MemoryProfile.h"
#include "tests/support/WavWriter.h"

class CMainFrame;
class CTolvaneApp;
class CTolvaneView;

namespace shelltest {

// Dialogs answered by the test: each file dialog and each choice takes the next queued answer
// (cancelled when none is queued); message boxes, choices and print requests are recorded.
class FakeDialogs final : public platform::Dialogs {
public:
    std::optional<std::vector<std::string>> GetOpenFileNames(
        const platform::OpenFileRequest& request) override;
    int MessageBox(std::string_view text, std::string_view caption, std::uint32_t flags) override;
    // Recorded as a message box; pressed when the next queued answer says so (none: closed).
    bool MessageBoxWithAction(std::string_view text, std::string_view caption, std::uint32_t flags,
        std::string_view action) override;
    bool PrintBlankPage(std::string_view documentName) override;
    // Takes the next queued answer; cancelled when none is queued.
    std::optional<std::size_t> ChooseItem(
        std::string_view caption, const std::vector<std::string>& items) override;

    std::deque<std::optional<std::vector<std::string>>> openAnswers;
    std::deque<std::optional<std::size_t>> choiceAnswers;
    std::deque<bool> actionAnswers;
    std::vector<std::string> actions; // the action button of every box that had one
    std::vector<std::string> actionTexts; // the text of those boxes, in the same order
    std::vector<std::string> choiceCaptions;
    std::vector<std::vector<std::string>> choiceItems;
    std::vector<platform::OpenFileRequest> openRequests;
    std::vector<std::string> messages;
    std::vector<std::string> captions; // of the message boxes, in the same order
    int prints = 0;
};

// A profile kept in memory, keyed "section/key".
using test::MemoryProfile;

// The whole application on the offscreen platform, playing into the fake wave device, which the
// test drives buffer by buffer.
class ShellTest : public ::testing::Test {
protected:
    ShellTest();
    ~ShellTest() override;

    // Makes the application and runs its start-up with `args` (without the program name).
    bool Start(const std::vector<std::string>& args = {});
    // Ends the run as the program does (the playlist is kept) and starts the next one.
    bool Restart(const std::vector<std::string>& args = {});
    CMainFrame& Frame() const;
    CTolvaneView& View() const;
    // Handles every event queued for the GUI thread (the frame's posted messages among them).
    static void Pump();

    // A 16-bit stereo 44.1 kHz WAV file of `frames` frames of the pattern samples; its path.
    std::string MakeWav(const std::string& name, std::uint32_t frames);
    std::vector<std::uint8_t> SamplesOf(std::uint32_t frames) const;
    // File > Open answered with `paths`, and the rows' files read.
    void OpenFiles(const std::vector<std::string>& paths);
    // Handles events until every row's length (and title tag) has been read off the GUI thread.
    bool WaitForRowInfo();

    // Completes one buffer on the fake device and handles what the engine posted.
    bool CompleteBuffer();
    // Completes buffers until the state leaves Playing or `limit` buffers were completed.
    void PlayUntilStateChanges(std::size_t limit = 200);

    test::ScopedFakeWaveOut m_output;
    test::TempDir m_dir;
    test::TempDir m_profileDir; // where the run keeps its playlist
    test::WavLayout m_layout;
    FakeDialogs* m_dialogs = nullptr; // owned by the application
    MemoryProfile* m_profile = nullptr; // owned by the application
    std::unique_ptr<CTolvaneApp> m_app;
    std::map<std::string, std::string> m_initialProfile;
};

} // namespace shelltest
