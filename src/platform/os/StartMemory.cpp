#include "platform/os/StartMemory.h"

#include "util/BulkMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void PrepareHeap() {
#if defined(__GLIBC__)
    constexpr int kStep = 32 << 20;
    // Window pictures and font tables come from the heap rather than mappings of their own, which would
    // fault page by page; what is freed stays for the next use up to twice the step.
    mallopt(M_MMAP_THRESHOLD, kStep);
    mallopt(M_TOP_PAD, kStep);
    mallopt(M_TRIM_THRESHOLD, 2 * kStep);
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // A block larger than what the heap has left makes it grow by the step now.
    void* volatile grow = std::malloc(std::size_t(1) << 20);  // volatile: the pair is not to be optimised away
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::free(grow);
    const std::uintptr_t lo = LargeRounded(before);
    const std::uintptr_t hi = after / kLargePage * kLargePage;
    // A hint only: without large pages the heap is ordinary memory.
    if (after != std::uintptr_t(-1) && hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
#endif
}
