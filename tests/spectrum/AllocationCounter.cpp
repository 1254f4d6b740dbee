#include "tests/spectrum/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// In a file of its own, so that no caller sees malloc and free through inlining.
namespace {
std::atomic<long> g_allocations {0};
std::atomic<std::size_t> g_largest {0};

void Count(std::size_t size)
{
    ++g_allocations;
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) { }
}
} // namespace

long AllocationCount()
{
    return g_allocations.load();
}

std::size_t LargestAllocation()
{
    return g_largest.load();
}

void ResetLargestAllocation()
{
    g_largest = 0;
}

void* operator new(std::size_t size)
{
    Count(size);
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

// Every other form of new and delete goes the same way, so that memory one form takes is never
// given back through another (the sanitizers' own forms would see a mismatch).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Count(size);
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
