#pragma once

#include <QDialog>

// The about box (dialog 100): "Tolvane Version 1.0" and an OK button that closes it.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
