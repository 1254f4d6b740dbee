#pragma once

// Number of calls of operator new in this test program so far. Linking tolvane_allocation_counter
// (tests/spectrum) replaces the global operator new and delete for the whole program.
long AllocationCount();
