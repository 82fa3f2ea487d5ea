#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <sys/resource.h>

#include <cstdlib>
#include <vector>

#include <malloc.h>

#include "app/StartupWindows.h"
#include "platform/os/StartMemory.h"

namespace {

long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

constexpr std::size_t kBlock = 1 << 20;
constexpr int kBlocks = 48; // over what the return waits for

// Faults for taking the blocks and writing every 4 KB page of them.
long faultsTaking(std::vector<void*>& blocks) {
    const long before = minorFaults();
    for (void*& b : blocks) {
        b = std::malloc(kBlock);
        for (std::size_t i = 0; i < kBlock; i += 4096)
            static_cast<char*>(b)[i] = 1;
    }
    return minorFaults() - before;
}

void freeAll(std::vector<void*>& blocks) {
    for (void* b : blocks)
        std::free(b);
}

} // namespace

// Work that starts with a bar while the memory the last work freed is still to be given back takes that
// memory up again as it is, and the return comes once the bar is off: given back first, every page would be
// taken anew (a fault per 4 KB, dear in a virtual machine).
TEST(ProgressMemory, WorkStartingWithABarReusesWhatTheLastFreedAndGivesItBackAfter) {
    // Huge pages for every heap would fault once per 2 MB and leave nothing to count.
    QFile thp(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (thp.open(QIODevice::ReadOnly) && thp.readAll().contains("[always]")) GTEST_SKIP() << "transparent huge pages always on";
    // Blocks from the heap and nothing trimmed on its own: only the program's return gives pages back.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::vector<void*> blocks(kBlocks);
    faultsTaking(blocks);
    freeAll(blocks);
    SetProgressOff();                          // the last work's end asks for the return
    SetProgressOn(QStringLiteral("正在计算")); // the next one starts before the loop ran
    QCoreApplication::processEvents();
    const long reused = faultsTaking(blocks);
    freeAll(blocks);
    SetProgressOff();
    QCoreApplication::processEvents();
    const long taken = faultsTaking(blocks);
    freeAll(blocks);
    const long pages = long(kBlocks * kBlock / 4096);
    EXPECT_LT(reused, pages / 10);
    EXPECT_GT(taken, pages / 2) << "the memory went back once the bar was off";
}
