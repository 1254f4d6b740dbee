#include "platform/ui/qt/QtDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/ui/qt/MessageLines.h"
#include "platform/ui/qt/print/PrintModule.h"

namespace platform {
namespace {

// The length is passed along because a string_view need not end in a null byte; malformed UTF-8
// turns into replacement characters.
QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString FilterText(const FileFilter& filter)
{
    QStringList patterns;
    for (const std::string& pattern : filter.patterns)
        patterns << FromUtf8(pattern);
    return FromUtf8(filter.name) + QStringLiteral(" (") + patterns.join(QLatin1Char(';'))
        + QStringLiteral(")");
}

// Shows each filter as "name (*.a;*.b)". Qt's dialog reads a filter's patterns as separated by
// blanks, so "*.a;*.b" would match no file: the dialog's model is given the patterns themselves
// whenever a filter is chosen. That needs Qt's own dialog, whose model this is.
void ApplyFilters(QFileDialog& dialog, const std::vector<FileFilter>& filters)
{
    if (filters.empty())
        return;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (const FileFilter& filter : filters)
        texts << FilterText(filter);
    dialog.setNameFilters(texts);
    // The copies of filters and texts run in parallel, so the position of the chosen text is also
    // that of its patterns. With "a (*.x)" and "b (*.y;*.z)", choosing the second gives index 1,
    // and the model gets *.y and *.z as two patterns. A text not in the list leaves the model as
    // it was.
    const auto usePatterns = [&dialog, filters, texts](const QString& chosen) {
        auto* model = dialog.findChild<QFileSystemModel*>();
        const auto at = texts.indexOf(chosen);
        if (model == nullptr || at < 0)
            return;
        QStringList patterns;
        for (const std::string& pattern : filters[static_cast<std::size_t>(at)].patterns)
            patterns << FromUtf8(pattern);
        model->setNameFilters(patterns);
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, usePatterns);
    dialog.selectNameFilter(texts.front());
    // filterSelected reports the user's choices, not this preset one, so the first filter's
    // patterns are put in by hand. It must follow selectNameFilter, which sets the model's
    // patterns from the text itself.
    usePatterns(texts.front());
}

QMessageBox::Icon IconOf(std::uint32_t flags)
{
    if ((flags & MB_ICONERROR) != 0)
        return QMessageBox::Critical;
    return (flags & MB_ICONINFORMATION) != 0 ? QMessageBox::Information : QMessageBox::NoIcon;
}

// A line of a message box holds about this many full-width characters before it is broken.
constexpr int kLineCharacters = 36;
// What a message box takes beside its text: its margins, its icon and the space between.
constexpr int kBoxFrameWidth = 160;

// The widest a message box's text may be: QMessageBox wraps a text wider than its own limit
// anywhere, and that limit is the screen's width up to 1024 pixels, else up to 1000 pixels.
int TextWidthLimit(const QMessageBox& box)
{
    const QScreen* screen = box.screen();
    const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 1024;
    const int boxLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    return boxLimit - kBoxFrameWidth;
}

// The box's text, as plain text, broken where its sentences end, and the box wide enough for its
// lines.
void SetBoxText(QMessageBox& box, std::string_view text)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(FromUtf8(text));
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr)
        return;
    // The label's own font, as the style gives it, measures the lines.
    label->ensurePolished();
    const QFontMetrics metrics = label->fontMetrics();
    const auto width = [&metrics](const QString& line) { return metrics.horizontalAdvance(line); };
    const int limit = TextWidthLimit(box);
    const int lineWidth = std::min(limit, width(QString(kLineCharacters, QChar(0x3042)))); // あ
    const QString laidOut = MessageLines::Break(label->text(), width, lineWidth);
    box.setText(laidOut);
    // A character more than the widest line: the label's layout rounds the advances of mixed
    // scripts otherwise than one measure of the whole line.
    const int slack = width(QString(QChar(0x3042)));
    label->setMinimumWidth(std::min(limit, MessageLines::Widest(laidOut, width, limit) + slack));
}

