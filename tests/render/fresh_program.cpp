/*
 * Invokes the fresh-program macro for `kv::RenderParts` at file scope.
 */
#include "support/fresh_program.h"
#include "render/render_parts.h"

KV_FRESH_PROGRAM_FOR_EACH_TEST(kv::RenderParts)
