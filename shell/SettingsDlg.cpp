/*
 * Shows the profile's settings on four tabbed pages and writes them back when the user confirms.
 * The constructor loads the values into m_loaded, and the page makers fill their widgets from it.
 * Values goes the other way and gathers the widgets' contents into a fresh SettingsValues, which
 * accept checks and saves and the two connection tests read. Until accept succeeds the dialog
 * saves nothing, so cancelling needs no undoing. The list m_drives is made once at construction,
 * since drive offsets are matched to drives by position.
 */
#include "shell/SettingsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <iterator>

#include "cdaudio/CddbSettings.h"
#include "cdaudio/MusicBrainzSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Profile.h"
#include "rip/RipSettings.h"
#include "shell/CddbConnectionTest.h"
#include "shell/DriveOffsetsBox.h"
#include "shell/MusicBrainzConnectionTest.h"

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Blanks at the ends are dropped, so a pasted " 3 " reaches the checks as "3". The result is
// UTF-8.
std::string S(const QString& text)
{
    return text.trimmed().toStdString();
}

QLineEdit* Field(QWidget* parent, const char* name, const std::string& value)
{
    auto* edit = new QLineEdit(Q(value), parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// A combo box whose items carry the profile's value as their data.
QComboBox* Choice(QWidget* parent, const char* name,
    std::initializer_list<std::pair<const char*, const char*>> items, const std::string& value)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (const auto& [text, data] : items)
        box->addItem(QString::fromUtf8(text), QLatin1String(data));
    // findData gives -1 for a value that is not among the items, and max turns that into 0: a
    // profile with format "ogg" shows the first item, and Values then reads "wav".
    box->setCurrentIndex(std::max(0, box->findData(Q(value))));
    return box;
}

// The drives whose own read offset can be kept: a drive that gives no name has only the default.
std::vector<CdDriveName> NamedCdDrives()
{
    std::vector<CdDriveName> drives = CdDriveNames();
    std::erase_if(drives, [](const CdDriveName& drive) { return drive.name.empty(); });
    return drives;
}

std::vector<std::string> NamesOf(const std::vector<CdDriveName>& drives)
{
    std::vector<std::string> names;
    for (const CdDriveName& drive : drives)
        names.push_back(drive.name);
    return names;
}

} // namespace

