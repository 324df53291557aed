#pragma once
#include <cstddef>
#include <cstdint>

namespace eng {

// Software GL compiles shaders with a large compiler library, and its driver
// holds a shader compiler of its own; after a burst of compiles their code
// stays mapped in this process, tens of MiB of it, though nothing runs it
// again until a shader is next met. Those pages are clean pages of their
// files, so they can leave the process at any time: the next compile maps
// them again from the page cache (no disk read while it keeps them) and
// pays a few hundred minor faults, next to its tens of milliseconds of
// compiling. Unmapping them costs the frame that does it 1-3 ms, once a
// burst.
//
// The pages are given back a moment after each burst: the process's
// resident file pages are looked at every kCheckFrames frames (one small
// read of /proc, no allocation), and once they have grown by kGrowth since
// the last release and then held still over a check, the compiler's code
// leaves. Elsewhere than Linux it does nothing.
class CompilerPages {
public:
    static constexpr uint64_t kCheckFrames = 30;
    static constexpr size_t kGrowth = size_t{3} << 20;
    // Less than this over one check is holding still.
    static constexpr size_t kStill = size_t{512} << 10;

    // Once a frame.
    void frame();
    // The decision alone, from the resident file bytes seen at a check:
    // true when the compiler's pages should go now. `frame` calls it.
    bool shouldRelease(size_t residentFileBytes);
    // What a release left: the level the next growth counts from.
    void releasedTo(size_t residentFileBytes);
    // Gives the pages back now, whatever the last checks saw.
    void release();

    // Bytes of mapped files resident in this process (0 where unknown).
    static size_t residentFileBytes();
    // Drops this process's mapping of the compiler's code (the GL driver's
    // and its compiler library's executable pages); the pages stay in the
    // page cache. Returns the bytes of address range it was given.
    static size_t dropCompilerCode();

private:
    uint64_t frames_ = 0;
    size_t base_ = 0;  // resident file bytes just after the last release
    size_t last_ = 0;  // at the last check
    bool seen_ = false;
};

}  // namespace eng
