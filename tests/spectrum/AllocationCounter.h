#pragma once

// Number of calls of operator new in this test program so far. Linking AllocationCounter.cpp
// replaces the global operator new and delete for the whole program.
long AllocationCount();
