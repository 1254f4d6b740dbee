/*
 * Drives real Qt dialogs through the object that CreateQtDialogs returns. Each test first queues
 * an answer with WhenShown and then makes the call that blocks; the dialog's own event loop runs
 * the answer, which checks what is shown and closes the dialog by a click, a key, accept or
 * reject. Only then does the call return, and its result is compared with the answer given. An
 * answer serves one dialog, so it is queued anew before each call, and one that left its dialog
 * open would keep the call from returning.
 */
#include "platform/ui/qt/QtDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/qt/QtJapaneseTranslator.h"
#include "tests/support/WavWriter.h"

namespace {

// Runs `answer` on the modal dialog once it is shown.
template <class Dialog, class Answer> void WhenShown(Answer answer)
{
    // A zero timer fires when an event loop next runs, here the one inside the dialog call, so
    // this has to be queued before that call. The answer is copied into the timer's lambda; what
    // it captures by reference stays valid because the test's scope is still blocked in the call.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // The assertion returns from this lambda only, so the answer never gets a null dialog when
        // no modal widget, or one of another type, is active.
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

TEST(QtDialogs, FileOpenOffersItsFiltersAndReturnsEveryChosenFile)
{
    test::TempDir dir;
    for (const char* name : {"a.wav", "b.flac", "c.txt"})
        ASSERT_TRUE(test::WriteFile(dir.File(name), std::vector<std::uint8_t>(4)));
    auto dialogs = platform::CreateQtDialogs();
    const platform::OpenFileRequest request {
        "*.wav", {{"音声ファイル", {"*.wav", "*.flac"}}, {"wavﾌｧｲﾙ", {"*.wav"}}}, true};

    WhenShown<QFileDialog>([&dir](QFileDialog& dialog) {
        // The text of a filter is its name with the patterns joined by semicolons in parentheses.
        // Qt itself separates patterns by blanks, so the list of files cannot rely on this text;
        // the model's filters are checked on their own below.
        const QStringList texts {
            QStringLiteral("音声ファイル (*.wav;*.flac)"), QStringLiteral("wavﾌｧｲﾙ (*.wav)")};
        EXPECT_EQ(dialog.nameFilters(), texts);
        EXPECT_EQ(dialog.selectedNameFilter(), texts[0]);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        // The patterns of a filter, not its text, decide which files are listed.
        auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->nameFilters(), (QStringList {QStringLiteral("*.wav"), QStringLiteral("*.flac")}));
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        // Setting the index from code does not emit activated or textActivated, which Qt keeps for
        // a choice made by the user. Emitting both by hand plays that choice, after which only
        // *.wav may be left in the model.
        types->setCurrentIndex(1);
        Q_EMIT types->activated(1);
        Q_EMIT types->textActivated(texts[1]);
        EXPECT_EQ(model->nameFilters(), QStringList {QStringLiteral("*.wav")});
        dialog.setDirectory(QString::fromStdString(dir.Path()));
        // Several names are given in quotes with a blank between them. They carry no folder, so
        // the directory is set first.
        dialog.selectFile(QStringLiteral("\"a.wav\" \"b.flac\""));
        static_cast<QDialog&>(dialog).accept(); // QFileDialog hides it; the override runs
    });
    const auto chosen = dialogs->GetOpenFileNames(request);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->size(), 2u);

    // The same object serves a second dialog. Cancelling gives no value at all, which callers can
    // tell from an empty list.
    WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(dialogs->GetOpenFileNames(request).has_value());
}

