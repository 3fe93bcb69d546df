// The one-time set-up the reader fuzz targets share: a bare machine, DOS
// with an in-memory drive C:, small map capacities, and message boxes that
// answer themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dos/memory_drive.h"

namespace kv::fuzz {

// The drive the inputs are put on; the set-up (the run's program object
// first) runs on the first call.
dos::MemoryDrive& readerDrive();

// Stops the run (a crash libFuzzer reports) when a loaded map breaks an
// invariant every reader of the map relies on.
void checkMapInvariants();

}  // namespace kv::fuzz
