// PLACEHOLDER: the screen-saver library's entry point replaces this file.
#include <cstdio>

int main() {
    std::fputs("quorvane: not built yet\n", stderr);
    return 1;
}
