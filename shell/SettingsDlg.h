#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "shell/CdDriveNames.h"
#include "shell/SettingsValues.h"

class CddbConnectionTest;
class DriveOffsetsBox;
class MusicBrainzConnectionTest;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace platform {
class Dialogs;
class Profile;
} // namespace platform

// The modal settings dialog "設定": pages MusicBrainz, CDDB, 取込 and 再生 over the profile's values. OK
// checks every field first: a value that cannot be used is named in a message and the dialog stays open with
// nothing saved; otherwise each changed value is written and the dialog closes. キャンセル writes nothing.
//
// Threads: GUI thread only.
class CSettingsDlg : public QDialog {
    Q_OBJECT

public:
    // `pcmNames`: the audio outputs to offer ("default" first).
    CSettingsDlg(platform::Profile& profile, platform::Dialogs& dialogs,
        const std::vector<std::string>& pcmNames, QWidget* parent = nullptr);
    ~CSettingsDlg() override;

    // What the fields hold now.
    SettingsValues Values() const;
    // What the profile held when the dialog was made.
    const SettingsValues& Loaded() const { return m_loaded; }

    // OK: checks, saves and closes, or names the first value that cannot be used.
    void accept() override;
    // The connection test to the server, user and host in the fields; its outcome shows below the
    // button.
    void OnConnectionTest();
    // The same for the music database's server and contact in the fields.
    void OnMusicBrainzTest();

private:
    // `page` in a scroll area of its own, for screens lower than the page.
    QWidget* Scrolled(QWidget* page);
    QWidget* MakeMusicBrainzPage();
    QWidget* MakeCddbPage();
    QWidget* MakeImportPage();
    QWidget* MakePlaybackPage(const std::vector<std::string>& pcmNames);
    void OnBrowseDestination();

    platform::Profile& m_profile;
    platform::Dialogs& m_dialogs;
    std::vector<CdDriveName> m_drives; // those with a name, which keys their own read offset
    SettingsValues m_loaded;
    std::unique_ptr<CddbConnectionTest> m_test;
    std::unique_ptr<MusicBrainzConnectionTest> m_musicBrainzTest;
    // Owned by Qt (children of the dialog).
    QCheckBox* m_musicBrainz = nullptr;
    QLineEdit* m_musicBrainzUrl = nullptr;
    QLineEdit* m_musicBrainzContact = nullptr;
    QPushButton* m_musicBrainzTestButton = nullptr;
    QLabel* m_musicBrainzResult = nullptr;
    QLineEdit* m_serverUrl = nullptr;
    QLineEdit* m_helloUser = nullptr;
    QLineEdit* m_helloHost = nullptr;
    QLineEdit* m_protoLevel = nullptr;
    QPushButton* m_testButton = nullptr;
    QLabel* m_testResult = nullptr;
    QComboBox* m_format = nullptr;
    QLineEdit* m_destination = nullptr;
    QLineEdit* m_readOffset = nullptr;
    DriveOffsetsBox* m_driveOffsets = nullptr;
    QComboBox* m_mode = nullptr;
    QCheckBox* m_accurateRip = nullptr;
    QCheckBox* m_importDeEmphasis = nullptr;
    QCheckBox* m_playbackDeEmphasis = nullptr;
    QComboBox* m_audioOutput = nullptr;
    QSlider* m_volume = nullptr;
};
