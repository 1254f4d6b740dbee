#include "tests/spectrum/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// In a file of its own, so that no caller sees malloc and free through inlining.
namespace {
std::atomic<long> g_allocations {0};
}

long AllocationCount()
{
    return g_allocations.load();
}

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
