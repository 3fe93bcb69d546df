/*
 * Appends fields in a fixed order with no padding or length prefixes, so two equal screen states
 * give identical strings.
 */
#include "frame_blob.h"

namespace kv::page {

namespace {

// Low byte first whatever the host's byte order; bits above 16 are dropped, so 640 (0x280) becomes
// 80 02.
void put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}

}  // namespace

std::string frameBlob(const VideoState& v) {
    std::string out = "KVFRAME1";
    out += static_cast<char>(v.mode);
    out += static_cast<char>(v.layout);
    put16(out, v.graphics() ? v.width : VideoState::kCols);
    put16(out, v.graphics() ? v.height : VideoState::kRows);
    for (uint8_t r : v.paletteRegs) out += static_cast<char>(r);
    for (const Dac& d : v.dac) {
        out += static_cast<char>(d.r);
        out += static_cast<char>(d.g);
        out += static_cast<char>(d.b);
    }
    // Graphics output ends with the frame, so cursor changes never show up there.
    if (v.graphics()) {
        out.append(reinterpret_cast<const char*>(v.frame.data()), v.frame.size());
        return out;
    }
    // Written member by member, which keeps any struct padding out of the comparison.
    for (const TextCell& c : v.text) {
        out += static_cast<char>(c.ch);
        out += static_cast<char>(c.attr);
    }
    put16(out, v.cursorCol);
    put16(out, v.cursorRow);
    out += static_cast<char>(v.cursorHidden);
    return out;
}

}  // namespace kv::page
