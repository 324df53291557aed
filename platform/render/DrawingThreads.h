#pragma once
#include <string_view>
#include <vector>

namespace eng {

// Software GL draws each frame on threads of its own. When the process is
// confined to a few of the machine's cores, no more than there are drawing
// threads (a phone's budget, or a run pinned to two cores), the system's
// scheduler can leave two of them sharing one core for a whole frame or more
// while another core idles, and that frame takes half as long again. Giving
// each drawing thread a core of its own keeps them apart; the driver hands
// out the frame's tiles to whichever thread is free, so one slowed by the
// game's own thread costs little. A process free to use every core, or with
// cores to spare, is left to the scheduler.
class DrawingThreads {
public:
    // Places the threads of this process whose names start with `prefix`
    // (the software rasteriser's: "llvmpipe-0", "llvmpipe-1", ...), one core
    // each in turn from those the calling thread may use (the process's,
    // when called from the main thread), when those are fewer than the
    // machine's and no more than the threads. Returns how many threads were
    // placed (0 when there is nothing to do, or on a system without thread
    // affinity).
    static int spread(std::string_view prefix = "llvmpipe-");

    // The core for each of `threads` threads out of `cores` (those allowed,
    // lowest first) on a machine of `machineCores`, or none when the cores
    // outnumber the threads or are all the machine has.
    static std::vector<int> assign(const std::vector<int>& cores, int threads, int machineCores);
};

}  // namespace eng
