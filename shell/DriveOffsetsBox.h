#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "shell/CdDriveNames.h"

class OffsetDetectionRun;
class QLabel;
class QPushButton;
class QTableWidget;

namespace rip {
struct OffsetDetection;
}

// 設定 > 取込's own read offsets of the drives there are: a table of each drive and its offset
// (empty: the one of every drive), and "データベースから検出", which finds the offset of the drive
// selected from its disc and the checksum database, off the GUI thread, and puts it in the table;
// while it runs the button cancels it. Nothing is saved here: the dialog's OK saves the table.
//
// Threads: GUI thread only.
class DriveOffsetsBox : public QWidget {
    Q_OBJECT

public:
    // `offsets`: the text of each drive's own offset, in the order of `drives`; `serverUrl`: the
    // database asked.
    DriveOffsetsBox(std::vector<CdDriveName> drives, const std::vector<std::string>& offsets,
        std::string serverUrl, QWidget* parent = nullptr);
    ~DriveOffsetsBox() override;

    // The offsets as typed, in the order of the drives.
    std::vector<std::string> Offsets() const;
    // The button: starts the detection for the drive selected, or cancels the one under way.
    void OnDetect();

private:
    void ShowDetected(int row, const rip::OffsetDetection& found);

    std::vector<CdDriveName> m_drives;
    std::string m_serverUrl;
    std::unique_ptr<OffsetDetectionRun> m_run;
    // Owned by Qt (children of the box).
    QTableWidget* m_table = nullptr;
    QPushButton* m_detect = nullptr;
    QLabel* m_result = nullptr;
};
