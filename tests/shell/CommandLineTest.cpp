/*
 * Feeds argument lists straight to the command-line parser and checks the action, collected values
 * and error text that come back, without starting the application.
 */
#include <gtest/gtest.h>

#include "shell/CommandLineInfo.h"

namespace {

using Action = CCommandLineInfo::Action;

// The list holds no program name: its first element is already an option or a file.
CCommandLineInfo Parse(std::vector<std::string> args)
{
    return CCommandLineInfo::Parse(args);
}

TEST(CommandLine, TakesEveryOptionInBothForms)
{
    // The repeated --cd-image must add to the list in order, so a.cue then b.cue, whichever form
    // gives the value.
    const CCommandLineInfo info = Parse({"--cd-image", "a.cue", "--cd-image=b.cue", "--audio-output",
        "wav:/tmp/o.wav", "--freedb-url=http://127.0.0.1:8080/cddb.cgi", "song.wav", "Music"});
    EXPECT_EQ(info.action, Action::Run);
    EXPECT_EQ(info.cdImages, (std::vector<std::string> {"a.cue", "b.cue"}));
    EXPECT_EQ(info.audioOutput, "wav:/tmp/o.wav");
    EXPECT_EQ(info.freedbUrl, "http://127.0.0.1:8080/cddb.cgi");
    EXPECT_EQ(info.fileNames, (std::vector<std::string> {"song.wav", "Music"}));

    // With no arguments the URL must be unset, not an empty string.
    const CCommandLineInfo empty = Parse({});
    EXPECT_EQ(empty.action, Action::Run);
    EXPECT_TRUE(empty.fileNames.empty());
    EXPECT_FALSE(empty.freedbUrl.has_value());
    // After "--" a name that looks like an option is a file.
    EXPECT_EQ(Parse({"--", "--help"}).fileNames, std::vector<std::string> {"--help"});
}

TEST(CommandLine, AnswersHelpAndVersionAndRejectsWhatItDoesNotKnow)
{
    // A missing value and an empty one are both errors, in either form. Each case needs at least
    // one argument, because args[0] labels a failure.
    const std::pair<std::vector<std::string>, Action> cases[] = {
        {{"--help"}, Action::Help},
        {{"-h"}, Action::Help},
        {{"--version"}, Action::Version},
        {{"--cd-image"}, Action::Error},
        {{"--cd-image="}, Action::Error},
        {{"--audio-output"}, Action::Error},
        {{"--freedb-url", ""}, Action::Error},
        {{"--volume", "3"}, Action::Error},
    };
    for (const auto& [args, action] : cases) {
        const CCommandLineInfo info = Parse(args);
        EXPECT_EQ(info.action, action) << args[0];
        if (action == Action::Error) {
            EXPECT_FALSE(info.error.empty());
        }
    }
    EXPECT_NE(CCommandLineInfo::Usage().find("--cd-image"), std::string::npos);
}

} // namespace
