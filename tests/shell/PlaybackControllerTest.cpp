// The playback controller alone: a scripted player, rows and frame instead of the window and the
// engine, so that each rule is seen in the calls it makes.
#include "shell/PlaybackController.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell/CommandIds.h"
#include "shell/PlaybackFrame.h"
#include "shell/PlaybackPlayer.h"
#include "shell/PlaylistRows.h"

namespace {

using shell::CommandRefusal;
using shell::PlaybackController;

// A player that opens every path but those in `unreadable` and plays every one but those in
// `refused`; a path queues behind one of the same first letter (its "format") only.
class ScriptedPlayer final : public shell::PlaybackPlayer {
public:
    // A failed open leaves no file open, even if one was open before. A successful one starts at 0
    // without output, so a position that survives a command shows that nothing was opened again.
    bool Open(const std::string& path, SourceRange) override
    {
        open = unreadable.count(path) ? std::string() : path;
        position = 0;
        output = false;
        return !open.empty();
    }
    void CloseFile() override { open.clear(); }
    bool IsOpen() const override { return !open.empty(); }
    // A refused start counts too: both counters go up before the outcome is known. Tests compare
    // `starts` to prove that no start was tried, and hand `playNumber` to SourceEnded as the mark
    // of the current start.
    bool Start() override
    {
        ++starts;
        ++playNumber;
        output = !open.empty() && !refused.count(open);
        return output;
    }
    // Gives an error only while there is no output and `noDevice` is set. With `noDevice` false a
    // path in `refused` still fails to start, but the controller gets no output error to report.
    std::optional<platform::WaveOutOpenError> OutputError() const override
    {
        if (output || !noDevice)
            return std::nullopt;
        return platform::WaveOutOpenError {"fake", {}, "open", "No such device"};
    }
    void Stop() override { output = false; }
    // Counts the call and leaves `output` true: a paused player still has its output, and the same
    // call pauses and resumes it.
    void TogglePause() override { ++toggles; }
    bool HasOutput() const override { return output; }
    void SeekMs(std::uint32_t ms) override { position = ms; }
    std::uint32_t PositionMs() const override { return position; }
    std::uint32_t LengthMs() const override { return length; }
    // A refusal also drops what was queued before. With a1 open, a2 is queued and returns true; b3
    // leaves `queued` empty and returns false.
    bool QueueNext(const std::string& path, SourceRange) override
    {
        queued = !open.empty() && path[0] == open[0] ? path : std::string();
        return !queued.empty();
    }
    void ClearQueued() override { queued.clear(); }
    std::uint32_t PlayNumber() const override { return playNumber; }
    bool TakePartlyPlayed(bool) override { return false; }

    // These paths fail in Open; those in `refused` open and then fail in Start. The two sets let a
    // test pick the step at which a row drops out.
    std::set<std::string> unreadable;
    std::set<std::string> refused;
    bool noDevice = false; // a refusal is the output's: it tells why
    std::string open;
    std::string queued;
    bool output = false;
    std::uint32_t position = 0;
    std::uint32_t length = 60000;
    std::uint32_t playNumber = 0;
    int starts = 0;
    int toggles = 0;
};

// A playlist that is a list of paths. What the controller highlights is kept apart from what the
// user selected, so a test can set one and check the other.
class ScriptedRows final : public shell::PlaylistRows {
public:
    int Count() const override { return static_cast<int>(paths.size()); }
    // A row outside the list, -1 included, gives an empty path instead of reading past the vector.
    std::string Path(int row) const override
    {
        return row >= 0 && row < Count() ? paths[static_cast<std::size_t>(row)] : std::string();
    }
    SourceRange Range(int) const override { return {}; }
    // The prefix makes a name differ from its path, so a test sees which of the two the controller
    // handed to the frame.
    std::string Name(int row) const override { return "name of " + Path(row); }
    int Selected() const override { return selected; }
    void Highlight(int row) override { highlighted = row; }
    void Clear() override { paths.clear(); }
    void Append(const std::string&, const std::string&, const std::string& path) override
    {
        paths.push_back(path);
    }
    void Rename(int, const std::string&, const std::string&) override { }

