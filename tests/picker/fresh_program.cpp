/*
 * Applies the shared fresh-program test macro to the kv::PickerParts type.
 */
#include "support/fresh_program.h"
#include "picker/picker_parts.h"

KV_FRESH_PROGRAM_FOR_EACH_TEST(kv::PickerParts)
