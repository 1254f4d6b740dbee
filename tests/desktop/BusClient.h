#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace desktoptest {

// What a client program said and how it ended.
struct ClientRun {
    int status = -1; // -1: it did not end by itself
    std::string out;
    std::string err;
};

// Runs `program` with `args` to its end while this thread's event loop goes on (so that a window
// in this process answers it); a guard ends one that hangs.
ClientRun RunClient(const QString& program, const QStringList& args);

// playerctl for the player's bus name.
ClientRun Playerctl(const QStringList& args);

} // namespace desktoptest
