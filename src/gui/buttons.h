// The graphic button toolkit: a fixed table of 150 on-screen buttons, each a
// screen rectangle and a short drawing program (its definition) that is
// interpreted anew every time the button is drawn. Screens define their
// buttons, draw them, poll for presses and remove them when they leave; a
// button bar is simply a group of table entries handled together.
//
// Definition language: words split at spaces, a command recognised by the
// upper-cased first character of its word:
//   "3" colour                      raised 3-D frame and face
//   "B" colour                      cleared rectangle with an outline
//   "T" dx dy size colour text      label in the small font ("_" = space)
//   "L" ax ay bx by colour          line       (offsets from x1, y1)
//   "R" ax ay bx by colour          rectangle  (offsets from x1, y1)
//   "C" dx dy radius colour         circle     (offsets from x1, y1)
//   "A" type size colour            arrow 1..8 (up, up-right, ... up-left)
//   "F" style colour extra          fill the rectangle
//   "K" colour                      current drawing colour
//   "W" font                        text font
// Numbers: 999 (and 99 as a colour) read as TopColour, a negative number as
// the default colour 7; a word that is not a number reads as 0 and sets
// ButtonError 6.
#pragma once

#include <cstdint>
#include <string>

#include "gui/gui_parts.h"

namespace kv {

inline constexpr int16_t kMaxButtons = 150;
inline constexpr int16_t kButtonDefinitionLength = 150;
inline constexpr uint8_t kDefaultButtonColour = 7;  // what a negative number reads as
inline constexpr uint8_t kDisabledFaceColour = 8;

// ButtonError codes.
namespace button_error {
inline constexpr int16_t None = 0;
inline constexpr int16_t OffScreen = 1;     // top-left corner off the screen
inline constexpr int16_t Truncated = 2;     // a definition was cut to 150 characters
inline constexpr int16_t OutOfRange = 3;    // button number outside 1..150
inline constexpr int16_t NotGraphics = 4;   // the screen is not in a graphics mode
inline constexpr int16_t BadCommand = 5;    // unknown command letter, or too few words for L, R, C, T
inline constexpr int16_t NotANumber = 6;    // a word that should be a number is not one
inline constexpr int16_t TooFewWords = 7;   // too few words for 3, A, B
inline constexpr int16_t NotDefined = 9;    // the entry is free
}  // namespace button_error

#pragma pack(push, 1)
// One table entry, 161 bytes; the rectangle is inclusive on all four sides.
struct GraphicButton {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint8_t defined = 0;  // 1 = in use
    uint8_t enabled = 0;  // 0 = greyed face, never reported by ButtonAtPointer
    uint8_t definitionLength = 0;
    char definitionChars[kButtonDefinitionLength] = {};

    std::string definition() const { return std::string(definitionChars, definitionLength); }
    void setDefinition(const std::string& text);  // cut to 150 characters
};
#pragma pack(pop)
static_assert(sizeof(GraphicButton) == 161);

inline int16_t& ButtonError() { return guiState().buttonError; }          // last error code (button_error)
inline uint8_t& PointerShownFlag() { return guiState().pointerShownFlag; }  // 1 = the toolkit hides/shows the pointer around its drawing
inline uint8_t& TopColour() { return guiState().topColour; }                // the highest colour number; start-up sets GetMaxColor
inline uint8_t& BevelWidth() { return guiState().bevelWidth; }              // width of a raised frame's bevel in pixels

// The table entry of button i (1..150), nullptr outside that range.
const GraphicButton* ButtonRecord(int16_t i);

// Definition. Nothing is drawn.
void DefineButton(int16_t i, int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& definition);
// "3 " followed by rest, or "3 99" when rest is empty; e.g. rest " 99 W 2".
void DefineRaisedButton(int16_t i, int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& rest);
void AppendToDefinition(int16_t i, const std::string& text);
// Appends " T dx dy size colour text"; size 0 = (y2 - y1) / 8, at least 1.
void AddLabel(int16_t i, int16_t dx, int16_t dy, int16_t size, int16_t colour, const std::string& text);
void AddLine(int16_t i, int16_t ax, int16_t ay, int16_t bx, int16_t by, int16_t colour);
void AddArrow(int16_t i, int16_t type, int16_t size, int16_t colour);

// Drawing and erasing.
void DrawButton(int16_t i);
void DrawAllButtons();
void EraseButton(int16_t i);
void EraseAllButtons();
void RemoveButton(int16_t i);  // erase and free the entry
void ClearAllButtons();        // erase all, then free all
void ForgetAllButtons();       // free all without touching the screen
// Greys an enabled button out and redraws it; it stays disabled until it is
// defined again.
void DisableButton(int16_t i);

// Presses. ButtonAtPointer polls the pointer and gives the lowest-numbered
// defined, enabled button under it, or 0. PollButtons gives
// (pointer buttons - 1) * 1000 + i while a pointer button is down over
// button i (left 7, right 1007, both 2007), else 0.
int16_t ButtonAtPointer();
int16_t PollButtons();

// Reserves the table (24150 bytes) from the program's heap once at start;
// when the heap cannot give it, writes "Insufficient heap memory to
// initialise graphics buttons" and stops with exit code 101.
void InitialiseButtons();

}  // namespace kv
