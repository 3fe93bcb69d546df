/*
 * Converts between broken-down dates, the packed DOS stamp and host time stamps, with host times
 * also going through packTime so that one bit layout serves both.
 */
#include "dos/types.h"

namespace kv::dos {

uint32_t packTime(const DateTime& t) {
    // Out-of-range fields are masked, not rejected: 2108 gives 128 & 0x7F = 0, which unpacks as
    // 1980.
    const uint32_t date = static_cast<uint32_t>((t.year - 1980) & 0x7F) << 9 | (t.month & 0x0Fu) << 5 | (t.day & 0x1Fu);
    const uint32_t time = (t.hour & 0x1Fu) << 11 | (t.min & 0x3Fu) << 5 | ((t.sec / 2) & 0x1Fu);
    return date << 16 | time;
}

DateTime unpackTime(uint32_t packed) {
    DateTime t;
    const uint32_t date = packed >> 16, time = packed & 0xFFFF;
    t.year = static_cast<uint16_t>(1980 + (date >> 9));
    t.month = static_cast<uint16_t>((date >> 5) & 0x0F);
    t.day = static_cast<uint16_t>(date & 0x1F);
    t.hour = static_cast<uint16_t>(time >> 11);
    t.min = static_cast<uint16_t>((time >> 5) & 0x3F);
    // An odd second is lost in packing: 59 is stored as 29 and comes back as 58.
    t.sec = static_cast<uint16_t>((time & 0x1F) * 2);
    return t;
}

uint32_t packHostTime(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return packTime(DateTime{});
    const int year = tm.tm_year + 1900;
    // Tested on the local year, before packTime could wrap 1979 round to 2107.
    if (year < 1980) return packTime(DateTime{});
    if (year > 2107) return packTime(DateTime{2107, 12, 31, 23, 59, 58});
    return packTime(DateTime{static_cast<uint16_t>(year), static_cast<uint16_t>(tm.tm_mon + 1),
                             static_cast<uint16_t>(tm.tm_mday), static_cast<uint16_t>(tm.tm_hour),
                             static_cast<uint16_t>(tm.tm_min), static_cast<uint16_t>(tm.tm_sec)});
}

}  // namespace kv::dos
