// The reference for the whole-process start-up figures: a bare C++ program
// (the C++ runtime loaded and started, nothing done).
#include <iostream>

int main() {
    std::cout.flush();
    return 0;
}
