// A program that faults as Qt does when an allocation returns null, for the test of the end for want of memory.
//
// Arguments: "full" or "roomy" (whether it first uses up its address space), then "low" or "high"
// (a write through a null pointer and an offset, or to an unmapped address far from it).
#include "vcl/Resources.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <sys/mman.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    vcl::EndFaultsOfExhaustedMemory();
    if (std::strcmp(argv[1], "full") == 0) {
        // Reserve address space until the limit refuses more, as the window's allocations would.
        for (std::size_t chunk = std::size_t(1) << 24; chunk >= 4096;) {
            if (::mmap(nullptr, chunk, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == MAP_FAILED)
                chunk /= 2;
        }
    }
    const std::uintptr_t address = std::strcmp(argv[2], "low") == 0 ? 0x1fffe0 : std::uintptr_t(0x500000000000);
    *reinterpret_cast<volatile int*>(address) = 1;
    return 0;
}
