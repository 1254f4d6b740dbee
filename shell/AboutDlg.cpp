#include "shell/AboutDlg.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace {

// The dialog is laid out in dialog units: a quarter of the font's average character width across
// and an eighth of its height down, so it scales with the font as the old platform's dialogs do.
struct DialogUnits {
    double x;
    double y;

    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        x = std::round(metrics.horizontalAdvance(alphabet) / 52.0) / 4.0;
        y = metrics.height() / 8.0;
    }

    QRect Rect(int left, int top, int width, int height) const
    {
        return {static_cast<int>(std::lround(left * x)), static_cast<int>(std::lround(top * y)),
            static_cast<int>(std::lround(width * x)), static_cast<int>(std::lround(height * y))};
    }
};

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("バージョン情報 Tolvane"));
    QFont dialogFont = font();
    // "MS UI Gothic" 9 pt where it exists, otherwise a Japanese gothic face of the same size.
    dialogFont.setFamilies(
        {QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    dialogFont.setPointSize(9);
    setFont(dialogFont);

    const DialogUnits units(dialogFont);
    auto* text = new QLabel(QStringLiteral("Tolvane Version 1.0"), this);
    text->setObjectName(QStringLiteral("versionText"));
    text->setGeometry(units.Rect(40, 10, 119, 8));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setGeometry(units.Rect(178, 7, 50, 16));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(units.Rect(0, 0, 235, 55).size());
}
