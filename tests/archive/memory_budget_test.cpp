// Hostile lengths must not make the readers ask for memory the bytes could never fill. A
// lazily committed gigabyte looks harmless in a test, so each case runs in a child whose
// address space may grow by a small budget only: an oversized allocation then fails (a
// bad_alloc or a sanitizer abort) instead of slipping through.

#include "archive_fixtures.h"

#include "render/content_archive.h"
#include "render/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t memoryBudget = size_t(128) << 20;

void limitAddressSpaceGrowth(size_t budget) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + budget;
    rlimit bound{limit, limit};
    if (pages <= 0 || setrlimit(RLIMIT_AS, &bound) != 0) std::_Exit(3);
}

// The child's end: 0 when body returned; 5 when it ran out of the budget with a bad_alloc
// (a sanitizer build aborts on its own instead).
[[noreturn]] void runWithinBudget(const std::function<void()>& body) {
    limitAddressSpaceGrowth(memoryBudget);
    try {
        body();
    } catch (const std::bad_alloc&) {
        std::_Exit(5);
    }
    std::exit(0);
}

bool endedUnclean(int status) {
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Without this the tests below could pass on a machine where the limit does not bite.
TEST(MemoryBudgetDeathTest, TheBudgetRefusesAGigabyte) {
    EXPECT_EXIT(runWithinBudget([] {
                    std::vector<uint8_t> gigabyte(size_t(1) << 30, 1);
                    if (gigabyte[12345] != 1) std::_Exit(4);
                }),
                endedUnclean, "");
}

TEST(MemoryBudgetDeathTest, ArchiveLengthsBeyondTheFileAreNeverAllocated) {
    const struct {
        const char* description;
        Bytes records;
    } cases[] = {
        {"name length of 4 GB", storedRecord(0xFFFFFFFF, "want", 4, bytesOf("data"))},
        {"name length of 1 GB", storedRecord(0x40000000, "want", 4, bytesOf("data"))},
        {"matching data size of 4 GB", storedRecord(4, "want", 0xFFFFFFFF, bytesOf("ab"))},
        {"matching data size of 1 GB", storedRecord(4, "want", 0x40000000, bytesOf("ab"))},
    };
    ScratchFolder scratch;
    for (const auto& c : cases) {
        std::string path = scratch.file("hostile.qpk");
        writeFile(path, joined({archiveHead(), c.records}));
        EXPECT_EXIT(runWithinBudget([&] {
                        uint32_t size = 0;
                        delete[] loadArchiveEntry(path.c_str(), "want", &size);
                    }),
                    testing::ExitedWithCode(0), "")
            << c.description;
    }
}

TEST(MemoryBudgetDeathTest, ImageSizesBeyondTheEntryAreNeverAllocated) {
    const struct {
        const char* description;
        Bytes entry;
    } cases[] = {
        // Sides within the cap, but a gigabyte of pixels that a dozen bytes cannot cover.
        {"largest picture in a tiny entry", imageEntry(16384, 16384, 0, {1}, {1, 2, 3, 0, 1})},
        // About 150 million colours claimed, far more than the entry's bytes can hold.
        {"palette size far past the entry", imageEntry(1, 1, 1, Bytes(600000, 0xFF), {0})},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(runWithinBudget([&] {
                        uint16_t width = 0;
                        uint16_t height = 0;
                        delete[] decodeImageEntry(c.entry.data(), c.entry.size(), &width, &height);
                    }),
                    testing::ExitedWithCode(0), "")
            << c.description;
    }
}

}  // namespace
