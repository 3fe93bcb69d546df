// The program's state lives in one program object: one record a room, made
// afresh when the program starts (and by each tool and test for itself),
// so that starting again is making a new one. Its type is built in layers
// that follow the rooms: each room's part derives from the part of the room
// below it and adds that room's record, so a room reaches its own record and
// those beneath it without knowing of any room above. The whole object is
// made by the top of the program (shell/program_object.h).
//
// One program object is current at a time: making one makes it current, and
// when it goes the one before it is current again. A room's accessor
// (inputState(), guiState(), ...) is its record in the current object.
#pragma once

#include "input/input_state.h"

namespace kv {

class InputParts {
public:
    InputParts();
    ~InputParts();
    InputParts(const InputParts&) = delete;
    InputParts& operator=(const InputParts&) = delete;

    InputState input;

private:
    InputParts* previous_;
};

// The current program object, as far as this room knows it. Stops the
// program with a message when there is none (a use before start-up).
InputParts& currentProgram();

// Whether a program object is current (one is from the program's start to
// its end, and while a tool or a test keeps one).
bool haveCurrentProgram();

// The current object as the part a room knows: only for rooms whose part
// `Parts` the current object is made of.
template <class Parts>
Parts& currentProgramAs() {
    return static_cast<Parts&>(currentProgram());
}

inline InputState& inputState() { return currentProgram().input; }

}  // namespace kv
