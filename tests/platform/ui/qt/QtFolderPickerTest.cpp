/*
 * Checks the folder picker by answering its real Qt dialog from a timer queued before Browse
 * blocks. One test accepts a temporary folder and checks the dialog's setup, the callback and the
 * returned path; the other cancels and expects an unconfirmed, empty choice.
 */
#include "platform/ui/qt/QtFolderPicker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

namespace {

// Runs `act` on the picker's dialog once its modal loop is running.
void WhenDialogShown(const std::function<void(QFileDialog&)>& act)
{
    // Fires inside the event loop that Browse runs, so it must be queued first; act is copied
    // because this function returns before that.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

TEST(QtFolderPicker, ShowsAModalFolderOnlyDialogOwnedByTheWindow)
{
    QWidget owner;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto picker = platform::CreateQtFolderPicker(&owner);

    bool initialized = false;
    platform::FolderBrowseRequest request;
    request.title = "保存フォルダを選択してください。";
    request.callback = [&](platform::FolderPicker&, platform::BrowseEvent event, const std::string&) {
        // Or-ed in, so that a later event of another kind does not clear the flag.
        initialized |= event == platform::BrowseEvent::Initialized;
        return 0;
    };
    WhenDialogShown([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), &owner);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(request.title.c_str()));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog.testOption(QFileDialog::ShowDirsOnly));
        EXPECT_TRUE(dialog.isModal());
        dialog.setDirectory(folder.path());
        static_cast<QDialog&>(dialog).accept(); // QFileDialog hides it
    });
    const platform::FolderChoice choice = picker->Browse(request);
    EXPECT_TRUE(initialized);
    EXPECT_TRUE(choice.confirmed);
    // The expected path has its symbolic links resolved, as the temporary folder may lie behind
    // one.
    EXPECT_EQ(choice.path, QDir(folder.path()).canonicalPath().toStdString());
}

TEST(QtFolderPicker, CancelGivesNoChoice)
{
    QWidget owner;
    const auto picker = platform::CreateQtFolderPicker(&owner);
    WhenDialogShown([](QFileDialog& dialog) { dialog.reject(); });
    // A default request, with no title or callback set, must work too.
    const platform::FolderChoice choice = picker->Browse({});
    EXPECT_FALSE(choice.confirmed);
    EXPECT_TRUE(choice.path.empty());
}

} // namespace
