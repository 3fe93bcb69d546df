/*
 * Names kv::GuiParts as the program state renewed for each test.
 */
#include "support/fresh_program.h"
#include "gui/gui_parts.h"

KV_FRESH_PROGRAM_FOR_EACH_TEST(kv::GuiParts)