    std::vector<std::string> paths;
    int selected = -1;
    int highlighted = -1;
};

// Records what the controller tells the window. `unplayable` and the counters add up over several
// commands; a test that wants one command's share clears them or works with totals.
class ScriptedFrame final : public shell::PlaybackFrame {
public:
    void StateChanged(PlayerState state) override { shown = state; }
    void ShowUnplayable(const std::string& name) override { unplayable.push_back(name); }
    void ShowOutputFailure(const platform::WaveOutOpenError&) override { ++outputFailures; }
    void ShowPartlyPlayed(const std::string&) override { }
    void ShowPlayPosition(std::uint32_t positionMs, std::uint32_t) override { positionShown = positionMs; }
    void RedrawSpectrum() override { }
    void StopImport() override { ++importStops; }

    PlayerState shown = PlayerState::Stopped;
    std::vector<std::string> unplayable;
    std::uint32_t positionShown = 0;
    int importStops = 0;
    int outputFailures = 0;
};

class PlaybackControllerTest : public ::testing::Test {
protected:
    // The rows are in place before row 0 is selected, so the selection already refers to the new
    // list.
    void SetRows(std::vector<std::string> paths)
    {
        rows.paths = std::move(paths);
        controller.SelectItem(0);
    }

    ScriptedPlayer player;
    ScriptedRows rows;
    ScriptedFrame frame;
    // Declared last, so that the player, rows and frame exist before the controller is given them
    // and are destroyed after it.
    PlaybackController controller {player, rows, frame};
};

TEST_F(PlaybackControllerTest, PlaySkipsRowsThatCannotPlayAndStopsOnRowZeroWhenNoneCan)
{
    struct Case {
        const char* what;
        std::set<std::string> unreadable;
        std::set<std::string> refused;
        int playing; // -1: none plays
        std::vector<std::string> named;
    };
    // In the third case a1 and b2 open but fail to start, so row 2 plays. In the last, a1 and b2
    // fail to open and a3 fails to start: three names, and no row plays.
    const Case cases[] = {
        {"all play", {}, {}, 0, {}},
        {"the first cannot be opened", {"a1"}, {}, 1, {"name of a1"}},
        {"the output refuses the first two", {}, {"a1", "b2"}, 2, {"name of a1", "name of b2"}},
        {"none plays", {"a1", "b2"}, {"a3"}, -1, {"name of a1", "name of b2", "name of a3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning resets the values in the same object that the controller was given; a separate
        // new player would not reach it.
        player = ScriptedPlayer {};
        player.unreadable = c.unreadable;
        player.refused = c.refused;
        // The frame outlives each case, so names left from the case before would spoil the
        // comparison.
        frame.unplayable.clear();
        SetRows({"a1", "b2", "a3"});
        // The case before may have left the controller Playing, and in that state Play is refused
        // with NotNow.
        controller.StopPlayback();

        // The result says whether the command was allowed, not whether a row played: it is None in
        // the last case as well.
        EXPECT_EQ(controller.Carry(shell::ID_PLAY), CommandRefusal::None);
        EXPECT_EQ(frame.unplayable, c.named);
        if (c.playing < 0) {
            EXPECT_EQ(controller.State(), PlayerState::Stopped);
            EXPECT_EQ(controller.CurrentRow(), 0);
            EXPECT_EQ(rows.highlighted, 0);
            EXPECT_FALSE(player.output);
        } else {
            EXPECT_EQ(controller.State(), PlayerState::Playing);
            EXPECT_EQ(frame.shown, PlayerState::Playing);
            EXPECT_EQ(controller.CurrentRow(), c.playing);
            EXPECT_EQ(rows.highlighted, c.playing);
            EXPECT_EQ(player.open, rows.paths[static_cast<std::size_t>(c.playing)]);
        }
    }
}

// Without a sound device every row tried is named, and the failure to open the output is told
// once: not again by the next Play, but again once the output had worked in between.
TEST_F(PlaybackControllerTest, AnOutputThatCannotOpenIsToldOnceUntilItWorksAgain)
{
    SetRows({"a1", "b2", "a3"});
    player.noDevice = true;
    player.refused = {"a1", "b2", "a3"};
    controller.Play();
    EXPECT_EQ(frame.unplayable, (std::vector<std::string> {"name of a1", "name of b2", "name of a3"}));
    EXPECT_EQ(frame.outputFailures, 1);
    controller.Play();
    // Three rows named by each of the two Plays: 3 + 3 = 6, while the output failure stays at one.
    EXPECT_EQ(frame.unplayable.size(), 6u);
    EXPECT_EQ(frame.outputFailures, 1) << "not one box per row, nor per Play";

    // A format the output refuses is no missing device: nothing to tell beyond the row.
    player.noDevice = false;
    controller.Play();
    EXPECT_EQ(frame.outputFailures, 1);

    // This Play succeeds, and that is what lets the next failure be told again. The Stop after it
    // is needed because the controller is Playing.
    player.refused.clear();
    controller.Play();
    EXPECT_EQ(controller.State(), PlayerState::Playing);
    controller.Stop();
    player.noDevice = true;
    player.refused = {"a1", "b2", "a3"};
    controller.Play();
    EXPECT_EQ(frame.outputFailures, 2);
}

// Play is allowed on an empty list and simply has no row to try, so the player is not asked to
// start.
TEST_F(PlaybackControllerTest, AnEmptyListPlaysNothing)
{
    EXPECT_EQ(controller.Carry(shell::ID_PLAY), CommandRefusal::None);
    EXPECT_EQ(controller.State(), PlayerState::Stopped);
    EXPECT_EQ(player.starts, 0);
}

TEST_F(PlaybackControllerTest, TheEndOfARowAdvancesQueuesTheNextAndStopsAfterTheLast)
{
    SetRows({"a1", "a2", "b3"});
    controller.Play();
    // a2 is of a1's kind: it follows without a gap.
    EXPECT_EQ(player.queued, "a2");

    // A notice of an earlier Start changes nothing.
    controller.SourceEnded(true, player.playNumber - 1);
    // With the notice taken as current, the highlight would have moved on to row 1.
    EXPECT_EQ(controller.CurrentRow(), 0);

    // The queued row is heard: the highlight follows it; b3 cannot follow a2 without a gap.
    controller.SourceEnded(true, player.playNumber);
    EXPECT_EQ(controller.CurrentRow(), 1);
    EXPECT_EQ(rows.highlighted, 1);
    // The scripted player does not change `open` by itself when a queued row takes over. b3 is
    // refused either way, since a1 and a2 both begin with a.
    EXPECT_EQ(player.queued, "");

    // a2 ends: b3 starts afresh, and nothing is queued behind the last row.
    controller.SourceEnded(false, player.playNumber);
    EXPECT_EQ(controller.CurrentRow(), 2);
    EXPECT_EQ(player.open, "b3");
    EXPECT_EQ(controller.State(), PlayerState::Playing);
    EXPECT_EQ(player.queued, "");

    // The last row ends: row 0 is current and open, Stopped, no loop.
    const int starts = player.starts;
    controller.SourceEnded(false, player.playNumber);
    EXPECT_EQ(controller.State(), PlayerState::Stopped);
    EXPECT_EQ(controller.CurrentRow(), 0);
    EXPECT_EQ(player.open, "a1");
    EXPECT_EQ(player.starts, starts);
}

TEST_F(PlaybackControllerTest, AnEndThatArrivesAfterPauseOrStopIsDropped)
{
    for (const shell::CommandId command : {shell::ID_PAUSE, shell::ID_STOP}) {
        SetRows({"a1", "b2"});
        controller.Play();
        ASSERT_EQ(controller.Carry(command), CommandRefusal::None);
        // Row and state are read after the command, so the comparison shows what the notice alone
        // does.
        const int row = controller.CurrentRow();
        const PlayerState state = controller.State();
        // The number is that of the current start, so the notice cannot be dropped for being old;
        // the state has to be the reason. If it were followed, b2 on row 1 would start.
        controller.SourceEnded(false, player.playNumber);
        EXPECT_EQ(controller.CurrentRow(), row) << command;
        EXPECT_EQ(controller.State(), state) << command;
        // Ends the pause of the first round, so that the second begins from Stopped.
        controller.StopPlayback();
    }
}

TEST_F(PlaybackControllerTest, CommandsAreRefusedAsTheMenuHasThemDisabled)
{
    SetRows({"a1", "a2"});
    struct Case {
        PlayerState state;
        shell::CommandId command;
        CommandRefusal refusal;
    };
    // Importing gives a reason of its own, while the other rows are refused with NotNow because
    // the command does not fit the state.
    const Case cases[] = {
        {PlayerState::Stopped, shell::ID_PAUSE, CommandRefusal::NotNow},
        {PlayerState::Stopped, shell::ID_STOP, CommandRefusal::NotNow},
        {PlayerState::Stopped, shell::ID_SEEK_FORWARD, CommandRefusal::NotNow},
        {PlayerState::Playing, shell::ID_PLAY, CommandRefusal::NotNow},
        {PlayerState::Paused, shell::ID_PAUSE, CommandRefusal::NotNow},
        {PlayerState::Importing, shell::ID_PLAY, CommandRefusal::Importing},
        {PlayerState::Importing, shell::ID_PAUSE, CommandRefusal::Importing},
        {PlayerState::Importing, shell::ID_NEXT_ITEM, CommandRefusal::Importing},
        {PlayerState::Importing, shell::ID_PREV_ITEM, CommandRefusal::Importing},
        {PlayerState::Importing, shell::ID_SEEK_BACK, CommandRefusal::Importing},
        {PlayerState::Importing, shell::ID_PLAY_SELECTED, CommandRefusal::Importing},
    };
    for (const Case& c : cases) {
        // The state is set directly, without playing anything, so each case is independent of how
        // the state would be reached.
        controller.SetState(c.state);
        // A refused command must leave the player alone as well as the state, so both the starts
        // and the open file are compared.
        const int starts = player.starts;
        const std::string open = player.open;
        EXPECT_EQ(controller.Carry(c.command), c.refusal) << static_cast<int>(c.state) << " " << c.command;
        EXPECT_EQ(controller.State(), c.state) << c.command;
        EXPECT_EQ(player.starts, starts) << c.command;
        EXPECT_EQ(player.open, open) << c.command;
    }
    controller.SetState(PlayerState::Importing);
    // SeekCommand and PlayPause are called without going through Carry, so their refusals are
    // checked separately.
    EXPECT_EQ(controller.SeekCommand(1000), CommandRefusal::Importing);
    EXPECT_EQ(controller.PlayPause(), CommandRefusal::Importing);
    // 停止 is the one command of an import: it asks the job to stop, and the job ends the state.
    EXPECT_EQ(controller.Carry(shell::ID_STOP), CommandRefusal::None);
    EXPECT_EQ(frame.importStops, 1);
    EXPECT_EQ(controller.State(), PlayerState::Importing);
}

TEST_F(PlaybackControllerTest, PlayPausePausesPlaysOnAndStopRewinds)
{
    SetRows({"a1", "a2"});
    EXPECT_EQ(controller.PlayPause(), CommandRefusal::None);
    EXPECT_EQ(controller.State(), PlayerState::Playing);
    // The scripted position does not run by itself; 7000 stands for time played.
    player.position = 7000;
    EXPECT_EQ(controller.PlayPause(), CommandRefusal::None);
    EXPECT_EQ(controller.State(), PlayerState::Paused);
    EXPECT_EQ(player.toggles, 1);
    // The halted output goes on where it stopped: no new start.
    const int starts = player.starts;
    EXPECT_EQ(controller.PlayPause(), CommandRefusal::None);
    EXPECT_EQ(controller.State(), PlayerState::Playing);
    EXPECT_EQ(player.toggles, 2);
    EXPECT_EQ(player.starts, starts);
    // Still 7000: opening the file again would have set the position to 0.
    EXPECT_EQ(controller.PositionMs(), 7000u);

    EXPECT_EQ(controller.Carry(shell::ID_STOP), CommandRefusal::None);
    EXPECT_EQ(controller.State(), PlayerState::Stopped);
    EXPECT_EQ(player.open, "a1");
    // Stop keeps a1 open but goes back to its beginning, unlike the pause above.
    EXPECT_EQ(controller.PositionMs(), 0u);
}

TEST_F(PlaybackControllerTest, SeeksStayWithinTheItemAndAPauseStaysAPause)
{
    SetRows({"a1"});
    controller.Play();
    // Set after Play, so the controller has to ask for the length at the time of the seek.
    player.length = 12000;
    struct Case {
        std::uint32_t from;
        shell::CommandId command;
        std::uint32_t to;
    };
    // One step is 5000 ms: 7000 goes back to 2000 and 3000 forward to 8000. From 3000 back the
    // result is held at 0, where plain unsigned subtraction would wrap round to a huge value; 9000
    // + 5000 = 14000 is held at the length, 12000.
    const Case cases[] = {
        {3000, shell::ID_SEEK_BACK, 0},
        {7000, shell::ID_SEEK_BACK, 2000},
        {3000, shell::ID_SEEK_FORWARD, 8000},
        {9000, shell::ID_SEEK_FORWARD, 12000},
    };
    for (const Case& c : cases) {
        player.position = c.from;
        EXPECT_EQ(controller.Carry(c.command), CommandRefusal::None);
        EXPECT_EQ(player.position, c.to) << c.from << " " << c.command;
        EXPECT_EQ(frame.positionShown, c.to);
        EXPECT_TRUE(player.output) << "playing on from the new place";
    }
    controller.Pause();
    const int starts = player.starts;
    // SeekCommand takes a place in the item, not a step: the position becomes 5000, not 12000 +
    // 5000 cut to the length.
    EXPECT_EQ(controller.SeekCommand(5000), CommandRefusal::None);
    EXPECT_EQ(player.position, 5000u);
    EXPECT_EQ(controller.State(), PlayerState::Paused);
    EXPECT_EQ(player.starts, starts);

    controller.Stop();
    EXPECT_EQ(controller.SeekCommand(4000), CommandRefusal::NotNow);
    // The refused seek leaves the 0 that Stop had set.
    EXPECT_EQ(player.position, 0u);
}

TEST_F(PlaybackControllerTest, NextAndPreviousGoNoFurtherThanTheEnds)
{
    SetRows({"a1", "a2", "a3"});
    controller.Play();
    struct Case {
        shell::CommandId command;
        int row;
    };
    // Previous on row 0 and Next on row 2 are accepted and stay on their row; they neither wrap
    // round nor stop the playing.
    const Case steps[] = {
        {shell::ID_PREV_ITEM, 0},
        {shell::ID_NEXT_ITEM, 1},
        {shell::ID_NEXT_ITEM, 2},
        {shell::ID_NEXT_ITEM, 2},
        {shell::ID_PREV_ITEM, 1},
    };
    for (const Case& step : steps) {
        EXPECT_EQ(controller.Carry(step.command), CommandRefusal::None);
        EXPECT_EQ(controller.CurrentRow(), step.row) << step.command;
        EXPECT_EQ(controller.State(), PlayerState::Playing);
        EXPECT_EQ(player.open, rows.paths[static_cast<std::size_t>(step.row)]);
    }
    // Row 1 is current here, so landing on row 0 shows that the command follows the selection and
    // not the current row.
    rows.selected = 0;
    EXPECT_EQ(controller.Carry(shell::ID_PLAY_SELECTED), CommandRefusal::None);
    EXPECT_EQ(controller.CurrentRow(), 0);
}

} // namespace
