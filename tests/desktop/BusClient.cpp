/*
 * Starts a client program and lets a local event loop run until the process finishes, reports an
 * error or reaches the time guard, then turns the result into a ClientRun. Playerctl takes the
 * same path with the player's name put before its arguments.
 */
#include "tests/desktop/BusClient.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace desktoptest {

ClientRun RunClient(const QString& program, const QStringList& args)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // Only a guard against a client that never ends.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    process.start(program, args);
    // A start that fails at once can report it inside start(), where quit() has no running loop to
    // end; entering the loop then would last until the guard.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    ClientRun run;
    if (process.state() != QProcess::NotRunning) {
        // status keeps its -1 here; waiting lets the killed process be reaped before QProcess is
        // destroyed.
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit && process.error() != QProcess::FailedToStart) {
        run.status = process.exitCode();
    }
    run.out = process.readAllStandardOutput().trimmed().toStdString();
    run.err = process.readAllStandardError().trimmed().toStdString();
    return run;
}

ClientRun Playerctl(const QStringList& args)
{
    return RunClient(QStringLiteral("playerctl"), QStringList {QStringLiteral("--player=tolvane")} + args);
}

} // namespace desktoptest