// Qt's Japanese texts installed as the program installs them, for one test.
class JapaneseQtTexts {
public:
    JapaneseQtTexts()
    {
        // The translator is installed only if the file loaded, so loaded is true only when both
        // steps worked. A constructor cannot use ASSERT, so the test checks the flag itself.
        loaded = m_translator.load(
                     QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
            && QCoreApplication::installTranslator(&m_translator);
    }
    // Takes the translator out before the member is destroyed, so that later tests see Qt's own
    // texts again.
    ~JapaneseQtTexts() { QCoreApplication::removeTranslator(&m_translator); }
    // The application keeps a pointer to m_translator, so the object must not be copied or moved.
    JapaneseQtTexts(const JapaneseQtTexts&) = delete;
    JapaneseQtTexts& operator=(const JapaneseQtTexts&) = delete;

    bool loaded = false;

private:
    platform::QtJapaneseTranslator m_translator;
};

// Every text of the file dialog is Japanese, the type of a folder among them.
TEST(QtDialogs, FileOpenSpeaksJapanese)
{
    // Installed before the dialogs are made, because widgets take their texts when they are built,
    // and declared first so that it is removed last.
    JapaneseQtTexts texts;
    ASSERT_TRUE(texts.loaded) << "qtbase_ja.qm is installed with the build's packages";
    test::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.File("sub"))));
    ASSERT_TRUE(test::WriteFile(dir.File("a.wav"), std::vector<std::uint8_t>(4)));
    auto dialogs = platform::CreateQtDialogs();
    platform::OpenFileRequest request {"*.wav", {{"wavﾌｧｲﾙ", {"*.wav"}}}, true};
    request.initialFolder = dir.Path();
    WhenShown<QFileDialog>([&dir](QFileDialog& dialog) {
        auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const QModelIndex folder = model->index(QString::fromStdString(dir.File("sub")));
        EXPECT_EQ(model->type(folder), QStringLiteral("フォルダ"));
        // Collects the column headers, the labels, and the buttons' texts and tool tips in one
        // list, so that a single pass can look for English left among them.
        QStringList shown;
        for (int column = 0; column < model->columnCount(); ++column)
            shown << model->headerData(column, Qt::Horizontal).toString();
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            shown << label->text();
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            shown << button->text() << button->toolTip();
        for (const QString& text : shown)
            EXPECT_FALSE(text.contains(QStringLiteral("Folder"))) << text.toStdString();
        // The search for "Folder" would also pass on an empty list; finding the translated header
        // of the type column shows that texts were really collected.
        EXPECT_TRUE(shown.contains(QStringLiteral("タイプ"))) << shown.join(QLatin1Char('|')).toStdString();
        dialog.reject();
    });
    EXPECT_FALSE(dialogs->GetOpenFileNames(request).has_value());
}

TEST(QtDialogs, MessageBoxShowsTextAndCaption)
{
    auto dialogs = platform::CreateQtDialogs();
    WhenShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.text(), QStringLiteral("CDが読めません"));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("CD読み込みエラー"));
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
        // The click ends the box's event loop; the OK button must come back as IDOK.
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(dialogs->MessageBox("CDが読めません", "CD読み込みエラー", platform::MB_OK), platform::IDOK);
}

// A long text breaks only where its sentences or phrases end, and the box is wide enough for
// every line, so that Qt breaks none inside.
TEST(QtDialogs, MessageBoxBreaksItsTextAtSentenceEnds)
{
    auto dialogs = platform::CreateQtDialogs();
    // Holds several blanks, at which an ordinary word wrap could break it; it must still show up
    // as one whole line.
    const QString sentence
        = QStringLiteral("CDDB のプロトコル レベルは 1 から 6 までの整数で入力してください。");
    const QString text
        = QStringLiteral("/home/user/Music/とても長いアルバムの名前/01 最初の曲のとても長いタイトル.wav\n")
        + sentence
        + QStringLiteral(
            "このドライブの読み取りオフセットは +6 サンプルのようです。「オフセットを保存」を押すと、"
            "設定 > 取込 のこのドライブの読み取りオフセットが +6 になり、次の取込から使われます。");
    WhenShown<QMessageBox>([&](QMessageBox& box) {
        // This is the object name Qt gives to the label that holds a message box's text.
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(sentence)) << label->text().toStdString();
        for (const QString& line : lines) {
            // A line no wider than the label gives Qt no reason to wrap it again.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width()) << line.toStdString();
            EXPECT_TRUE(line.endsWith(QStringLiteral(".wav")) || line.endsWith(QChar(0x3002)) // 。
                || line.endsWith(QChar(0x3001))) // 、
                << line.toStdString();
        }
        // Undoes the layout: without the line breaks, and with the no-break spaces that hold the
        // menu path together turned back into blanks, the text must equal the original, so nothing
        // was lost or added. The original's own break after the file name is removed on both
        // sides.
        EXPECT_EQ(label->text().remove(QLatin1Char('\n')).replace(QChar(0x00A0), QLatin1Char(' ')),
            QString(text).remove(QLatin1Char('\n')));
        box.button(QMessageBox::Ok)->click();
    });
    dialogs->MessageBox(text.toStdString(), "設定", platform::MB_OK | platform::MB_ICONERROR);
}

