#include <cstdio>
#include <string>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/Program.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Blocks of 128 KiB and more (the driver's textures, frames and buffers
    // under software GL, a map's navigation and physics data) are mapped
    // apart and go back to the system when freed. Left to itself the C
    // library raises that bar past the largest block ever freed, and the
    // blocks of each map after land in its heap, which only ever grows.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    ProgramOptions options;
    std::string message;
    if (int st = Program::parseArgs(args, options, message); st >= 0) {
        std::fprintf(st == 0 ? stdout : stderr, "%s%s", message.c_str(),
                     !message.empty() && message.back() == '\n' ? "" : "\n");
        return st;
    }
    Program program(std::move(options));
    return program.run();
}