// The list's date column wide enough for a whole date and time, the name column taking the rest.
void WidenDateColumn(QFileDialog& dialog)
{
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (list == nullptr)
        return;
    constexpr int kDateColumn = 3;
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->resizeSection(kDateColumn,
        list->fontMetrics().horizontalAdvance(QStringLiteral("2027/12/31 23:59:59"))
            + 2 * list->fontMetrics().height());
}

class QtDialogs final : public Dialogs {
public:
    // An empty `printModulePath`: the program's own module, found at the first 印刷.
    explicit QtDialogs(std::string printModulePath)
        : m_printModulePath(std::move(printModulePath))
    {
    }

    std::optional<std::vector<std::string>> GetOpenFileNames(const OpenFileRequest& request) override
    {
        // No parent window, as the old platform's dialog is made; it is application-modal all the same.
        QFileDialog dialog(nullptr);
        dialog.setWindowTitle(FromUtf8(request.title));
        // Wide enough for the name, size, type and date columns side by side, where the screen is.
        QSize size(860, 520);
        if (const QScreen* screen = dialog.screen())
            size = size.boundedTo(screen->availableGeometry().size());
        dialog.resize(size);
        WidenDateColumn(dialog);
        dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        ApplyFilters(dialog, request.filters);
        if (!request.initialFolder.empty())
            dialog.setDirectory(QString::fromStdString(request.initialFolder));
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        std::vector<std::string> paths;
        for (const QString& path : dialog.selectedFiles())
            paths.push_back(path.toStdString());
        return paths;
    }

    int MessageBox(std::string_view text, std::string_view caption, std::uint32_t flags) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(FromUtf8(caption));
        SetBoxText(box, text);
        box.setIcon(IconOf(flags));
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return IDOK;
    }

    bool MessageBoxWithAction(std::string_view text, std::string_view caption, std::uint32_t flags,
        std::string_view action) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(FromUtf8(caption));
        SetBoxText(box, text);
        box.setIcon(IconOf(flags));
        QPushButton* act = box.addButton(FromUtf8(action), QMessageBox::AcceptRole);
        box.setEscapeButton(box.addButton(QStringLiteral("閉じる"), QMessageBox::RejectRole));
        box.setDefaultButton(act);
        box.exec();
        return box.clickedButton() == act;
    }

    std::optional<std::size_t> ChooseItem(
        std::string_view caption, const std::vector<std::string>& items) override
    {
        QDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(FromUtf8(caption));
        auto* list = new QListWidget(&dialog);
        for (const std::string& item : items)
            list->addItem(FromUtf8(item));
        // An empty list has no row 0: the current row stays -1, and the check after exec then
        // answers nullopt even for OK.
        list->setCurrentRow(0);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(list);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
        dialog.resize(520, 240);
        if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
            return std::nullopt;
        return static_cast<std::size_t>(list->currentRow());
    }

    bool PrintBlankPage(std::string_view documentName) override
    {
        const PrintModule* print = LoadedPrintModule();
        return print != nullptr && print->PrintBlankPage(documentName);
    }

private:
    // The print module, loaded by the first call and kept. A module that cannot be loaded is named
    // on stderr and in a box, and the next call tries again.
    const PrintModule* LoadedPrintModule()
    {
        if (m_print)
            return m_print.get();
        if (m_printModulePath.empty())
            m_printModulePath = PrintModule::ProgramsOwnPath();
        std::string reason;
        m_print = PrintModule::Load(m_printModulePath, reason);
        if (!m_print) {
            std::fprintf(
                stderr, "tolvane: print: cannot load %s: %s\n", m_printModulePath.c_str(), reason.c_str());
            MessageBox("印刷機能を読み込めませんでした。\n" + m_printModulePath + "\n" + reason, "印刷",
                MB_OK | MB_ICONERROR);
        }
        return m_print.get();
    }

    std::string m_printModulePath;
    std::unique_ptr<PrintModule> m_print;
};

} // namespace

std::unique_ptr<Dialogs> CreateQtDialogs()
{
    return std::make_unique<QtDialogs>(std::string());
}

std::unique_ptr<Dialogs> CreateQtDialogs(std::string printModulePath)
{
    return std::make_unique<QtDialogs>(std::move(printModulePath));
}

} // namespace platform
