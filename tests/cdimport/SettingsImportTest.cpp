// A server changed in the settings dialog is the one the next import asks, without a restart.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include "cdimport/CdImportJob.h"
#include "platform/ui/qt/GuiCallQueue.h"
#include "shell/CommandIds.h"
#include "shell/FrameImportWindow.h"
#include "shell/MainFrame.h"
#include "shell/SettingsDlg.h"
#include "shell/TolvaneApp.h"
#include "tests/cdimport/ImportFixture.h"

namespace importtest {
namespace {

// Runs two imports of one disc in a single run of the program. The first uses a server address
// where nobody answers, the second the fixture's server, entered through the settings dialog in
// between. The window title and the server's connection count tell which address each import used.
// At the end the dialog is opened through its command to change the import format.
TEST_F(ImportTest, AServerChangedInTheSettingsIsAskedByTheNextImport)
{
    const discmaker::DiscSpec disc = ShortDisc(2);
    AttachDisc(disc);
    AddEntry(disc, "Artist / Album", {"One", "Two"});
    // Port 9 (discard) of the loopback: nobody answers there.
    m_initialProfile["FreeDB/ServerUrl"] = "http://127.0.0.1:9/~cddb/cddb.cgi";
    ASSERT_TRUE(Start());
    auto picker = std::make_unique<FakeFolderPicker>();
    // The window takes ownership of the picker on the next line, so this raw pointer is what the
    // test later queues answers through.
    m_picker = picker.get();
    Frame().GetImportWindow().SetPicker(std::move(picker));
    Frame().m_importJob = std::make_unique<CdImportJob>(std::make_unique<platform::GuiCallQueue>());

    ASSERT_TRUE(RunImport());
    EXPECT_NE(WindowTitle(), "Artist - Album");
    // Zero here is what gives the count after the second import its meaning: any connection then
    // comes from the changed setting.
    EXPECT_EQ(m_server.ConnectionCount(), 0u);

    {
        CSettingsDlg dialog(m_app->GetProfile(), *m_dialogs, {"default"}, &Frame());
        dialog.findChild<QLineEdit*>(QStringLiteral("serverUrl"))
            ->setText(QString::fromStdString(m_server.Url()));
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    m_dialogs->messages.clear();
    m_picker->answers.push_back({true, MakeFolder("out")});
    ASSERT_TRUE(RunImport());
    EXPECT_GT(m_server.ConnectionCount(), 0u);
    EXPECT_EQ(WindowTitle(), "Artist - Album");

    // The format changed in the dialog is 操作 > 取込形式's, and the next import's.
    const auto choose = [this](const char* value) {
        // Queued before the command is triggered, because the modal dialog holds up trigger()
        // until it closes; the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [value] {
            auto* dialog = qobject_cast<CSettingsDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QComboBox* format = dialog->findChild<QComboBox*>(QStringLiteral("format"));
            format->setCurrentIndex(format->findData(QLatin1String(value)));
            dialog->accept();
        });
        Frame().CommandAction(shell::ID_FILE_SETTINGS)->trigger();
    };
    choose("flac");
    EXPECT_EQ(Frame().GetImportWindow().Format(), ImportFormat::Flac);
    choose("flac-image");
    EXPECT_EQ(Frame().GetImportWindow().Format(), ImportFormat::FlacImage);
}

} // namespace
} // namespace importtest
