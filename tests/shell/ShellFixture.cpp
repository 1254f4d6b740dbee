/*
 * Runs the whole application inside a test, with scripted dialogs, a profile in memory and a fake
 * wave device. Start hands the fakes to the application and keeps plain pointers to them, through
 * which a test queues answers and reads what was recorded. Frame, View and the helpers built on
 * them need a successful Start first. Work that finishes later arrives as events, so the helpers
 * pump the queue before they return, and a test can check the state straight away.
 */
#include "tests/shell/ShellFixture.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>

#include "shell/MainFrame.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"

namespace shelltest {

std::optional<std::vector<std::string>> FakeDialogs::GetOpenFileNames(
    const platform::OpenFileRequest& request)
{
    openRequests.push_back(request);
    if (openAnswers.empty())
        return std::nullopt;
    // Answers are used up in the order they were queued. A queued nullopt cancels this one dialog
    // and leaves the later answers in place.
    auto answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

int FakeDialogs::MessageBox(std::string_view text, std::string_view caption, std::uint32_t)
{
    messages.emplace_back(text);
    captions.emplace_back(caption);
    return platform::IDOK;
}

bool FakeDialogs::MessageBoxWithAction(
    std::string_view text, std::string_view caption, std::uint32_t flags, std::string_view action)
{
    // Goes through MessageBox, so the box also appears in `messages` and `captions`. A test that
    // counts messages counts these as well.
    MessageBox(text, caption, flags);
    actions.emplace_back(action);
    actionTexts.emplace_back(text);
    if (actionAnswers.empty())
        return false;
    const bool pressed = actionAnswers.front();
    actionAnswers.pop_front();
    return pressed;
}

bool FakeDialogs::PrintBlankPage(std::string_view)
{
    ++prints;
    return true;
}

std::optional<std::size_t> FakeDialogs::ChooseItem(
    std::string_view caption, const std::vector<std::string>& items)
{
    choiceCaptions.emplace_back(caption);
    choiceItems.push_back(items);
    if (choiceAnswers.empty())
        return std::nullopt;
    const auto answer = choiceAnswers.front();
    choiceAnswers.pop_front();
    return answer;
}

ShellTest::ShellTest()
{
    // No test reaches the internet: the music database is off unless a test serves one.
    m_initialProfile["MusicBrainz/Enabled"] = "false";
}

ShellTest::~ShellTest()
{
    // Destroyed here and not with the members, so that the events its end leaves behind are
    // handled before the loop below runs.
    m_app.reset();
    Pump();
    // The view ends the event loop when it goes; with no loop running, Qt keeps that request and
    // ends the next modal loop at once. A loop of our own takes it up.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

bool ShellTest::Start(const std::vector<std::string>& args)
{
    auto dialogs = std::make_unique<FakeDialogs>();
    auto profile = std::make_unique<MemoryProfile>();
    profile->values = m_initialProfile;
    // Taken before the moves below empty the unique_ptrs. They stay valid until m_app is reset.
    m_dialogs = dialogs.get();
    m_profile = profile.get();
    m_app = std::make_unique<CTolvaneApp>(
        std::move(dialogs), std::move(profile), m_profileDir.File("playlist.m3u8"));
    const CCommandLineInfo info = CCommandLineInfo::Parse(args);
    const bool started = m_app->InitInstance(info);
    Pump();
    // Only after a successful start, because the wait asks the main frame's view.
    if (started)
        WaitForRowInfo();
    return started;
}

bool ShellTest::Restart(const std::vector<std::string>& args)
{
    m_app->ExitInstance();
    // Copied after ExitInstance, so that what it saves is included, and before the reset, which
    // destroys the profile.
    m_initialProfile = m_profile->values;
    m_app.reset();
    Pump();
    return Start(args);
}

CMainFrame& ShellTest::Frame() const
{
    return *m_app->GetMainFrame();
}

CTolvaneView& ShellTest::View() const
{
    return *Frame().GetActiveView();
}

void ShellTest::Pump()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

std::string ShellTest::MakeWav(const std::string& name, std::uint32_t frames)
{
    const std::string path = m_dir.File(name);
    EXPECT_TRUE(test::WriteWavFile(path, m_layout, SamplesOf(frames)));
    return path;
}

std::vector<std::uint8_t> ShellTest::SamplesOf(std::uint32_t frames) const
{
    return test::PatternSamples(m_layout, frames);
}

void ShellTest::OpenFiles(const std::vector<std::string>& paths)
{
    // Queued first, because the command asks for the files while it is being triggered.
    m_dialogs->openAnswers.emplace_back(paths);
    Frame().CommandAction(shell::ID_FILE_OPEN)->trigger();
    Pump();
    WaitForRowInfo();
}

bool ShellTest::WaitForRowInfo()
{
    // The deadline only keeps a broken reader from hanging the suite.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (View().PendingRowInfo() > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the rows' files were not read";
            return false;
        }
        // At most 5 ms at a time, so the deadline above is checked often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    Pump();
    return true;
}

bool ShellTest::CompleteBuffer()
{
    test::FakeWaveDevice* device = m_output.Device();
    // With no device there is nothing to complete, and the result is false.
    const bool completed = device && device->Complete();
    Pump();
    return completed;
}

void ShellTest::PlayUntilStateChanges(std::size_t limit)
{
    // Ends early when no buffer can be completed, since the state could then not change through
    // playing.
    for (std::size_t i = 0; i < limit && Frame().GetPlayerState() == PlayerState::Playing; ++i) {
        if (!CompleteBuffer())
            break;
    }
}

} // namespace shelltest
