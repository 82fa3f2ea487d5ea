#include "platform/os/StartMemory.h"

#include "util/BulkMemory.h"

#include <QCoreApplication>
#include <QTimer>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
constexpr std::uintptr_t kSmallPage = 4096;
// Kept for good: its pages are never touched.
void* gHeapFiller = nullptr;
} // namespace

void PrepareHeap() {
#if defined(__GLIBC__)
    constexpr int kStep = 32 << 20;
    // Window pictures and font tables come from the heap rather than mappings of their own, which would
    // fault page by page; what is freed stays for the next use up to twice the step.
    mallopt(M_MMAP_THRESHOLD, kStep);
    mallopt(M_TOP_PAD, kStep);
    mallopt(M_TRIM_THRESHOLD, 2 * kStep);
    // A large page is lost to small ones once one of its 4 KB pages is written before the hint is given,
    // and the heap writes a header where each block ends. So the block that makes the heap grow by the
    // step ends just short of the first large-page boundary and is kept: what is allocated after it lies
    // above the boundary, all of it in large pages.
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t topStart = before - mallinfo2().keepcost;
    std::uintptr_t lo = LargeRounded(before);
    if (lo - before < 2 * kSmallPage) lo += kLargePage;
    gHeapFiller = std::malloc(lo - kSmallPage - topStart - 2 * sizeof(std::size_t));
    auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (after == before) {
        // The block came from freed memory, not from the top: grow the heap plainly.
        std::free(gHeapFiller);
        gHeapFiller = nullptr;
        void* volatile grow = std::malloc(std::size_t(1) << 20);  // volatile: the pair is not to be optimised away
        after = reinterpret_cast<std::uintptr_t>(sbrk(0));
        std::free(grow);
        lo = LargeRounded(topStart + (std::size_t(1) << 20) + kSmallPage);
    }
    const std::uintptr_t hi = after / kLargePage * kLargePage;
    // A hint only: without large pages the heap is ordinary memory.
    if (after != std::uintptr_t(-1) && hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace {
QTimer*& pendingReturn() {
    static QTimer* pending = nullptr;
    return pending;
}
} // namespace

void ReturnFreedMemorySoon(int afterMs) {
    if (!QCoreApplication::instance()) return;
    QTimer*& pending = pendingReturn();
    if (!pending) {
        pending = new QTimer(QCoreApplication::instance());
        pending->setSingleShot(true);
        QObject::connect(pending, &QTimer::timeout, [] {
#if defined(__GLIBC__)
            // Going through a large heap takes a moment: not for the little a small dialog left.
            constexpr std::size_t kWorthIt = 32 << 20;
            if (mallinfo2().fordblks < kWorthIt) return;
#endif
            ReturnFreedMemory();
        });
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed,
                         [] { pendingReturn() = nullptr; });
    }
    // A later wish does not put off one already due sooner.
    if (!pending->isActive() || pending->remainingTime() > afterMs) pending->start(afterMs);
}

void HoldFreedMemory() {
    if (QTimer* pending = pendingReturn()) pending->stop();
}
