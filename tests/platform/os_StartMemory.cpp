#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/os/StartMemory.h"
#include "util/BulkMemory.h"

namespace {

long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Faults for writing every 4 KB page of fresh memory.
long faultsWriting(char* p, std::size_t bytes) {
    const long before = minorFaults();
    for (std::size_t i = 0; i < bytes; i += 4096) p[i] = 1;
    return minorFaults() - before;
}

} // namespace

// The first megabytes a start allocates after preparing the heap come in large pages: a few faults, where
// small pages take one per 4 KB (768 for these 3 MB). A large page is lost to small ones when one of its 4 KB
// pages is written before the hint is given.
TEST(StartMemory, TheHeapsFirstMegabytesComeInLargePages) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A fresh process as at a start: only this thread, the heap prepared first.
        PrepareHeap();
        constexpr std::size_t kBytes = std::size_t(3) << 20;
        const long heap = faultsWriting(static_cast<char*>(std::malloc(kBytes)), kBytes);
        // A mapping of its own that asks for large pages: whether the system gives any now.
        char* probe = static_cast<char*>(MapLargePages(2 * kLargePage));
        const long faults[2] = {heap, probe ? faultsWriting(probe, 2 * kLargePage) : long(kLargePage)};
        (void)!write(out[1], faults, sizeof faults);
        _exit(0);
    }
    close(out[1]);
    long faults[2] = {-1, -1};
    ASSERT_EQ(read(out[0], faults, sizeof faults), ssize_t(sizeof faults));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (faults[1] >= 64) GTEST_SKIP() << "the system gives no large pages now (" << faults[1] << " faults for 4 MB)";
    EXPECT_LT(faults[0], 64) << "faults for 3 MB of fresh heap";
}
