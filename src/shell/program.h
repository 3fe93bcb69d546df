// The program's entry point, called once the host has set the machine up.
#pragma once

namespace kv::shell {

// Runs the program; its exit status.
int programMain();

}  // namespace kv::shell
