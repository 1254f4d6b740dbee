/*
 * Runs a modal Qt directory chooser and turns its result into a FolderChoice. Browse builds the
 * dialog, keeps it reachable through m_shown while its event loop runs, and passes itself to the
 * request's callback, which can then steer the open dialog through SetSelection and SetStatusText.
 * Outside that span m_shown is null and both setters do nothing.
 */
#include "platform/ui/qt/QtFolderPicker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace platform {
namespace {

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStdString(const QString& text)
{
    return text.toUtf8().toStdString();
}

class QtFolderPicker final : public FolderPicker {
public:
    explicit QtFolderPicker(QWidget* owner)
        : m_owner(owner)
    {
    }

    FolderChoice Browse(const FolderBrowseRequest& request) override
    {
        // Checked before the dialog is made, because Qt widgets may only be used on the GUI
        // thread. An application object must exist, since instance() is dereferenced.
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            std::fprintf(
                stderr, "tolvane: folder picker: Browse called off the GUI thread; treated as cancelled\n");
            return {};
        }
        // On the heap and watched: if the owner goes while the dialog runs, it takes the dialog.
        QPointer<QFileDialog> dialog = new QFileDialog(m_owner, ToQString(request.title));
        dialog->setObjectName(QStringLiteral("folderPicker"));
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);

        m_shown = dialog;
        if (request.callback) {
            QObject::connect(dialog, &QFileDialog::currentChanged, dialog, [&](const QString& path) {
                request.callback(*this, BrowseEvent::SelChanged, ToStdString(path));
            });
            // The zero timer fires from exec's event loop, so Initialized arrives when m_shown is
            // set and the setters work. Capturing by reference holds because Browse stays on the
            // stack while the dialog runs.
            QTimer::singleShot(0, dialog, [&] { request.callback(*this, BrowseEvent::Initialized, {}); });
        }

        const int code = dialog->exec();
        m_shown = nullptr;
        FolderChoice choice;
        if (dialog == nullptr)
            return choice;
        if (code == QDialog::Accepted) {
            // Acceptance and path are separate: confirmed stays true with the default path if the
            // selection is empty or is no folder.
            choice.confirmed = true;
            const QStringList chosen = dialog->selectedFiles();
            if (!chosen.isEmpty()) {
                const QFileInfo info(chosen.front());
                if (info.isDir() && (!request.onlyFileSystemFolders || info.isAbsolute()))
                    choice.path = ToStdString(QDir::cleanPath(info.absoluteFilePath()));
            }
        }
        // As a child of the owner, the dialog would otherwise live on until the owner is
        // destroyed.
        delete dialog.data();
        return choice;
    }

    void SetSelection(const std::string& path) override
    {
        if (m_shown)
            m_shown->setDirectory(ToQString(path));
    }
    void SetStatusText(const std::string& text) override
    {
        if (m_shown)
            m_shown->setLabelText(QFileDialog::LookIn, ToQString(text));
    }
    void Beep() override { QApplication::beep(); }

private:
    QPointer<QWidget> m_owner;
    QPointer<QFileDialog> m_shown; // while Browse runs
};

} // namespace

std::unique_ptr<FolderPicker> CreateQtFolderPicker(QWidget* owner)
{
    return std::make_unique<QtFolderPicker>(owner);
}

} // namespace platform
