/*
 * Shows a modal directory chooser and reports the result as a FolderChoice. Browse creates the
 * dialog, wraps it in a FolderBrowser for the caller's callback, and blocks in exec while Qt's
 * signals reach that callback as browse events. The wrapper only refers to the dialog and does not
 * own it.
 */
#include "platform/ui/qt/QtFolderChooser.h"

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

class QtFolderBrowser final : public FolderBrowser {
public:
    explicit QtFolderBrowser(QFileDialog& dialog)
        : m_dialog(dialog)
    {
    }

    void SetSelection(const std::string& path) override { m_dialog.setDirectory(ToQString(path)); }
    void SetStatusText(const std::string& text) override
    {
        m_dialog.setLabelText(QFileDialog::LookIn, ToQString(text));
    }
    void Beep() override { QApplication::beep(); }

private:
    QFileDialog& m_dialog;
};

class QtFolderChooser final : public FolderChooser {
public:
    explicit QtFolderChooser(QWidget* owner)
        : m_owner(owner)
    {
    }

    FolderChoice Browse(const FolderBrowseRequest& request) override
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            std::fprintf(stderr, "folder chooser: Browse called off the GUI thread; treated as cancelled\n");
            return {};
        }
        // On the heap and watched: if the owner goes while the dialog runs, it takes the dialog.
        QPointer<QFileDialog> dialog = new QFileDialog(m_owner, ToQString(request.title));
        dialog->setObjectName(QStringLiteral("folderChooser"));
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);

        QtFolderBrowser browser(*dialog);
        if (request.callback) {
            // The lambda refers to locals of Browse. That holds because the dialog, as sender and
            // context, is gone before Browse returns, and the connection with it.
            QObject::connect(dialog, &QFileDialog::currentChanged, dialog, [&](const QString& path) {
                request.callback(browser, BrowseEvent::SelChanged, ToStdString(path));
            });
            // A zero timer fires once exec runs its event loop, so the dialog is already shown
            // when Initialized arrives.
            QTimer::singleShot(0, dialog, [&] { request.callback(browser, BrowseEvent::Initialized, {}); });
        }

        const int code = dialog->exec();
        FolderChoice choice;
        // The owner was destroyed during exec and took the dialog along: nothing is left to read
        // or delete, and the answer is cancelled.
        if (dialog == nullptr)
            return choice;
        if (code == QDialog::Accepted) {
            choice.confirmed = true;
            const QStringList chosen = dialog->selectedFiles();
            if (!chosen.isEmpty()) {
                const QFileInfo info(chosen.front());
                // An item failing this test leaves confirmed true with an empty path. A path such
                // as /music/a/../b comes back as /music/b.
                if (info.isDir() && (!request.onlyFileSystemFolders || info.isAbsolute()))
                    choice.path = ToStdString(QDir::cleanPath(info.absoluteFilePath()));
            }
        }
        delete dialog.data();
        return choice;
    }

private:
    // Becomes null when the owner is destroyed; a later Browse then makes a dialog without a
    // parent.
    QPointer<QWidget> m_owner;
};

} // namespace

std::unique_ptr<FolderChooser> CreateQtFolderChooser(QWidget* owner)
{
    return std::make_unique<QtFolderChooser>(owner);
}

} // namespace platform
