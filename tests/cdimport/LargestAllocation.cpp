#include "tests/cdimport/LargestAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The replaced operator new is the whole program's, so its count can only be a global.
std::atomic<std::size_t> g_largest {0};

void* Allocate(std::size_t size)
{
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) { }
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

namespace importtest {

void LargestAllocation::Restart()
{
    g_largest = 0;
}

std::size_t LargestAllocation::Bytes()
{
    return g_largest.load();
}

} // namespace importtest

// Every form that pairs with free(), so that a sanitizer's own forms never meet these blocks.
void* operator new(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