// The box with an action: the action is the default button, "閉じる" and Escape close the box
// without it; the flags choose the icon.
TEST(QtDialogs, ActionBoxTellsWhetherItsActionWasPressed)
{
    auto dialogs = platform::CreateQtDialogs();
    struct Case {
        const char* name;
        std::uint32_t flags;
        QMessageBox::Icon icon;
        bool pressAction; // else Escape
    };
    // Between them the cases cover both icons and both results: true after the action, false after
    // Escape.
    const Case cases[] = {
        {"an error's action pressed", platform::MB_OK | platform::MB_ICONERROR, QMessageBox::Critical, true},
        {"a notice closed with Escape", platform::MB_OK | platform::MB_ICONINFORMATION,
            QMessageBox::Information, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WhenShown<QMessageBox>([&c](QMessageBox& box) {
            EXPECT_EQ(box.icon(), c.icon);
            EXPECT_EQ(box.windowTitle(), QStringLiteral("ディスクの登録"));
            ASSERT_EQ(box.buttons().size(), 2);
            QAbstractButton* action = box.defaultButton();
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->text(), QStringLiteral("ブラウザで開く"));
            EXPECT_EQ(box.escapeButton()->text(), QStringLiteral("閉じる"));
            if (c.pressAction) {
                action->click();
                return;
            }
            // QMessageBox answers Escape by clicking its escape button, checked above to be "閉じる".
            // sendEvent delivers at once and takes no ownership, so the event can live on the
            // stack.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&box, &escape);
        });
        EXPECT_EQ(dialogs->MessageBoxWithAction(
                      "登録されていないディスクです。", "ディスクの登録", c.flags, "ブラウザで開く"),
            c.pressAction);
    }
}

// The choice among several discs: Return takes the selected line, Escape takes none.
TEST(QtDialogs, ChoiceTakesTheSelectedLineOrNone)
{
    auto dialogs = platform::CreateQtDialogs();
    const std::vector<std::string> items {"rock: A / B", "misc: C / D", "jazz: E / F"};
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        // A zero-based index into items, or nothing when the dialog is cancelled.
        std::optional<std::size_t> chosen;
    };
    // Return alone gives 0, so the first line must be selected from the start. The last case moves
    // the selection before Escape, to show that a moved selection is not returned.
    const Case cases[] = {
        {"Return takes the first", {Qt::Key_Return}, 0},
        {"Down, Return takes the second", {Qt::Key_Down, Qt::Key_Return}, 1},
        {"Escape takes none", {Qt::Key_Down, Qt::Key_Escape}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Any dialog passes the cast to QDialog, so the title check tells that it is the right
        // one.
        WhenShown<QDialog>([&c](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ディスクの選択"));
            auto* list = dialog.findChild<QListWidget*>();
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count(), 3);
            EXPECT_EQ(list->item(1)->text(), QStringLiteral("misc: C / D"));
            list->setFocus();
            for (const Qt::Key key : c.keys) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
                // Keys that the list does not accept go on to its parent widgets, which is how
                // Return and Escape can reach the dialog. The release may follow a press that has
                // already closed the dialog; the list still exists then, because the blocked call
                // cannot return before this answer does.
                QApplication::sendEvent(list, &press);
                QApplication::sendEvent(list, &release);
            }
        });
        EXPECT_EQ(dialogs->ChooseItem("ディスクの選択", items), c.chosen);
    }
}

