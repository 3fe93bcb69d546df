// What DOS reports to a program: attribute bits, error codes and packed
// file times.
#pragma once

#include <cstdint>
#include <ctime>

namespace kv::dos {

// Directory entry attribute bits.
enum Attr : uint8_t {
    kReadOnly = 0x01,
    kHidden = 0x02,
    kSysFile = 0x04,
    kVolumeId = 0x08,
    kDirectory = 0x10,
    kArchive = 0x20,
    kAnyFile = 0x3F,
};

// Error codes as DOS (2..30) and the Pascal run-time (100..105) number them.
// Every operation of this layer returns one of these; 0 is success.
enum Error : int {
    kOk = 0,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kInvalidDrive = 15,
    kNoMoreFiles = 18,
    kWriteFault = 29,
    kReadFault = 30,
    kReadPastEnd = 100,
    kDiskWriteError = 101,
    kFileNotOpen = 103,
    kFileNotOpenForInput = 104,
    kFileNotOpenForOutput = 105,
};

// A broken-down DOS file time. Seconds are even: DOS keeps them halved.
struct DateTime {
    uint16_t year = 1980, month = 1, day = 1;
    uint16_t hour = 0, min = 0, sec = 0;
    bool operator==(const DateTime&) const = default;
};

// The packed form DOS stores and find-first reports: date in the high word
// ((year - 1980) << 9 | month << 5 | day), time in the low word
// (hour << 11 | minute << 5 | second / 2).
uint32_t packTime(const DateTime& t);
DateTime unpackTime(uint32_t packed);

// A host time stamp as local time, clamped to what DOS can hold
// (1980-01-01 00:00:00 to 2107-12-31 23:59:58).
uint32_t packHostTime(std::time_t t);

}  // namespace kv::dos
