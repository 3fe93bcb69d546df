/*
 * Renders the text screen of a VideoState as strings and searches it, reading it cell by cell, row
 * after row.
 */
#include "headless/screen_dump.h"

#include "machine/cp437.h"

namespace kv::headless {

std::string textDump(const VideoState& video) {
    std::string out;
    // Three bytes a cell are enough, as no character of code page 437 needs more in UTF-8.
    out.reserve(VideoState::kRows * (VideoState::kCols * 3 + 1));
    for (int row = 0; row < VideoState::kRows; ++row) {
        for (int col = 0; col < VideoState::kCols; ++col) out += cp437ToUtf8(video.cell(col, row).ch);
        out += '\n';
    }
    return out;
}

std::string attrDump(const VideoState& video) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(VideoState::kRows * VideoState::kCols * 3);
    for (int row = 0; row < VideoState::kRows; ++row) {
        for (int col = 0; col < VideoState::kCols; ++col) {
            const uint8_t a = video.cell(col, row).attr;
            // Blanks stand only between cells, so a row is 80 * 2 + 79 + 1 = 240 characters, just
            // what was reserved.
            if (col > 0) out += ' ';
            out += kHex[a >> 4];
            out += kHex[a & 15];
        }
        out += '\n';
    }
    return out;
}

bool textScreenContains(const VideoState& video, std::string_view cp437) {
    std::string row(VideoState::kCols, ' ');
    // Each row is searched alone: text that runs on into the next row is not found.
    for (int r = 0; r < VideoState::kRows; ++r) {
        for (int c = 0; c < VideoState::kCols; ++c) {
            const uint8_t ch = video.cell(c, r).ch;
            row[static_cast<size_t>(c)] = static_cast<char>(ch == 0 ? ' ' : ch);
        }
        if (row.find(cp437) != std::string::npos) return true;
    }
    return false;
}

}  // namespace kv::headless