// The print dialog comes from the print module, loaded by the first print and kept.
TEST(QtDialogs, ACancelledPrintDialogPrintsNothing)
{
    auto dialogs = platform::CreateQtDialogs(TOLVANE_TEST_PRINT_MODULE);
    // Both rounds use one object, so the second print goes through the module that the first one
    // loaded.
    for (int print = 0; print < 2; ++print) {
        WhenShown<QPrintDialog>([](QPrintDialog& dialog) { dialog.reject(); });
        EXPECT_FALSE(dialogs->PrintBlankPage("トルヴェーン"));
    }
}

// A module that cannot be used is named on stderr and in a box, and printing answers false as a
// cancelled dialog does; the next print tries again.
TEST(QtDialogs, APrintModuleThatCannotBeLoadedIsNamed)
{
    test::TempDir dir;
    std::vector<std::uint8_t> garbage(4096);
    // Gives bytes from 0 to 250 in a fixed order, starting 0, 138, 25, which is not how an ELF
    // file begins. The file is longer than an ELF header, so the loader complains about the header
    // and not about the length.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    ASSERT_TRUE(test::WriteFile(dir.File("garbage.so"), garbage));
    struct Case {
        const char* name;
        std::string path;
        const char* answer; // in what the system or the loader said
    };
    // Each case fails one step later than the one before: no file, a file that is no library, a
    // library without the expected symbol, and a module whose version differs.
    const Case cases[] = {
        {"missing", dir.File("tolvane-print.so"), "No such file or directory"},
        {"not a library", dir.File("garbage.so"), "invalid ELF header"},
        {"another library", TOLVANE_TEST_OTHER_LIBRARY, "has no tolvane_print_module"},
        {"another version", TOLVANE_TEST_STALE_PRINT_MODULE,
            "print module version 2, this program uses version 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialogs = platform::CreateQtDialogs(c.path);
        // The second round expects the same box and the same line on stderr, so a failure must not
        // be remembered or pass silently.
        for (int print = 0; print < 2; ++print) {
            QStringList lines;
            WhenShown<QMessageBox>([&lines](QMessageBox& box) {
                EXPECT_EQ(box.windowTitle(), QStringLiteral("印刷"));
                EXPECT_EQ(box.icon(), QMessageBox::Critical);
                lines = box.text().split(QLatin1Char('\n'));
                box.button(QMessageBox::Ok)->click();
            });
            ::testing::internal::CaptureStderr();
            EXPECT_FALSE(dialogs->PrintBlankPage("トルヴェーン"));
            const std::string said = ::testing::internal::GetCapturedStderr();
            // Stops the test before the lines are indexed; the list is still empty here if no box
            // was shown.
            ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(lines[0], QStringLiteral("印刷機能を読み込めませんでした。"));
            EXPECT_EQ(lines[1].toStdString(), c.path);
            // Only a part is compared, since the words around it come from the system or the
            // loader.
            EXPECT_NE(lines[2].toStdString().find(c.answer), std::string::npos) << lines[2].toStdString();
            // Said before the box shows (the offscreen platform's notes follow).
            const std::string line
                = "tolvane: print: cannot load " + c.path + ": " + lines[2].toStdString() + "\n";
            // The expected line is built from the reason shown in the box, so box and stderr must
            // agree. If less was written, substr gives a shorter text and the comparison fails.
            EXPECT_EQ(said.substr(0, line.size()), line);
        }
    }
}

} // namespace
