// Shows the message boxes and dialogs of the window with the texts the program makes, each in
// turn, and saves a picture of the whole screen for each into the folder given:
//
//   tolvane_look_gallery OUT_FOLDER [Qt options, e.g. -style Fusion]
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cdimport/FoundReadOffset.h"
#include "cdimport/ImportOutcome.h"
#include "cdimport/ImportTexts.h"
#include "platform/ui/qt/QtDialogs.h"
#include "platform/ui/qt/QtJapaneseTranslator.h"
#include "platform/ui/qt/QtProfile.h"
#include "shell/SettingsDlg.h"
#include "shell/SettingsValues.h"

namespace {

// Saves the screen as OUT/name.png once the modal window shown has been drawn, then closes it.
void ShootWhenShown(
    const QString& folder, const QString& name, const std::function<void(QWidget&)>& before = {})
{
    // Must be called before the dialog is opened. The call that opens it blocks in an event loop
    // of its own, and this timer fires inside that loop. The lambda captures by copy because this
    // function has returned long before then.
    QTimer::singleShot(600, [folder, name, before] {
        QWidget* shown = QApplication::activeModalWidget();
        // When no modal window is up there is nothing to save or close, so the picture is skipped
        // with a message and the run goes on.
        if (shown == nullptr) {
            std::fprintf(stderr, "gallery: %s: nothing shown\n", qPrintable(name));
            return;
        }
        // Lets a caller change the dialog before the picture is taken; left empty, it is skipped.
        if (before)
            before(*shown);
        // The second wait gives the event loop time to draw what the callback changed.
        QTimer::singleShot(300, [folder, name, shown] {
            // Window 0 stands for the whole screen, so the frame and the surroundings of the
            // dialog are in the picture too.
            const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
            screen.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
            // Closing is what lets main go on, since it is blocked until the dialog ends. A
            // QDialog is rejected, so it ends as if cancelled; another widget is just closed.
            if (auto* dialog = qobject_cast<QDialog*>(shown))
                dialog->reject();
            else
                shown->close();
        });
    });
}

// A long path that mixes Japanese, spaces and brackets, to show how a message box wraps it.
std::string LongPath()
{
    return "/home/user/Music/とても長いアルバムの名前 - Disc 1/01 最初の曲のとても長いタイトル (2011 "
           "Remaster).wav";
}

} // namespace

int main(int argc, char** argv)
{
    // Takes Qt's own options out of argc and argv, so the count below and argv[1] see only what is
    // left, even with "-style Fusion" on the command line.
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tolvane_look_gallery OUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // Installed before any dialog is made, so that texts looked up while one is built already go
    // through it.
    platform::QtJapaneseTranslator::Install(application);
    auto dialogs = platform::CreateQtDialogs();

    // The outcome of an import whose tracks the database disagrees with, and the offset found.
    const std::string mismatch = "AccurateRip のデータベースと一致しない曲があります。\n 1 One\n"
                                 " 2 とても長いタイトルの二曲目 (Live at the Budokan, 1978)";
    // Each picture follows this pattern: arm the timer, then make the blocking call. The other way
    // round the box would stay open until someone closed it by hand.
    ShootWhenShown(folder, QStringLiteral("box-offset"));
    dialogs->MessageBoxWithAction(mismatch + "\n\n" + cdimport::FoundReadOffsetText(6),
        ImportOutcome::kCaption, platform::MB_OK | platform::MB_ICONERROR, cdimport::kSaveOffsetButton);

    ShootWhenShown(folder, QStringLiteral("box-submission"));
    dialogs->MessageBoxWithAction("MusicBrainz" + std::string(cdimport::kNotRegisteredStatus) + "。\n"
            + "https://musicbrainz.org/cdtoc/attach?id=Wn8eRBtfLDfM0qjYPdxrz.Zjs_U-&tracks=12&toc=1+12+"
              "267257+150+22767+41887+58317+72102+91375+104652+115380+132165+143932+159870+174597",
        cdimport::kSubmissionCaption, platform::MB_OK | platform::MB_ICONINFORMATION,
        cdimport::kSubmissionButton);

    ShootWhenShown(folder, QStringLiteral("box-failures"));
    dialogs->MessageBox(
        "取り込めなかった曲があります。\n 2 とても長いタイトルの二曲目 (Live at the Budokan, 1978)"
        "：読み取りが一致しないセクタあり（12 セクタ）\n\n書き込めなかったファイルがあります。\n"
        "Artist - Album.cue\n\n"
            + std::string(ImportOutcome::kUnreadableReply),
        ImportOutcome::kCaption, platform::MB_OK | platform::MB_ICONERROR);

    ShootWhenShown(folder, QStringLiteral("box-open-failed"));
    dialogs->MessageBox(LongPath() + "\nファイルを開けませんでした。(再生できない形式です)", "Tolvane",
        platform::MB_OK | platform::MB_ICONERROR);

    SettingsValues bad;
    bad.serverUrl = "ftp://example";
    ShootWhenShown(folder, QStringLiteral("box-settings"));
    // Shows the text that Check itself returns, so the picture follows any change of the wording
    // there.
    dialogs->MessageBox(bad.Check(), "設定", platform::MB_OK | platform::MB_ICONERROR);

    // The same object is used again, so the ftp address has to be replaced, or Check would meet it
    // once more beside the new values.
    bad.serverUrl = "http://example/";
    bad.musicBrainzUrl = "https://musicbrainz.org";
    bad.protoLevel = "9";
    ShootWhenShown(folder, QStringLiteral("box-settings-level"));
    dialogs->MessageBox(bad.Check(), "設定", platform::MB_OK | platform::MB_ICONERROR);

    // Every page of 設定, over a profile of the gallery's own.
    auto profile = platform::CreateQtProfile("tolvane-look-gallery", "gallery");
    for (int page = 0; page < 4; ++page) {
        // A new dialog for each page, so no picture depends on what the one before left behind in
        // the window.
        CSettingsDlg settings(*profile, *dialogs, {"default", "hw:0,0", "pulse"});
        auto* pages = settings.findChild<QTabWidget*>();
        // Without a tab widget the dialog is still shown and saved, on whatever page it opens
        // with.
        if (pages != nullptr)
            pages->setCurrentIndex(page);
        ShootWhenShown(folder, QStringLiteral("settings-%1").arg(page));
        settings.exec();
    }

    platform::OpenFileRequest open {"*.wav", {{"wavﾌｧｲﾙ", {"*.wav"}}}, true};
    // The temporary folder is a starting point that does not depend on where the gallery is run
    // from.
    open.initialFolder = QDir::tempPath().toStdString();
    ShootWhenShown(folder, QStringLiteral("file-dialog"));
    // The result is dropped: the timer rejects the dialog, so no file is chosen.
    dialogs->GetOpenFileNames(open);
    return 0;
}
