#pragma once

#include <QGuiApplication>

// The wait cursor over the whole application while the GUI thread reads a drive or waits for a
// server; the previous cursor comes back when it goes.
//
// Threads: GUI thread only.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