// m_loaded is read with the names in m_drives, so m_drives has to be declared before m_loaded in
// the class: members are initialised in the order of declaration, whatever order stands here.
CSettingsDlg::CSettingsDlg(platform::Profile& profile, platform::Dialogs& dialogs,
    const std::vector<std::string>& pcmNames, QWidget* parent)
    : QDialog(parent)
    , m_profile(profile)
    , m_dialogs(dialogs)
    , m_drives(NamedCdDrives())
    , m_loaded(SettingsValues::Load(profile, NamesOf(m_drives)))
    , m_test(std::make_unique<CddbConnectionTest>())
    , m_musicBrainzTest(std::make_unique<MusicBrainzConnectionTest>())
{
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(QStringLiteral("設定"));
    setModal(true);

    auto* pages = new QTabWidget(this);
    // The makers create the widgets that Values reads, so all four run before the dialog can be
    // used. The titles in names follow the same order: a new page needs its title at the same
    // place there.
    QWidget* const pageWidgets[]
        = {MakeMusicBrainzPage(), MakeCddbPage(), MakeImportPage(), MakePlaybackPage(pcmNames)};
    const char* const names[] = {"MusicBrainz", "CDDB", "取込", "再生"};
    int tallest = 0;
    for (std::size_t i = 0; i < std::size(pageWidgets); ++i) {
        // Measured on the bare page, because a QScrollArea limits its own size hint and would hide
        // how tall the page is.
        tallest = std::max(tallest, pageWidgets[i]->sizeHint().height());
        pages->addTab(Scrolled(pageWidgets[i]), QString::fromUtf8(names[i]));
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSettingsDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(buttons);
    // Tall enough for the tallest page; on a screen lower than that (1000 × 500) the page scrolls
    // and OK stays in sight.
    QSize wanted = sizeHint();
    // Swaps the current tab's share of the height for the tallest page's: with a hint of 500, a
    // current tab of 300 and a tallest page of 420, the dialog asks for 620.
    wanted.setHeight(wanted.height() - pages->currentWidget()->sizeHint().height() + tallest);
    if (const QScreen* shown = screen())
        wanted = wanted.boundedTo(shown->availableGeometry().size());
    resize(wanted);
}

// Defaulted here, where the headers of both connection tests are included: the unique_ptr members
// need the complete types to delete them.
CSettingsDlg::~CSettingsDlg() = default;

// Puts a page into a scroll area, which becomes its parent and deletes it. The page has to have
// its layout and rows by now, since its size hint sets the minimum width.
QWidget* CSettingsDlg::Scrolled(QWidget* page)
{
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // A page taller than it needs would spread its rows apart: it keeps its own height, at the top.
    page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(page);
    // Only downwards: the page keeps its width beside the scroll bar.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the horizontal bar off, a narrower area would cut the page's right edge out of reach. A
    // page hint of 400 and a scroll bar of 15 give a minimum of 415.
    scroll->setMinimumWidth(page->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    return scroll;
}

QWidget* CSettingsDlg::MakeMusicBrainzPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_musicBrainz = new QCheckBox(QStringLiteral("MusicBrainz でタイトルを調べる"), page);
    m_musicBrainz->setObjectName(QStringLiteral("musicBrainz"));
    m_musicBrainz->setChecked(m_loaded.musicBrainz);
    m_musicBrainzUrl = Field(page, "musicBrainzUrl", m_loaded.musicBrainzUrl);
    m_musicBrainzContact = Field(page, "musicBrainzContact", m_loaded.musicBrainzContact);
    m_musicBrainzContact->setPlaceholderText(QStringLiteral("メールアドレスまたは Web ページ"));
    m_musicBrainzTestButton = new QPushButton(QStringLiteral("接続テスト"), page);
    m_musicBrainzTestButton->setObjectName(QStringLiteral("musicBrainzTest"));
    m_musicBrainzResult = new QLabel(page);
    m_musicBrainzResult->setObjectName(QStringLiteral("musicBrainzResult"));
    m_musicBrainzResult->setWordWrap(true);
    // The label shows text a server sent; plain text keeps Qt from reading tags in it as markup.
    m_musicBrainzResult->setTextFormat(Qt::PlainText);
    connect(m_musicBrainzTestButton, &QPushButton::clicked, this, &CSettingsDlg::OnMusicBrainzTest);
    auto* order = new QLabel(QStringLiteral("問い合わせの順: MusicBrainz → CD-Text → CDDB"), page);

    form->addRow(QString(), m_musicBrainz);
    form->addRow(QStringLiteral("サーバーのアドレス:"), m_musicBrainzUrl);
    form->addRow(QStringLiteral("連絡先 (User-Agent):"), m_musicBrainzContact);
    form->addRow(m_musicBrainzTestButton, m_musicBrainzResult);
    form->addRow(QString(), order);
    return page;
}

QWidget* CSettingsDlg::MakeCddbPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_serverUrl = Field(page, "serverUrl", m_loaded.serverUrl);
    m_helloUser = Field(page, "helloUser", m_loaded.helloUser);
    m_helloHost = Field(page, "helloHost", m_loaded.helloHost);
    m_protoLevel = Field(page, "protoLevel", m_loaded.protoLevel);
    m_testButton = new QPushButton(QStringLiteral("接続テスト"), page);
    m_testButton->setObjectName(QStringLiteral("connectionTest"));
    m_testResult = new QLabel(page);
    m_testResult->setObjectName(QStringLiteral("connectionResult"));
    m_testResult->setWordWrap(true);
    m_testResult->setTextFormat(Qt::PlainText);
    connect(m_testButton, &QPushButton::clicked, this, &CSettingsDlg::OnConnectionTest);

    form->addRow(QStringLiteral("サーバーのアドレス:"), m_serverUrl);
    form->addRow(QStringLiteral("連絡先のユーザー名:"), m_helloUser);
    form->addRow(QStringLiteral("連絡先のホスト名:"), m_helloHost);
    form->addRow(QStringLiteral("プロトコル レベル (1～6):"), m_protoLevel);
    form->addRow(m_testButton, m_testResult);
    return page;
}

