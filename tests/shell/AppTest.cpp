/*
 * Starts the whole program through the shell fixture, drives it as a user would with menu actions,
 * drops and file names, and checks what the window, the player, the playlist and the profile then
 * hold. A test puts its settings into m_initialProfile and creates the files it names on the
 * command line before Start, because start-up reads both; afterwards m_profile shows what the
 * program saved and m_dialogs what it would have asked or told. Frame() and View() are used only
 * once Start has succeeded. The About dialog is tested at the end by itself, without the fixture.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <filesystem>

#include "cdaudio/CDDAFile.h"
#include "shell/AboutDlg.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneDoc.h"
#include "shell/TolvaneView.h"
#include "tests/shell/ShellFixture.h"

namespace {

using shelltest::ShellTest;

// The expected texts are UTF-8 literals, many of them Japanese, and are decoded here so that they
// compare as QStrings.
QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

// Adds nothing to ShellTest; it gives these tests a suite name of their own.
class AppTest : public ShellTest { };

TEST_F(AppTest, StartUpShowsTheFrameStoppedWithItsBars)
{
    // A fatal check, since everything below reaches into the running frame.
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.windowTitle(), Q("トルヴェーン"));
    EXPECT_EQ(frame.size(), QSize(1000, 500));
    EXPECT_TRUE(frame.acceptDrops());
    EXPECT_EQ(frame.GetPlayerState(), PlayerState::Stopped);
    EXPECT_EQ(frame.centralWidget(), frame.GetActiveView());
    EXPECT_EQ(View().GetListCtrl().GetItemCount(), 0);
    EXPECT_FALSE(frame.m_player->IsOpen());

    // The label is found by its object name, so renaming it in the status bar makes this null; the
    // check stops the test before the pointer is used.
    auto* idle = frame.GetStatusBar()->findChild<QLabel*>(QStringLiteral("idleText"));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->text(), Q("レディ"));
    // The progress bar starts empty: range 0 to 400, the bar's own 10 replaced by the frame's 0.
    QProgressBar* progress = frame.GetStatusBar()->GetProgressCtrl();
    EXPECT_EQ(progress->minimum(), 0);
    EXPECT_EQ(progress->maximum(), 400);
    EXPECT_EQ(progress->value(), 0);
}

// 操作 > 取込形式's two radio items, WAV then FLAC.
QList<QAction*> ImportFormatChoices(CMainFrame& frame)
{
    // The submenu is found by position, the last entry of the third menu. A menu put before 操作, or
    // an entry added after 取込形式, breaks the tests that use this.
    QMenu* operate = frame.menuBar()->actions()[2]->menu();
    QAction* submenu = operate->actions().back();
    // EXPECT, not ASSERT: a gtest ASSERT returns without a value and would not compile in a
    // function that returns a list.
    EXPECT_EQ(submenu->text(), QString::fromUtf8("取込形式"));
    // An entry without a submenu gives an empty list, so the callers fail on their size check and
    // do not follow a null menu.
    return submenu->menu() ? submenu->menu()->actions() : QList<QAction*> {};
}

TEST_F(AppTest, ImportFormatIsWavUntilAnotherIsChosenAndTheChoiceIsKept)
{
    ASSERT_TRUE(Start());
    const QList<QAction*> choices = ImportFormatChoices(Frame());
    // Fatal, because the items are indexed right after.
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices[0]->text(), Q("WAV"));
    EXPECT_EQ(choices[1]->text(), Q("FLAC"));
    EXPECT_EQ(choices[2]->text(), Q("FLAC（1 ファイル＋CUE）"));
    EXPECT_TRUE(choices[0]->isChecked());
    EXPECT_FALSE(choices[1]->isChecked());
    EXPECT_FALSE(choices[2]->isChecked());
    EXPECT_EQ(Frame().m_importFormat, ImportFormat::Wav);

    // Each trigger stands for a click. It has to check the new item, uncheck the old one, change
    // the frame's format and write the profile at once, without waiting for the program to end.
    choices[1]->trigger();
    EXPECT_TRUE(choices[1]->isChecked());
    EXPECT_FALSE(choices[0]->isChecked());
    EXPECT_EQ(Frame().m_importFormat, ImportFormat::Flac);
    EXPECT_EQ(m_profile->values["Import/Format"], "flac");
    choices[2]->trigger();
    EXPECT_TRUE(choices[2]->isChecked());
    EXPECT_FALSE(choices[1]->isChecked());
    EXPECT_EQ(Frame().m_importFormat, ImportFormat::FlacImage);
    EXPECT_EQ(m_profile->values["Import/Format"], "flac-image");
    // Going back to the default is stored as "wav" too, so a choice made earlier does not come
    // back at the next start.
    choices[0]->trigger();
    EXPECT_EQ(Frame().m_importFormat, ImportFormat::Wav);
    EXPECT_EQ(m_profile->values["Import/Format"], "wav");
}

TEST_F(AppTest, ImportFormatStartsAsTheProfileSays)
{
    // The program itself writes "flac" in small letters, so this passes only if the value is read
    // without regard to case.
    m_initialProfile["Import/Format"] = "FLAC"; // written by hand
    ASSERT_TRUE(Start());
    const QList<QAction*> choices = ImportFormatChoices(Frame());
    ASSERT_EQ(choices.size(), 3);
    EXPECT_TRUE(choices[1]->isChecked());
    EXPECT_EQ(Frame().m_importFormat, ImportFormat::Flac);
}

TEST_F(AppTest, ImportFormatStartsAsTheImageWhenTheProfileSaysSo)
{
    // The same spelling the menu stores for its third item, so a saved choice can be read back.
    m_initialProfile["Import/Format"] = "flac-image";
    ASSERT_TRUE(Start());
    const QList<QAction*> choices = ImportFormatChoices(Frame());
    ASSERT_EQ(choices.size(), 3);
    EXPECT_TRUE(choices[2]->isChecked());
    EXPECT_EQ(Frame().m_importFormat, ImportFormat::FlacImage);
}

TEST_F(AppTest, MenuAndToolBarHoldTheCommandsInOrder)
{
    ASSERT_TRUE(Start());
    const QList<QAction*> menus = Frame().menuBar()->actions();
    ASSERT_EQ(menus.size(), 4);
    const char* titles[] = {"ファイル(&F)", "表示(&V)", "操作(&C)", "ヘルプ(&H)"};
    // Each item as its command id; 0 for a separator.
    const std::vector<std::vector<shell::CommandId>> items = {
        {shell::ID_FILE_OPEN, shell::ID_FILE_ADD, shell::ID_REMOVE_ITEMS, shell::ID_CLEAR_LIST, 0, 0,
            shell::ID_FILE_SETTINGS, shell::ID_APP_EXIT},
        {shell::ID_VIEW_TOOLBAR, shell::ID_VIEW_STATUS_BAR},
        {shell::ID_PLAY, shell::ID_PAUSE, shell::ID_STOP, 0, shell::ID_PREV_ITEM, shell::ID_NEXT_ITEM,
            shell::ID_SEEK_BACK, shell::ID_SEEK_FORWARD, shell::ID_PLAY_SELECTED, 0, shell::ID_CD_IMPORT,
            shell::ID_CD_PLAY, 0}, // the last 0: 取込形式
        {shell::ID_APP_ABOUT},
    };
    // Turns a menu or bar into a list of ids that can be compared in one step. An action that
    // carries no data also gives 0, because an empty QVariant converts to 0; that is how the 取込形式
    // entry comes out as the last 0 of its menu.
    auto idsOf = [](const QList<QAction*>& actions) {
        std::vector<shell::CommandId> ids;
        for (QAction* action : actions)
            ids.push_back(action->isSeparator() ? 0 : action->data().toUInt());
        return ids;
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(menus[i]->text(), Q(titles[i]));
        // Comparing whole lists catches a missing, extra or moved command, and the title tells
        // which menu differs.
        EXPECT_EQ(idsOf(menus[i]->menu()->actions()), items[static_cast<std::size_t>(i)]) << titles[i];
    }
    EXPECT_EQ(idsOf(Frame().GetToolBar()->actions()),
        (std::vector<shell::CommandId> {shell::ID_FILE_OPEN, 0, shell::ID_PLAY, shell::ID_PAUSE,
            shell::ID_STOP, shell::ID_CD_IMPORT, 0, shell::ID_APP_ABOUT}));

    QAction* import = Frame().CommandAction(shell::ID_CD_IMPORT);
    // The tool tip is the short form, 取込, while the menu text and the status prompt are both CD取込.
    EXPECT_EQ(import->text(), Q("CD取込"));
    EXPECT_EQ(import->statusTip(), Q("CD取込"));
    EXPECT_EQ(import->toolTip(), Q("取込"));
    EXPECT_FALSE(import->icon().isNull());
    // The overflow button's icon is drawn by the program, not read from the style's image file.
    auto* more = Frame().GetToolBar()->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    // Qt gives its toolbar's overflow button this object name; the button exists even while every
    // command fits on the bar.
    ASSERT_NE(more, nullptr);
    const QImage drawn = more->icon().pixmap(QSize(16, 15)).toImage();
    // One pixel that is not fully transparent is enough. An empty pixmap has no pixels to visit,
    // so it leaves this false and fails as well.
    bool inked = false;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            inked = inked || qAlpha(drawn.pixel(x, y)) != 0;
    EXPECT_TRUE(inked);
    // A backslash in the table is no line break: the whole text is the prompt.
    EXPECT_EQ(Frame().CommandAction(shell::ID_APP_EXIT)->statusTip(),
        Q("アプリケーションを終了し、ファイルの保存を指示\\終了"));
    EXPECT_EQ(Frame().CommandAction(shell::ID_FILE_OPEN)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
}

TEST_F(AppTest, PointingAtACommandShowsItsPromptInTheStatusLine)
{
    ASSERT_TRUE(Start());
    QAction* import = Frame().CommandAction(shell::ID_CD_IMPORT);
    auto* idle = Frame().GetStatusBar()->findChild<QLabel*>(QStringLiteral("idleText"));
    import->showStatusText(&Frame());
    // showStatusText sends the frame a status tip event, which the main window shows as the bar's
    // temporary message; the idle label gives way to it and returns when the message is cleared.
    EXPECT_EQ(Frame().GetStatusBar()->currentMessage(), Q("CD取込"));
    EXPECT_FALSE(idle->isVisible());
    Frame().GetStatusBar()->clearMessage();
    EXPECT_TRUE(idle->isVisible());
}

// An outcome (an import's result, a row that could not play) outlasts the prompts shown over it;
// a new list brings "レディ" back.
TEST_F(AppTest, AnOutcomeStaysInTheStatusLineUntilTheListIsNew)
{
    ASSERT_TRUE(Start());
    CRecoderStatusBar& bar = *Frame().GetStatusBar();
    QAction* import = Frame().CommandAction(shell::ID_CD_IMPORT);
    import->showStatusText(&Frame());
    // The prompt is put up first on purpose: ShowOutcome has to clear it, or the result would stay
    // hidden until the pointer moved away.
    bar.ShowOutcome("2 曲を取り込みました");
    EXPECT_EQ(bar.currentMessage(), QString()) << "the outcome is not hidden by a prompt shown before";
    import->showStatusText(&Frame());
    // A prompt that comes after the outcome covers it only for a while; the outcome is kept as the
    // idle text beneath.
    EXPECT_EQ(bar.currentMessage(), Q("CD取込"));
    bar.clearMessage(); // the pointer leaves the command
    EXPECT_EQ(bar.IdleText(), "2 曲を取り込みました");
    EXPECT_TRUE(bar.findChild<QLabel*>(QStringLiteral("idleText"))->isVisible());

    // A new list is what ends an outcome's life, since the result no longer concerns what is
    // shown.
    m_app->OnFileNew();
    EXPECT_EQ(bar.IdleText(), "レディ");
}

TEST_F(AppTest, ViewCommandsShowAndHideTheBars)
{
    ASSERT_TRUE(Start());
    Frame().CommandAction(shell::ID_VIEW_TOOLBAR)->trigger();
    EXPECT_FALSE(Frame().GetToolBar()->isVisible());
    Frame().CommandAction(shell::ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(Frame().GetStatusBar()->isVisible());
    // The progress bar sits in the status bar, and a Qt widget counts as visible only while its
    // parents are, so it goes and comes back with the bar.
    EXPECT_FALSE(Frame().GetStatusBar()->GetProgressCtrl()->isVisible());
    Frame().CommandAction(shell::ID_VIEW_TOOLBAR)->trigger();
    Frame().CommandAction(shell::ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_TRUE(Frame().GetToolBar()->isVisible());
    EXPECT_TRUE(Frame().GetStatusBar()->GetProgressCtrl()->isVisible());
}

TEST_F(AppTest, FilesNamedOnTheCommandLineJoinThePlaylistAndTheFirstPlays)
{
    // The names sort the other way round from the order given, so a playlist sorted by name would
    // fail here.
    const std::string first = MakeWav("b-first.wav", 4410);
    const std::string second = MakeWav("a-second.wav", 4410);
    ASSERT_TRUE(Start({first, second}));
    EXPECT_TRUE(Frame().isVisible());
    ASSERT_EQ(View().GetListCtrl().GetItemCount(), 2);
    EXPECT_EQ(View().GetItemPath(0), first);
    EXPECT_EQ(View().GetItemPath(1), second);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    EXPECT_EQ(Frame().m_currentItem.load(), 0);
    // The title bar names the item playing.
    EXPECT_EQ(Frame().windowTitle(), Q("b-first.wav"));
    // The files are recorded as they are opened and the newest comes first, so the second name is
    // File1 and the first is File2.
    EXPECT_EQ(m_profile->values["Recent File List/File1"], second);
    EXPECT_EQ(m_profile->values["Recent File List/File2"], first);
}

TEST_F(AppTest, ANamedFileThatCannotBeOpenedIsToldAndTheOthersStay)
{
    const std::string song = MakeWav("song.wav", 4410);
    // The missing file is named first, to show that its failure does not stop the ones after it.
    ASSERT_TRUE(Start({m_dir.File("missing.wav"), song}));
    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    EXPECT_NE(m_dialogs->messages[0].find("missing.wav"), std::string::npos);
    ASSERT_EQ(View().GetListCtrl().GetItemCount(), 1);
    EXPECT_EQ(View().GetItemPath(0), song);
    // A file that could not be opened leaves no entry in the recent list.
    EXPECT_EQ(m_app->GetRecentFileList().Entries(), std::vector<std::string> {song});
}

TEST_F(AppTest, OpeningByNameWhilePlayingAddsTheFileAndPlaysOn)
{
    ASSERT_TRUE(Start());
    const std::string song = MakeWav("song.wav", 44100);
    OpenFiles({song});
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    ASSERT_EQ(Frame().GetPlayerState(), PlayerState::Playing);

    const std::string doc = MakeWav("doc.wav", 10);
    // Unlike a name at start-up, this one arrives during playback: it goes to the end of the list
    // as row 1, and row 0 stays the current item.
    ASSERT_TRUE(m_app->OpenDocumentFile(doc));
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    EXPECT_EQ(Frame().m_currentItem.load(), 0);
    ASSERT_EQ(View().GetListCtrl().GetItemCount(), 2);
    EXPECT_EQ(View().GetItemPath(1), doc);
    EXPECT_EQ(m_app->GetDocument()->GetPathName(), doc);
}

TEST_F(AppTest, RecentFilesKeepTheLastFourNewestFirst)
{
    ASSERT_TRUE(Start());
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back(MakeWav("doc" + std::to_string(i) + ".wav", 10));
    for (const std::string& path : paths)
        ASSERT_TRUE(m_app->OpenDocumentFile(path));
    // After five files the list holds doc4, doc3, doc2, doc1, and doc0 has dropped out. Opening
    // doc2 again moves it to the front instead of adding it twice, so doc1 keeps the fourth place.
    ASSERT_TRUE(m_app->OpenDocumentFile(paths[2]));
    EXPECT_EQ(m_app->GetRecentFileList().Entries(),
        (std::vector<std::string> {paths[2], paths[4], paths[3], paths[1]}));
    EXPECT_EQ(m_profile->values["Recent File List/File1"], paths[2]);
    EXPECT_EQ(m_profile->values["Recent File List/File4"], paths[1]);
}

// A name given relative to the folder the player was started in is recorded as its full path, so
// that the entry still names the file from anywhere else.
TEST_F(AppTest, ARelativeNameIsRecordedAsItsFullPath)
{
    const std::string path = MakeWav("relative.wav", 10);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.Path());
    // The result is kept and checked only after the folder is restored. The current folder belongs
    // to the whole process, and a fatal check here would leave later tests running in this test's
    // folder.
    const bool started = Start({"relative.wav"});
    std::filesystem::current_path(before);
    ASSERT_TRUE(started);
    EXPECT_EQ(m_app->GetDocument()->GetPathName(), path);
    EXPECT_EQ(m_app->GetRecentFileList().Entries(), std::vector<std::string> {path});
}

TEST_F(AppTest, DroppedFilesAndFoldersJoinThePlaylistInOrder)
{
    ASSERT_TRUE(Start());
    const std::string first = MakeWav("first.wav", 10);
    std::filesystem::create_directory(m_dir.File("album"));
    // A folder gives its WAV files in name order, and nothing else.
    const std::string two = MakeWav("album/02 two.WAV", 10);
    // Made after "02 two.WAV", so the order of creation differs from the order by name; the
    // capital extension of the other file has to count as WAV too.
    const std::string one = MakeWav("album/01 one.wav", 10);
    MakeWav("album/notes.txt", 10);
    // A folder whose name ends in .wav: going by the name alone would add it as a song.
    std::filesystem::create_directory(m_dir.File("album/inner.wav"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
        QUrl::fromLocalFile(QString::fromStdString(m_dir.File("album")))});
    // Over the display, as a file manager would drop them.
    QDragEnterEvent enter(QPoint(500, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // A drop is offered only to a window that accepted the drag entering it, so both events are
    // sent, in that order.
    QApplication::sendEvent(&Frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(500, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &drop);
    Pump();
    ASSERT_EQ(View().GetListCtrl().GetItemCount(), 3);
    EXPECT_EQ(View().GetItemPath(0), first);
    EXPECT_EQ(View().GetItemPath(1), one);
    EXPECT_EQ(View().GetItemPath(2), two);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    EXPECT_EQ(Frame().m_currentItem.load(), 0);
    // The dropped folder is recorded as one entry under its own name, not as the songs found in
    // it, and it comes first because it was the later of the two.
    EXPECT_EQ(m_app->GetRecentFileList().Entries(), (std::vector<std::string> {m_dir.File("album"), first}));
}

TEST_F(AppTest, CddbSettingsComeFromTheProfileAndTheCommandLine)
{
    m_initialProfile["FreeDB/ServerUrl"] = "http://profile.example/cddb.cgi";
    m_initialProfile["FreeDB/HelloUser"] = "someone";
    m_initialProfile["FreeDB/ProtoLevel"] = "5";
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().m_player->m_serverUrl, "http://profile.example/cddb.cgi");
    EXPECT_EQ(Frame().m_player->m_helloUser, "someone");
    EXPECT_EQ(Frame().m_player->m_protoLevel, 5);
    // The first program has to be gone before a second one starts in the same test.
    m_app.reset();

    // The profile settings are left as they were, so the address from the command line has to win
    // over the one in the profile.
    ASSERT_TRUE(Start({"--freedb-url", "http://127.0.0.1:1/cddb.cgi"}));
    EXPECT_EQ(Frame().m_player->m_serverUrl, "http://127.0.0.1:1/cddb.cgi");
}

TEST_F(AppTest, PrintGoesThroughThePrintDialog)
{
    ASSERT_TRUE(Start());
    // The keyboard table's Ctrl+P.
    QAction* print = nullptr;
    // The print action is looked for by its shortcut among the frame's own actions, which also
    // shows that the key is bound at the window and not just in a menu.
    for (QAction* action : Frame().actions()) {
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_P))
            print = action;
    }
    ASSERT_NE(print, nullptr);
    print->trigger();
    EXPECT_EQ(m_dialogs->prints, 1);
}

TEST_F(AppTest, NewDocumentClearsTheNameAndStopsTheDisplay)
{
    const std::string path = MakeWav("named.wav", 10);
    ASSERT_TRUE(Start({path}));
    // Set by hand, so that the stopped state seen below can only come from OnFileNew.
    Frame().SetPlayerState(PlayerState::Paused);
    m_app->OnFileNew();
    EXPECT_TRUE(m_app->GetDocument()->GetPathName().empty());
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
}

TEST_F(AppTest, ClosingTheWindowEndsTheProgramWithExitCodeZero)
{
    ASSERT_TRUE(Start());
    // Queued, because a quit asked for before exec has no event loop to end. The timer fires once
    // exec is running, and the exit command then makes it return.
    QTimer::singleShot(0, &Frame(), [this] { Frame().CommandAction(shell::ID_APP_EXIT)->trigger(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(Frame().isVisible());
}

TEST(AboutDlg, ShowsTheVersionAndClosesWithOk)
{
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), Q("バージョン情報 Tolvane"));
    auto* text = about.findChild<QLabel*>(QStringLiteral("versionText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), Q("Tolvane Version 1.0"));
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("okButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    // The text and the button lie inside the dialog, the button right of the text.
    EXPECT_TRUE(about.rect().contains(text->geometry()));
    // The geometry is read before the dialog is shown, so its parts must already have their places
    // when the constructor is done.
    EXPECT_TRUE(about.rect().contains(ok->geometry()));
    EXPECT_GT(ok->geometry().left(), text->geometry().right());
    // exec blocks until the dialog closes, so the click is queued beforehand. Accepted shows that
    // it was the OK button that closed it, since closing it another way gives Rejected.
    QTimer::singleShot(0, ok, &QPushButton::click);
    EXPECT_EQ(about.exec(), QDialog::Accepted);
}

} // namespace
