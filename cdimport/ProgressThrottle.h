#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/ui/MessageOwner.h"

// Stands between the player and the main frame while the import copies a track. SaveAs reports
// its progress after every block of 25 sectors, some 17000 times a second on a fast drive; the bar
// cannot show that many, and the GUI thread falls behind and keeps the job waiting. The throttle
// passes UM_SET_PROGRESS on at most once per interval, and Flush passes the last position held
// back, so the bar still ends full; every other message goes through unchanged.
//
// Threads: used by the import thread only, while the engine is stopped.
class ProgressThrottle final : public platform::MessageOwner {
public:
    using Clock = std::chrono::steady_clock;

    ProgressThrottle(platform::MessageOwner& target, Clock::duration interval);

    bool PostMessage(platform::MessageId message, platform::WParam wparam, platform::LParam lparam) override;
    platform::LResult SendMessage(
        platform::MessageId message, platform::WParam wparam, platform::LParam lparam) override;

    // Posts the position held back since the last one passed on, if any.
    void Flush();

private:
    struct Held {
        platform::WParam wparam;
        platform::LParam lparam;
    };

    platform::MessageOwner& m_target;
    Clock::duration m_interval;
    std::optional<Clock::time_point> m_lastPassed;
    std::optional<Held> m_held;
};