QWidget* CSettingsDlg::MakeImportPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_format = Choice(page, "format",
        {{"WAV", "wav"}, {"FLAC", "flac"}, {"FLAC（1 ファイル＋CUE）", "flac-image"}}, m_loaded.format);
    m_destination = Field(page, "destination", m_loaded.destination);
    auto* browse = new QPushButton(QStringLiteral("参照..."), page);
    connect(browse, &QPushButton::clicked, this, &CSettingsDlg::OnBrowseDestination);
    auto* destinationRow = new QHBoxLayout;
    destinationRow->addWidget(m_destination);
    destinationRow->addWidget(browse);
    m_readOffset = Field(page, "readOffset", m_loaded.readOffset);
    auto* offsetNote = new QLabel(
        QStringLiteral(
            "ドライブごとの値が空のドライブには、\n上の読み取りオフセットを使います。\n"
            "ドライブの機種ごとの読み取りオフセットは\nAccurateRip プロジェクトが一覧にしています。"),
        page);
    offsetNote->setWordWrap(true);
    // The box takes the drives and their offsets as two lists, so the offsets go in the order in
    // which they were loaded for m_drives.
    std::vector<std::string> ownOffsets;
    for (const SettingsValues::DriveOffset& own : m_loaded.driveOffsets)
        ownOffsets.push_back(own.offset);
    // The detection asks the database even while the check is off: the user asks for it.
    std::string database = rip::ReadRipSettings(m_profile).accurateRipUrl;
    if (database.empty())
        database = rip::kDefaultAccurateRipUrl;
    m_driveOffsets = new DriveOffsetsBox(m_drives, ownOffsets, database, page);
    m_mode = Choice(page, "mode",
        {{"スマート (smart)", "smart"}, {"精密 (secure)", "secure"}, {"高速 (burst)", "burst"}},
        m_loaded.mode);
    m_mode->setToolTip(QStringLiteral("スマート: 一度読み、AccurateRip のデータベースが確かめた曲はそのまま、"
                                      "ほかの曲は精密に読み直します。\n精密: どの曲も二度読んで比べます。\n"
                                      "高速: 一度だけ読みます。"));
    m_accurateRip = new QCheckBox(QStringLiteral("AccurateRip で照合する"), page);
    m_accurateRip->setObjectName(QStringLiteral("accurateRip"));
    m_accurateRip->setChecked(m_loaded.accurateRip);
    m_importDeEmphasis
        = new QCheckBox(QStringLiteral("プリエンファシス付きの曲をディエンファシスして取り込む"), page);
    m_importDeEmphasis->setObjectName(QStringLiteral("importDeEmphasis"));
    m_importDeEmphasis->setChecked(m_loaded.importDeEmphasis);

    form->addRow(QStringLiteral("形式:"), m_format);
    form->addRow(QStringLiteral("保存先フォルダ:"), destinationRow);
    form->addRow(QStringLiteral("読み取りオフセット (サンプル):"), m_readOffset);
    form->addRow(QStringLiteral("ドライブごとの読み取りオフセット:"), m_driveOffsets);
    form->addRow(QString(), offsetNote);
    form->addRow(QStringLiteral("読み取り方法:"), m_mode);
    form->addRow(QString(), m_accurateRip);
    form->addRow(QString(), m_importDeEmphasis);
    return page;
}

QWidget* CSettingsDlg::MakePlaybackPage(const std::vector<std::string>& pcmNames)
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_audioOutput = new QComboBox(page);
    m_audioOutput->setObjectName(QStringLiteral("audioOutput"));
    for (const std::string& name : pcmNames)
        m_audioOutput->addItem(Q(name), Q(name));
    // A PCM the profile names that ALSA does not list now (a device unplugged) stays choosable.
    if (m_audioOutput->findData(Q(m_loaded.audioOutput)) < 0)
        m_audioOutput->addItem(Q(m_loaded.audioOutput), Q(m_loaded.audioOutput));
    // The lookup finds an item in either case now, since the loaded name was added above if it was
    // not listed. Without this call the box would stay on the first name.
    m_audioOutput->setCurrentIndex(m_audioOutput->findData(Q(m_loaded.audioOutput)));
    m_volume = new QSlider(Qt::Horizontal, page);
    m_volume->setObjectName(QStringLiteral("volume"));
    m_volume->setRange(0, 0xFFFF);
    m_volume->setPageStep(0xFFFF / 10);
    // The slider is not connected to anything here: a move counts once Values reads it. A number
    // outside the range goes to the nearer end, so 70000 would show as 65535.
    m_volume->setValue(m_loaded.volume);
    m_playbackDeEmphasis
        = new QCheckBox(QStringLiteral("プリエンファシス付きの CD の曲をディエンファシスして再生する"), page);
    m_playbackDeEmphasis->setObjectName(QStringLiteral("playbackDeEmphasis"));
    m_playbackDeEmphasis->setChecked(m_loaded.playbackDeEmphasis);

    form->addRow(QStringLiteral("音声の出力先 (ALSA):"), m_audioOutput);
    form->addRow(QStringLiteral("音量:"), m_volume);
    form->addRow(QString(), m_playbackDeEmphasis);
    return page;
}

