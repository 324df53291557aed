/*
 * Keeps a process's drawing threads apart by pinning each to one core. `spread` reads the cores
 * the calling thread may use, collects the threads whose names start with the prefix from /proc,
 * and sorts them into the driver's numbering. `assign` then decides from the counts alone whether
 * to act and which core each thread gets, and `spread` applies that plan with sched_setaffinity.
 * An empty plan changes nothing, and outside Linux `spread` just returns 0.
 */
#include "platform/render/DrawingThreads.h"

#ifdef __linux__
#include <dirent.h>
#include <sched.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#endif

namespace eng {

std::vector<int> DrawingThreads::assign(const std::vector<int>& cores, int threads, int machineCores) {
    std::vector<int> out;
    const int n = static_cast<int>(cores.size());
    // As many cores as threads still passes, giving one each; more cores than threads, or all of
    // the machine's, gives an empty plan.
    if (threads <= 0 || n == 0 || n > threads || n >= machineCores) return out;
    out.reserve(static_cast<size_t>(threads));
    // Cores are reused in turn when they run out: cores {2, 5} and five threads give 2, 5, 2, 5,
    // 2.
    for (int i = 0; i < threads; ++i) out.push_back(cores[static_cast<size_t>(i) % cores.size()]);
    return out;
}

#ifdef __linux__
namespace {

std::string threadName(const char* tid) {
    const std::string path = std::string("/proc/self/task/") + tid + "/comm";
    std::string name;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        char buf[64] = {};
        // The kernel ends the name with a newline, which would otherwise stay in the sort key. A
        // thread that has gone by now yields an empty name, which the prefix test drops.
        if (std::fgets(buf, sizeof buf, f)) name.assign(buf, std::strcspn(buf, "\n"));
        std::fclose(f);
    }
    return name;
}

}  // namespace

int DrawingThreads::spread(std::string_view prefix) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) cores.push_back(c);

    // By thread name, in the order the driver numbered them, so that
    // neighbours in its numbering land on different cores.
    std::vector<std::pair<std::string, pid_t>> found;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::string name = threadName(e->d_name);
            if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
                found.emplace_back(std::move(name), static_cast<pid_t>(std::atoi(e->d_name)));
        }
        closedir(d);
    }
    // Shorter names first, so "llvmpipe-2" comes before "llvmpipe-10", which plain text order
    // would reverse.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
    });
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    const std::vector<int> where =
        assign(cores, static_cast<int>(found.size()), online > 0 ? static_cast<int>(online) : CPU_SETSIZE);
    int placed = 0;
    for (size_t i = 0; i < where.size(); ++i) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(where[i], &one);
        // A thread that cannot be placed is just not counted; the rest are still tried.
        placed += sched_setaffinity(found[i].second, sizeof one, &one) == 0;
    }
    return placed;
}
#else
int DrawingThreads::spread(std::string_view) { return 0; }
#endif

}  // namespace eng
