/*
 * Forwards every message to the target, but holds a progress message that comes too soon after the
 * last one let through. A newer held position overwrites the older. No timer runs here, so only
 * Flush sends a held position and the caller has to call it after the last block.
 */
#include "cdimport/ProgressThrottle.h"

ProgressThrottle::ProgressThrottle(platform::MessageOwner& target, Clock::duration interval)
    : m_target(target)
    , m_interval(interval)
{
}

bool ProgressThrottle::PostMessage(
    platform::MessageId message, platform::WParam wparam, platform::LParam lparam)
{
    if (message != platform::UM_SET_PROGRESS)
        return m_target.PostMessage(message, wparam, lparam);
    const Clock::time_point now = Clock::now();
    if (m_lastPassed && now - *m_lastPassed < m_interval) {
        m_held = Held {wparam, lparam};
        return true;
    }
    m_lastPassed = now;
    // The held position is older than this one; a later Flush would move the bar back to it.
    m_held.reset();
    return m_target.PostMessage(message, wparam, lparam);
}

platform::LResult ProgressThrottle::SendMessage(
    platform::MessageId message, platform::WParam wparam, platform::LParam lparam)
{
    return m_target.SendMessage(message, wparam, lparam);
}

void ProgressThrottle::Flush()
{
    if (!m_held)
        return;
    const Held held = *m_held;
    m_held.reset();
    m_lastPassed = Clock::now();
    m_target.PostMessage(platform::UM_SET_PROGRESS, held.wparam, held.lparam);
}
