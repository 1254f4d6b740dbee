#pragma once

#include <QObject>
#include <QThread>
#include <type_traits>

#include "platform/ui/MessageOwner.h"
#include "shell/MainFrame.h"

namespace shell {

// Runs call on the GUI thread (the thread of context) and returns its result: directly when the
// caller is there, otherwise through the frame, which carries it out on the GUI thread while the
// caller waits and releases the caller with a default result once the window is closing.
template <typename Call>
auto CallOnGui(CMainFrame& frame, const QObject& context, Call call) -> std::invoke_result_t<Call>
{
    using Result = std::invoke_result_t<Call>;
    if (QThread::currentThread() == context.thread()) {
        return call();
    }
    if constexpr (std::is_void_v<Result>) {
        frame.CallOnGuiThread([&]() -> platform::LResult {
            call();
            return 0;
        });
    } else {
        Result result {};
        frame.CallOnGuiThread([&]() -> platform::LResult {
            result = call();
            return 0;
        });
        return result;
    }
}

} // namespace shell
