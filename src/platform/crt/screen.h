// Direct writes to the 80 x 25 text screen: strings at a position, runs of
// attributes, cleared and filled rectangles, centred strings, line frames
// and shadows. Columns 1..80 and rows 1..25; whatever falls outside the
// screen is clipped. None of these moves the cursor or looks at the text
// window of the console (console.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "machine/machine.h"

namespace kv::crt {

inline constexpr int kScreenCols = VideoState::kCols;
inline constexpr int kScreenRows = VideoState::kRows;

// The sixteen text colours.
enum Colour : uint8_t {
    Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGray,
    DarkGray, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White
};
inline constexpr uint8_t kBlink = 0x80;  // attribute bit 7
inline constexpr uint8_t kShadowAttr = 0x08;  // dark grey on black

// An attribute byte is foreground + 16 x background. A foreground above 15
// (colour + 16) asks for blinking, as the console's textColor does.
constexpr uint8_t attr(uint8_t foreground, uint8_t background) {
    return static_cast<uint8_t>((foreground & 0x0F) | (foreground & 0xF0 ? kBlink : 0) |
                                ((background << 4) & 0xF0));
}

// Reading the screen back (1-based; a blank light-grey cell off the screen).
TextCell cellAt(int col, int row);
std::string textAt(int col, int row, int count);  // characters only, clipped at the row's end

// A string from (col, row) in `attribute`, clipped at the screen's edges.
void writeAt(int col, int row, uint8_t attribute, std::string_view text);
// The same, leaving the attributes of the cells as they are.
void writePlain(int col, int row, std::string_view text);
// `text` centred in the field of columns col1..col2 on `row`: it starts at
// col1 + (width - length) / 2, so an odd surplus goes to the right; a text
// as wide as the field or wider starts at col1.
void writeCentred(int row, int col1, int col2, uint8_t attribute, std::string_view text);

// Attributes of `count` cells from (col, row) to the right, stopping at the row's end.
void changeAttr(int col, int row, int count, uint8_t attribute);
void changeAttrRect(int x1, int y1, int x2, int y2, uint8_t attribute);

// Every cell of the rectangle becomes `ch` in `attribute`.
void fillRect(int x1, int y1, int x2, int y2, uint8_t ch, uint8_t attribute);
void clearRect(int x1, int y1, int x2, int y2, uint8_t attribute);  // spaces

// Box styles; the numbers are the ones the program uses for them.
enum class BoxStyle : uint8_t {
    None = 0,          // no frame: the box is only its cleared rectangle
    Single = 1,        // single-line frame
    Double = 2,        // double-line frame
    SingleShadow = 6,  // single-line frame with a shadow
};

// The code page 437 characters of a frame.
struct FrameChars {
    uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};
FrameChars frameChars(BoxStyle style);  // a double frame for Double, else single
bool hasShadow(BoxStyle style);

// The frame lines on the rectangle's outer cells, leaving the inside alone.
// A rectangle narrower or lower than 2 cells gets no frame. BoxStyle::None draws nothing.
void drawFrame(int x1, int y1, int x2, int y2, uint8_t attribute, BoxStyle style);
// The shadow of the box (x1, y1)-(x2, y2): the two columns to the right of
// it, from the row below its top to the row below its bottom, and the row
// below it, from its third column on, take kShadowAttr and keep their characters.
void drawShadow(int x1, int y1, int x2, int y2);
// A whole box: the rectangle cleared to `attribute`, the frame of `style`,
// and the shadow when the style has one.
void drawBox(int x1, int y1, int x2, int y2, uint8_t attribute, BoxStyle style);

// The rectangle a box covers on the screen, its shadow included (not clipped).
struct Rect {
    int x1 = 1, y1 = 1, x2 = kScreenCols, y2 = kScreenRows;
    friend bool operator==(const Rect&, const Rect&) = default;
};
Rect boxExtent(int x1, int y1, int x2, int y2, BoxStyle style);

// Text-screen kind: monochrome adapters use video mode 7.
bool colourScreen();

}  // namespace kv::crt
