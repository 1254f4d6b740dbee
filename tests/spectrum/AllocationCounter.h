#pragma once

#include <cstddef>

// Number of calls of operator new in this test program so far. Linking tolvane_allocation_counter
// (tests/spectrum) replaces the global operator new and delete for the whole program.
long AllocationCount();

// The largest block operator new was asked for since the last ResetLargestAllocation (or the
// start): how a test sees that no piece of work was held whole in memory.
std::size_t LargestAllocation();
void ResetLargestAllocation();
