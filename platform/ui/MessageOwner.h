#pragma once

#include <cstdint>

#include "platform/ui/Messages.h"

namespace platform {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// The window that receives a component's notices, seen from the component. The engine posts to it
// from the wave output's callback thread; the player posts its progress to it from the import job's.
//
// Threads: both operations may be called from any thread. PostMessage queues the message for the
// owner's thread and returns at once; messages posted from one thread are handled in the order
// posted. SendMessage has the owner's thread handle the message and waits for its result; called on
// the owner's thread it handles the message directly. Neither may be called while holding a lock that
// the owner's handlers take.
class MessageOwner {
public:
    virtual ~MessageOwner() = default;

    virtual bool PostMessage(MessageId message, WParam wparam, LParam lparam) = 0;
    virtual LResult SendMessage(MessageId message, WParam wparam, LParam lparam) = 0;
};

} // namespace platform
