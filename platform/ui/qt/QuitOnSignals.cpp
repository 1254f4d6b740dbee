#include "platform/ui/qt/QuitOnSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace platform {
namespace {

constexpr std::array kSignals {SIGTERM, SIGHUP, SIGINT};

// What the handler writes to; a signal handler can reach nothing else.
std::atomic<int> g_signalFd {-1};

void OnSignal(int number)
{
    // The write may change errno while the interrupted code is about to read its own, so the value
    // is put back at the end.
    const int saved = errno;
    const int fd = g_signalFd.load();
    const auto byte = static_cast<unsigned char>(number);
    if (fd >= 0)
        static_cast<void>(::write(fd, &byte, 1));
    // The next one of them ends the program at once.
    ::signal(number, SIG_DFL);
    errno = saved;
}

// Closes every dialog that is shown as if cancelled. Queued, so that the dialog's own loop has
// begun and ends with it.
class DialogCloser final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The object first: events posted from other threads are not looked into.
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && event->type() == QEvent::Show)
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
};

} // namespace

QuitOnSignals::QuitOnSignals(std::function<void()> beforeQuit)
    : m_beforeQuit(std::move(beforeQuit))
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "tolvane: signals: making a pipe failed: %s\n", std::strerror(errno));
        return;
    }
    m_readFd = fds[0];
    g_signalFd.store(fds[1]);
    struct sigaction action { };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals) {
        if (::sigaction(number, &action, nullptr) != 0) {
            std::fprintf(
                stderr, "tolvane: signals: catching signal %d failed: %s\n", number, std::strerror(errno));
            return;
        }
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_readFd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Quit(); });
}

QuitOnSignals::~QuitOnSignals()
{
    if (m_dialogCloser)
        qApp->removeEventFilter(m_dialogCloser.get());
    m_notifier.reset();
    for (const int number : kSignals)
        ::signal(number, SIG_DFL);
    const int writeFd = g_signalFd.exchange(-1);
    if (writeFd >= 0)
        ::close(writeFd);
    if (m_readFd >= 0)
        ::close(m_readFd);
}

void QuitOnSignals::Quit()
{
    unsigned char byte = 0;
    while (::read(m_readFd, &byte, 1) == 1) { }
    if (m_requested)
        return;
    m_requested = true;
    std::fprintf(stderr, "tolvane: signals: signal %d: closing the window\n", byte);
    if (QApplication::activeModalWidget() == nullptr && QApplication::activePopupWidget() == nullptr) {
        // No dialog holds a loop of its own: the windows close from the main loop, which then ends.
        if (m_beforeQuit)
            m_beforeQuit();
        QApplication::closeAllWindows();
        QCoreApplication::quit();
        return;
    }
    // Nothing asks the user anything from here on.
    m_dialogCloser = std::make_unique<DialogCloser>();
    qApp->installEventFilter(m_dialogCloser.get());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
    if (m_beforeQuit)
        m_beforeQuit();
    // Ends every loop, the dialogs' nested ones too, and keeps later nested loops from waiting
    // until the main one has returned.
    QCoreApplication::exit(0);
}

} // namespace platform
