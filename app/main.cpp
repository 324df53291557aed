#include <cstdio>

int main(int, char**) {
    std::fprintf(stderr, "keycard: a window is not available in this build yet\n");
    return 2;
}
