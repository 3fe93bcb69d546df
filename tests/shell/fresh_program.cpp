/*
 * Passes the shell's `Program` type to the per-test macro from the support header.
 */
#include "support/fresh_program.h"
#include "shell/program_object.h"

KV_FRESH_PROGRAM_FOR_EACH_TEST(kv::shell::Program)
