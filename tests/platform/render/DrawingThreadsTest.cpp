// Software GL's drawing threads kept one to a core when the cores are few.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/DrawingThreads.h"

namespace {

using eng::DrawingThreads;

// Checks how drawing threads are spread over cores, first the pure choice of cores, then its
// effect on live threads. The live tests confine the calling thread to a few cores and then start
// named threads, which inherit that mask on Linux, so the mask has to be set before the threads
// exist. After spread has run, each thread's mask is read back from the kernel and compared. At
// scope end the threads are joined before the caller's old mask is put back, because locals are
// destroyed in reverse order.
TEST(DrawingThreads, AssignsACoreEachOnlyToAProcessConfinedToNoMoreCoresThanThreads) {
    struct Case {
        std::vector<int> cores;
        int threads;
        int machineCores;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{3, 7}, 2, 16, {3, 7}},        // a core each
        {{3, 7}, 3, 16, {3, 7, 3}},     // in turn when the threads are more
        {{5}, 2, 16, {5, 5}},
        {{1, 2, 3}, 2, 16, {}},         // cores to spare: the scheduler's choice
        {{0, 1}, 2, 2, {}},             // free to use the whole machine
        {{3, 7}, 0, 16, {}},
        {{}, 2, 16, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawingThreads::assign(c.cores, c.threads, c.machineCores), c.expected)
            << c.cores.size() << " cores, " << c.threads << " threads, " << c.machineCores << " on the machine";
}

// Threads named as a driver names its own, parked until told to end.
struct NamedThreads {
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    std::vector<pid_t> tids;
    NamedThreads(const std::string& prefix, int n) {
        // Sized before any thread starts, so each thread writes its own slot and the vector never
        // reallocates under them.
        tids.assign(static_cast<size_t>(n), 0);
        // A local may be captured by reference here because the constructor does not return until
        // every thread has counted itself, its last use of it.
        std::atomic<int> ready{0};
        for (int i = 0; i < n; ++i)
            threads.emplace_back([this, i, &ready, prefix] {
                // Linux allows 15 characters plus the terminator; a longer name makes the call
                // fail and leaves the old name. "kcdraw-0" takes 8.
                pthread_setname_np(pthread_self(), (prefix + std::to_string(i)).c_str());
                tids[static_cast<size_t>(i)] = gettid();
                // Counted only after the name and tid are set, so once the constructor returns
                // both can be relied on.
                ++ready;
                while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        while (ready < n) std::this_thread::yield();
    }
    ~NamedThreads() {
        // Must come before the joins: the threads loop until they see it, and join would otherwise
        // wait forever.
        done = true;
        for (std::thread& t : threads) t.join();
    }
};

// Lists the cores a thread may run on in ascending order, the order Confined also collects them
// in, so the two lists compare directly. A failed query gives an empty list.
std::vector<int> coresOf(pid_t tid) {
    cpu_set_t s;
    CPU_ZERO(&s);
    std::vector<int> out;
    if (sched_getaffinity(tid, sizeof s, &s) != 0) return out;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &s)) out.push_back(c);
    return out;
}

// Confines the calling thread to its first `n` cores for the test's span.
struct Confined {
    cpu_set_t before;
    std::vector<int> cores;
    explicit Confined(size_t n) {
        CPU_ZERO(&before);
        // Thread id 0 means the calling thread, so the rest of the process keeps its mask.
        sched_getaffinity(0, sizeof before, &before);
        cpu_set_t s;
        CPU_ZERO(&s);
        // With fewer than n cores allowed, the loop ends with a shorter list; the tests check its
        // size and skip.
        for (int c = 0; c < CPU_SETSIZE && cores.size() < n; ++c)
            if (CPU_ISSET(c, &before)) {
                CPU_SET(c, &s);
                cores.push_back(c);
            }
        sched_setaffinity(0, sizeof s, &s);
    }
    ~Confined() { sched_setaffinity(0, sizeof before, &before); }
};

TEST(DrawingThreads, GivesEachNamedThreadItsOwnCoreOfThoseAllowed) {
    Confined two(2);
    // A two-core machine would count as wholly available, the {0, 1} of 2 case above, and spread
    // would then pin nothing.
    if (two.cores.size() < 2 || sysconf(_SC_NPROCESSORS_ONLN) <= 2) GTEST_SKIP() << "needs more than two cores";
    NamedThreads drawing("kcdraw-", 2);
    NamedThreads other("kcother-", 1);
    EXPECT_EQ(DrawingThreads::spread("kcdraw-"), 2);
    EXPECT_EQ(coresOf(drawing.tids[0]), std::vector<int>{two.cores[0]});
    EXPECT_EQ(coresOf(drawing.tids[1]), std::vector<int>{two.cores[1]});
    // The prefix does not match, so this thread still has both cores it inherited.
    EXPECT_EQ(coresOf(other.tids[0]), two.cores);
    EXPECT_EQ(DrawingThreads::spread("kcnone-"), 0);
}

TEST(DrawingThreads, LeavesThreadsAloneWithCoresToSpare) {
    Confined three(3);
    if (three.cores.size() < 3) GTEST_SKIP() << "needs three cores";
    NamedThreads drawing("kcdraw-", 2);
    // Two threads on three allowed cores is the cores-to-spare case, so no thread is pinned and
    // the count is 0.
    EXPECT_EQ(DrawingThreads::spread("kcdraw-"), 0);
    EXPECT_EQ(coresOf(drawing.tids[0]), three.cores);
    EXPECT_EQ(coresOf(drawing.tids[1]), three.cores);
}

}  // namespace
