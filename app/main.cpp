#include <cstdio>
#include <string>
#include <vector>

#include "app/Program.h"

int main(int argc, char** argv) {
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
