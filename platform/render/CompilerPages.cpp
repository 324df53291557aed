#include "platform/render/CompilerPages.h"

#include <cstdio>
#include <cstring>
#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace eng {

void CompilerPages::frame() {
    if (++frames_ % kCheckFrames != 0) return;
    if (shouldRelease(residentFileBytes())) release();
}

bool CompilerPages::shouldRelease(size_t bytes) {
    if (bytes == 0) return false;
    if (!seen_ || bytes < base_) base_ = bytes;
    const bool still = seen_ && bytes <= last_ + kStill;
    seen_ = true;
    last_ = bytes;
    return still && bytes >= base_ + kGrowth;
}

void CompilerPages::releasedTo(size_t bytes) {
    base_ = last_ = bytes;
    seen_ = bytes != 0;
}

void CompilerPages::release() {
    dropCompilerCode();
    releasedTo(residentFileBytes());
}

size_t CompilerPages::residentFileBytes() {
#if defined(__linux__)
    // statm: size resident shared text lib data dt, in pages; "shared" is
    // the resident pages backed by files (and shared memory).
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buf[128];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return 0;
    buf[n] = '\0';
    unsigned long size = 0, resident = 0, shared = 0;
    if (std::sscanf(buf, "%lu %lu %lu", &size, &resident, &shared) != 3) return 0;
    return static_cast<size_t>(shared) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
#else
    return 0;
#endif
}

size_t CompilerPages::dropCompilerCode() {
    size_t dropped = 0;
#if defined(__linux__)
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return 0;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &from, &to, perms) != 3) continue;
        // Only code that was never written: for a private mapping the
        // kernel maps the file's page again on the next touch. Written data
        // pages are not the file's any more, and are left alone.
        if (std::strcmp(perms, "r-xp") != 0) continue;
        if (!std::strstr(line, "libLLVM") && !std::strstr(line, "swrast_dri")) continue;
        if (madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) dropped += to - from;
    }
    std::fclose(maps);
#endif
    return dropped;
}

}  // namespace eng
