/*
 * Turns SIGTERM, SIGINT and SIGHUP into a close of the window. The handler only writes the signal
 * number as one byte into a non-blocking pipe; a socket notifier on the read end wakes the event
 * loop, which drains the pipe, rejects visible dialogs and closes the window. The pipe ends live
 * in file-scope state, which is why only one closer may exist at a time.
 */
#include "platform/unixsignals.h"

#include "error.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int ClosingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Read end [0] and write end [1]; -1 while no closer exists.
int signalPipe[2] = {-1, -1};

// The handlers found at installation, put back at the end.
struct sigaction previousActions[std::size(ClosingSignals)];

// Keeps errno as it was, since the interrupted code may be about to read it.
void onSignal(int signalNumber)
{
    // Only async-signal-safe calls here.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    // One byte is enough to wake the notifier; when the pipe is full the write fails and the
    // signal still has a byte waiting.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void installHandler()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART restarts system calls the signal interrupted rather than failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(ClosingSignals); ++i)
        sigaction(ClosingSignals[i], &action, &previousActions[i]);
}

void restoreHandlers()
{
    for (std::size_t i = 0; i < std::size(ClosingSignals); ++i)
        sigaction(ClosingSignals[i], &previousActions[i], nullptr);
}

} // namespace

UnixSignalCloser::UnixSignalCloser(QWidget *window)
    : QObject(window), m_window(window)
{
    // A set read end means another closer owns the pipe.
    if (signalPipe[0] != -1)
        throw PictoloomError(QStringLiteral("Signals are already being watched"));
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        const QString reason = systemReason(errno);
        // Reset so that a later closer can try again.
        signalPipe[0] = signalPipe[1] = -1;
        throw PictoloomError(QStringLiteral("Cannot watch signals: %1").arg(reason));
    }
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalCloser::signalArrived);
    // The handlers go in only after the pipe exists, so a signal never writes to a closed end.
    installHandler();
}

UnixSignalCloser::~UnixSignalCloser()
{
    // Handlers are put back before the pipe closes, so no late signal writes to it.
    restoreHandlers();
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void UnixSignalCloser::signalArrived()
{
    char bytes[16];
    // The read end is non-blocking, so this reads until the pipe is empty and several signals lead
    // to one close.
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    // A dialog left open would keep the application running after the window
    // has gone; cancelling it changes nothing, as any cancel does.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
            dialog->reject();
    }
    m_window->close();
}