// Takes the widgets as they stand, without checking them, so callers may get values that Check
// would refuse. Needs all four pages made.
SettingsValues CSettingsDlg::Values() const
{
    SettingsValues values;
    values.musicBrainz = m_musicBrainz->isChecked();
    // Cut here and not at saving, so the connection test asks the same address that accept hands
    // to Save.
    values.musicBrainzUrl = cdaudio::WithoutTrailingSlash(S(m_musicBrainzUrl->text()));
    values.musicBrainzContact = S(m_musicBrainzContact->text());
    values.serverUrl = S(m_serverUrl->text());
    values.helloUser = S(m_helloUser->text());
    values.helloHost = S(m_helloHost->text());
    values.protoLevel = S(m_protoLevel->text());
    values.format = S(m_format->currentData().toString());
    values.destination = S(m_destination->text());
    values.readOffset = S(m_readOffset->text());
    // Offsets are paired with drives by index; the loop stops at the shorter list, so with three
    // drives and two offsets the third drive gets no entry.
    const std::vector<std::string> ownOffsets = m_driveOffsets->Offsets();
    for (std::size_t i = 0; i < m_drives.size() && i < ownOffsets.size(); ++i)
        values.driveOffsets.push_back({m_drives[i].name, ownOffsets[i]});
    values.mode = S(m_mode->currentData().toString());
    values.accurateRip = m_accurateRip->isChecked();
    values.importDeEmphasis = m_importDeEmphasis->isChecked();
    values.playbackDeEmphasis = m_playbackDeEmphasis->isChecked();
    values.audioOutput = S(m_audioOutput->currentData().toString());
    values.volume = m_volume->value();
    return values;
}

void CSettingsDlg::accept()
{
    const SettingsValues values = Values();
    if (const std::string problem = values.Check(); !problem.empty()) {
        m_dialogs.MessageBox(problem, "設定", platform::MB_OK | platform::MB_ICONERROR);
        // Without QDialog::accept the dialog stays open with the entries kept, and nothing has
        // been saved.
        return;
    }
    // Saves ahead of QDialog::accept, so whoever acts on the accepted result finds Save already
    // done. m_loaded goes along as the state the dialog started from.
    values.Save(m_profile, m_loaded);
    QDialog::accept();
}

// Tries the values now in the fields, saved or not, and saves nothing itself. The answer arrives
// through the callback given to Start, which puts it in the label and frees the button.
void CSettingsDlg::OnConnectionTest()
{
    const SettingsValues values = Values();
    cdaudio::CddbSettings settings;
    settings.serverUrl = values.serverUrl;
    settings.helloUser = values.helloUser;
    settings.helloHost = values.helloHost;
    int level = 0;
    const std::string& text = values.protoLevel;
    // Takes a level from 1 to kMaxProtoLevel. For "abc" from_chars reports an error, and 0 falls
    // below the range; in both cases settings keeps its default level and the test still runs.
    if (std::from_chars(text.data(), text.data() + text.size(), level).ec == std::errc() && level >= 1
        && level <= cdaudio::kMaxProtoLevel)
        settings.protoLevel = level;
    // Stays off until the callback turns it on again, so a second click cannot start another test
    // meanwhile.
    m_testButton->setEnabled(false);
    m_testResult->setText(QStringLiteral("接続しています..."));
    // The callback uses this and its widgets, so it has to run on the GUI thread while the dialog
    // exists.
    m_test->Start(settings, [this](bool ok, const std::string& answer) {
        m_testButton->setEnabled(true);
        m_testResult->setText(
            (ok ? QStringLiteral("応答: ") : QStringLiteral("接続できませんでした: ")) + Q(answer));
    });
}

// Works like the CDDB test but on its own test object and widgets, so neither button blocks the
// other. The check box is not looked at: a server can be tried while the lookup is off.
void CSettingsDlg::OnMusicBrainzTest()
{
    const SettingsValues values = Values();
    cdaudio::MusicBrainzSettings settings;
    settings.serverUrl = values.musicBrainzUrl;
    settings.contact = values.musicBrainzContact;
    m_musicBrainzTestButton->setEnabled(false);
    m_musicBrainzResult->setText(QStringLiteral("接続しています..."));
    m_musicBrainzTest->Start(settings, [this](bool ok, const std::string& answer) {
        m_musicBrainzTestButton->setEnabled(true);
        m_musicBrainzResult->setText(
            (ok ? QStringLiteral("応答: ") : QStringLiteral("接続できませんでした: ")) + Q(answer));
    });
}

void CSettingsDlg::OnBrowseDestination()
{
    // Opens at the folder in the field. Cancelling returns an empty string, and the field then
    // keeps its text; a chosen folder changes just the field until OK.
    const QString folder
        = QFileDialog::getExistingDirectory(this, QStringLiteral("保存先フォルダ"), m_destination->text());
    if (!folder.isEmpty())
        m_destination->setText(folder);
}
