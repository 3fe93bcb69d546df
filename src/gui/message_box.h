// The one small framed box in the middle of the text screen through which
// the program reports errors, asks yes/no questions and shows "Please Wait".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/gui_parts.h"

namespace kv {

inline uint8_t& BoxShownFlag() { return guiState().boxShownFlag; }
inline uint8_t& ColourTextFlag() { return guiState().colourTextFlag; }  // 0 when "/m" was given: prompts never blink

inline constexpr char kBreakLine = static_cast<char>(254);       // splits a message in two lines
inline constexpr char kBreakLineBlink = static_cast<char>(253);  // the same, and the prompt blinks

void ShowBox(const std::string& message, const std::string& prompt, uint8_t foreground, uint8_t background);
void RemoveBox();
void ShowError(const std::string& message);
void ShowNotice(const std::string& message);
char AskKey(const std::string& message, char first, char second);
char AskYesNo(const std::string& message);
void ShowPleaseWait(const std::string& message);
// A notice of several lines (up to kMaxNoticeLines, at most 60 characters
// each), left-aligned in one box a little taller than the others, closed
// by any key. No bell: the user asked for it.
inline constexpr size_t kMaxNoticeLines = 6;
void ShowLinesNotice(const std::vector<std::string>& lines);
void Beep(int16_t count);
void WaitKey();

// The two lines a message is split into, as the box shows them (before centring).
struct BoxLines {
    std::string first, second;
    bool blink = false;
    bool bell = false;  // the message was too long to split and was cut
};
BoxLines SplitBoxMessage(const std::string& message);

// Told of every box as it is shown, with its message (the line breaks as
// spaces) and its prompt; the host's tools keep what the program reported.
void setBoxObserver(BoxObserver observer);

// At program start: ColourTextFlag from the command line.
void readMessageBoxSwitches();

}  // namespace kv
