// The global operator new and delete of a test program whose allocations fail on purpose, where the program says.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace dividra_test {

// The test program's own rule: whether the allocation being made now fails with std::bad_alloc.
bool ShouldFailAllocation();

}  // namespace dividra_test

// These replace the library's, so one source file of the program includes this header.
void* operator new(std::size_t size)
{
    if (dividra_test::ShouldFailAllocation())
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Not inlined: where the compiler sees new and free meet it takes them for a mismatch.
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

// The arrays too: a sanitizer's own array new does not go through the one above.
void* operator new[](std::size_t size)
{
    return operator new(size);
}

[[gnu::noinline]] void operator delete[](void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
