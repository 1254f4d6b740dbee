#pragma once

#include <cstddef>

// The largest block the program asked operator new for since the last Restart: how a test sees
// that no piece of work was held whole in memory. The count is the program's own operator new
// (LargestAllocation.cpp), linked only into the program that asks.
namespace importtest {

struct LargestAllocation {
    static void Restart();
    static std::size_t Bytes();
};

} // namespace importtest
