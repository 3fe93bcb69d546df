#include "input/program_parts.h"

#include <cstdio>
#include <cstdlib>

namespace kv {

namespace {

// The program object current now; the objects before it are chained
// through their `previous_`. The one place the program's state is reached
// from: everything else is in the object.
InputParts* current = nullptr;

}  // namespace

InputParts::InputParts() : previous_(current) { current = this; }

InputParts::~InputParts() {
    // Objects usually go in the reverse order they were made; one that goes
    // out of turn is taken out of the chain where it is.
    if (current == this) {
        current = previous_;
        return;
    }
    for (InputParts* p = current; p != nullptr; p = p->previous_)
        if (p->previous_ == this) {
            p->previous_ = previous_;
            return;
        }
}

bool haveCurrentProgram() { return current != nullptr; }

InputParts& currentProgram() {
    if (current == nullptr) [[unlikely]] {
        std::fputs("korview: the program's state was used before the program object was made\n", stderr);
        std::abort();
    }
    return *current;
}

}  // namespace kv
