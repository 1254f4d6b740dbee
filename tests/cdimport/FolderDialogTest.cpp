/*
 * Drives CFolderDialog with a scripted FolderPicker in place of a real one. DoModal hands the
 * picker a request, the picker plays its events into the request's callback, and the hooks'
 * answers and calls are recorded before the choice is returned. The tests then compare the result
 * code, the stored folder path and the recorded calls with fixed expectations.
 */
#include "cdimport/FolderDialog.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// A picker that reports the given events to the dialog, records what the dialog asked of it, then
// answers with a fixed choice.
class ScriptedPicker final : public platform::FolderPicker {
public:
    // One scripted callback: the argument is the folder for SelChanged and the typed text for
    // ValidateFailed.
    struct Event {
        platform::BrowseEvent event;
        std::string argument;
    };

    platform::FolderChoice Browse(const platform::FolderBrowseRequest& request) override
    {
        ++browsed;
        lastRequest = request;
        // Runs while DoModal is still waiting for the choice. The picker passes itself, so
        // whatever the hooks ask of it lands in `calls`.
        for (const Event& e : events)
            answers.push_back(request.callback(*this, e.event, e.argument));
        return choice;
    }
    void SetSelection(const std::string& path) override { calls.push_back("select " + path); }
    void SetStatusText(const std::string& text) override { calls.push_back("status " + text); }
    void Beep() override { calls.push_back("beep"); }

    platform::FolderChoice choice;
    std::vector<Event> events;
    std::vector<int> answers;
    std::vector<std::string> calls;
    platform::FolderBrowseRequest lastRequest;
    int browsed = 0;
};

TEST(FolderDialog, AsksForFileSystemFoldersWithTheImportTitle)
{
    ScriptedPicker picker;
    CFolderDialog dialog(picker);
    dialog.DoModal();
    ASSERT_EQ(picker.browsed, 1);
    EXPECT_EQ(picker.lastRequest.title, "保存フォルダを選択してください。");
    EXPECT_TRUE(picker.lastRequest.onlyFileSystemFolders);
    EXPECT_TRUE(dialog.m_initialPath.empty());
}

struct ResultCase {
    const char* name;
    platform::FolderChoice choice;
    int result;
    std::string folderPath;
    friend void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }
};

class FolderDialogResultTest : public testing::TestWithParam<ResultCase> { };

TEST_P(FolderDialogResultTest, MapsTheChoiceToOneOfThreeResults)
{
    ScriptedPicker picker;
    picker.choice = GetParam().choice;
    CFolderDialog dialog(picker);
    // A marker value: it shows that a result other than 1 leaves the path alone, rather than
    // writing an empty one.
    dialog.m_folderPath = "unchanged";
    EXPECT_EQ(dialog.DoModal(), GetParam().result);
    EXPECT_EQ(dialog.m_folderPath, GetParam().folderPath);
}

// 1 is a usable path, 2 is a cancel and -1 is a confirmed choice whose path is empty, relative or
// too long. The last case is a slash plus FolderPathLimit() letters, one character over the limit.
INSTANTIATE_TEST_SUITE_P(Choices, FolderDialogResultTest,
    testing::Values(ResultCase {"Confirmed", {true, "/home/user/Music"}, 1, "/home/user/Music"},
        ResultCase {"Cancelled", {false, ""}, 2, "unchanged"},
        ResultCase {"ConfirmedWithoutPath", {true, ""}, -1, "unchanged"},
        ResultCase {"RelativePathIsNoPath", {true, "Music"}, -1, "unchanged"},
        ResultCase {
            "LongerThanThePathLimit", {true, "/" + std::string(FolderPathLimit(), 'a')}, -1, "unchanged"}),
    [](const testing::TestParamInfo<ResultCase>& param) { return std::string(param.param.name); });

TEST(FolderDialog, HooksActOnlyAsTheirSettingsSay)
{
    using platform::BrowseEvent;
    struct Case {
        std::string initialPath;
        std::uint32_t flags;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases {
        // As the import runs it: no initial folder, no status line.
        {"", CFolderDialog::BIF_RETURNONLYFSDIRS, {"beep"}},
        {"/srv/music", CFolderDialog::BIF_RETURNONLYFSDIRS | CFolderDialog::BIF_STATUSTEXT,
            {"select /srv/music", "status /srv/music/a", "beep"}},
    };
    for (const Case& c : cases) {
        ScriptedPicker picker;
        // The second SelChanged carries no folder: even with the status flag set it adds no status
        // call, so the second case expects a single status line.
        picker.events = {{BrowseEvent::Initialized, ""}, {BrowseEvent::SelChanged, "/srv/music/a"},
            {BrowseEvent::SelChanged, ""}, {BrowseEvent::ValidateFailed, "typed"}};
        CFolderDialog dialog(picker);
        dialog.m_initialPath = c.initialPath;
        dialog.m_browseInfo.ulFlags = c.flags;
        dialog.DoModal();
        EXPECT_EQ(picker.calls, c.calls) << c.initialPath;
        EXPECT_EQ(picker.answers, (std::vector<int> {0, 0, 0, 1})) << "a failed validation keeps it open";
        EXPECT_EQ(dialog.m_hBrowse, nullptr);
    }
}

} // namespace
