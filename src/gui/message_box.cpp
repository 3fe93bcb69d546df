// The message box: one framed window in the middle of the text screen, seven
// rows high, holding up to two lines of message and a prompt.
#include "gui/message_box.h"

#include <algorithm>
#include <string>

#include "crt/crt.h"
#include "dos/dos.h"
#include "gui/text_entry.h"
#include "input/pointer.h"

namespace kv {

// Shows one framed box at a time on the text screen and puts the console back when it goes.
// ShowBox removes a box still up, tells the observer, splits the message, saves cursor, window and
// attribute in the program object, then draws and sets BoxShownFlag; RemoveBox undoes this and
// does nothing while the flag is 0. ShowError, ShowNotice and AskKey wrap the pair around a wait
// for a key, while ShowPleaseWait leaves the box up for a later RemoveBox or the next box.
void setBoxObserver(BoxObserver observer) { guiState().boxObserver = observer; }

namespace {

constexpr size_t kMaxMessage = 255;
constexpr size_t kMaxLine = 80;
constexpr size_t kLongLine = 70;   // a longer line is cut or split
constexpr size_t kSplitFrom = 20;  // the last space at 70..20 splits a long message
constexpr int kMinWidth = 16;
constexpr int kTopRow = 9, kBottomRow = 15;

// What RemoveBox puts back.
GuiState::SavedConsole& saved() { return guiState().savedConsole; }

// A line longer than 70 characters keeps 68 and "...", so that the box fits the screen.
std::string cutLine(std::string line) {
    line.resize(std::min(line.size(), kMaxLine));
    // A line of 70 stays whole; one of 71 becomes 68 + 3 = 71 characters.
    if (line.size() > kLongLine) line = line.substr(0, kLongLine - 2) + "...";
    return line;
}

// An even width lets the box lie evenly about the middle, between columns 40 and 41.
void makeEven(std::string& line) {
    if (line.size() % 2) line += ' ';
}

void writeLine(int row, const std::string& line) {
    crt::gotoXY(1, row);
    crt::write(line);
}

}  // namespace

BoxLines SplitBoxMessage(const std::string& message) {
    const std::string text = message.substr(0, kMaxMessage);
    BoxLines lines;
    size_t at = text.find(kBreakLine);
    if (at == std::string::npos) {
        // Looked for only when the plain break is absent, so the plain one wins when a message has
        // both.
        at = text.find(kBreakLineBlink);
        lines.blink = at != std::string::npos;
    }
    if (at != std::string::npos) {
        lines.first = cutLine(text.substr(0, at));
        lines.second = cutLine(text.substr(at + 1));
    } else if (text.size() > kLongLine) {
        // Positions 70 down to 20, counted from 1.
        const size_t space = text.rfind(' ', kLongLine - 1);
        // npos is the largest size_t and would pass the >= test, so it is ruled out first. A space
        // at index 69 leaves 69 characters for the first line.
        if (space != std::string::npos && space >= kSplitFrom - 1) {
            lines.first = text.substr(0, space);
            // A second line too long for the box is cut like the split lines.
            lines.second = cutLine(text.substr(space + 1));
        } else {
            // 73 characters here, 74 once evened, which gives h = 39 in ShowBox and a frame from
            // column 2 to 79.
            lines.first = text.substr(0, kLongLine) + "...";
            lines.bell = true;
        }
    } else {
        lines.first = text;
    }
    return lines;
}

void ShowBox(const std::string& message, const std::string& prompt, uint8_t foreground, uint8_t background) {
    // There is one saved record, so an old box has to go before the console is saved again, or its
    // own window would be kept as the one to return to.
    RemoveBox();
    if (const BoxObserver boxObserver = guiState().boxObserver) {
        std::string plain = message;
        for (char& c : plain)
            if (c == kBreakLine || c == kBreakLineBlink) c = ' ';
        // The observer gets the message uncut, before the split.
        boxObserver(plain, prompt);
    }
    BoxLines lines = SplitBoxMessage(message);
    if (lines.bell) Beep(1);

    std::string promptLine = prompt.substr(0, kMaxLine);
    makeEven(lines.first);
    makeEven(lines.second);
    makeEven(promptLine);
    int w = std::max(static_cast<int>(lines.first.size()), kMinWidth);
    w = std::max(w, static_cast<int>(lines.second.size()));
    // The prompt has no say in the width: AlignCentre crops one longer than the field. With w =
    // 16, h is 10: the frame spans columns 31 to 50 and the inside 32 to 49, the 18 of field.
    const int field = w + 2;
    const int h = (w + 4) / 2;

    saved().col = crt::whereXAbs();
    saved().row = crt::whereYAbs();
    saved().window = crt::textWindow();
    saved().textAttr = crt::textAttr();
    const bool colour = crt::colourScreen();
    if (colour) crt::setTextAttr(static_cast<uint8_t>(foreground + 16 * background));

    const uint8_t boxAttr = crt::attr(foreground, background);
    saved().windowOpen = crt::openWindow(41 - h, kTopRow, 40 + h, kBottomRow, boxAttr, crt::BoxStyle::SingleShadow);
    // Without room to save the screen the message still has to be seen.
    if (!saved().windowOpen) crt::drawBox(41 - h, kTopRow, 40 + h, kBottomRow, boxAttr, crt::BoxStyle::SingleShadow);

    // Rows now count inside the frame: 2, 3 and 4 are screen rows 11, 12 and 13.
    crt::window(42 - h, kTopRow + 1, 39 + h, kBottomRow - 1);
    writeLine(2, AlignCentre(lines.first, field, ' '));
    writeLine(3, AlignCentre(lines.second, field, ' '));
    // Set after the message is written, so that only the prompt blinks.
    if (lines.blink && ColourTextFlag() == 1 && colour) crt::textColor(static_cast<uint8_t>(foreground + 16));
    writeLine(4, AlignCentre(promptLine, field, ' '));
    BoxShownFlag() = 1;
}

void RemoveBox() {
    if (!BoxShownFlag()) return;
    // A box that was merely drawn has no window of its own to close.
    if (saved().windowOpen) crt::closeWindow();
    crt::window(saved().window);
    crt::gotoXYAbs(saved().col, saved().row);
    crt::setTextAttr(saved().textAttr);
    saved() = GuiState::SavedConsole{};
    BoxShownFlag() = 0;
}

void ShowError(const std::string& message) {
    ShowBox(message, "Press any key", crt::Red, crt::LightGray);
    Beep(1);
    WaitKey();
    RemoveBox();
}

void ShowNotice(const std::string& message) {
    ShowBox(message, "Press any key", crt::Blue, crt::LightGray);
    Beep(1);
    WaitKey();
    RemoveBox();
}

char AskKey(const std::string& message, char first, char second) {
    ShowBox(message, "Press Y or N", crt::Brown, crt::LightGray);
    Beep(1);
    char answer;
    do {
        // Keys are upper-cased before the comparison, so first and second must be capitals: a
        // small letter would never match and the loop would not end.
        answer = UpperCaseText(std::string(1, static_cast<char>(readKey())))[0];
    } while (answer != first && answer != second);
    RemoveBox();
    return answer;
}

char AskYesNo(const std::string& message) { return AskKey(message, 'Y', 'N'); }

void ShowLinesNotice(const std::vector<std::string>& lines) {
    RemoveBox();
    const size_t count = std::min(lines.size(), kMaxNoticeLines);
    std::vector<std::string> shown;
    for (size_t i = 0; i < count; ++i) shown.push_back(cutLine(lines[i]));
    if (const BoxObserver boxObserver = guiState().boxObserver) {
        std::string plain;
        for (const std::string& line : shown) plain += (plain.empty() ? "" : " ") + line;
        boxObserver(plain, "Press any key");
    }
    int w = kMinWidth;
    for (const std::string& line : shown) w = std::max(w, static_cast<int>(line.size()));
    w += w % 2;
    const int h = (w + 4) / 2;
    // Frame, a blank, the lines, a blank, the prompt, frame: centred on the
    // rows of the two-line box.
    const int rows = static_cast<int>(count) + 5;
    // Two lines give 7 rows, 9 to 15 as in ShowBox; six give 11 rows, 7 to 17.
    const int top = 12 - rows / 2, bottom = top + rows - 1;

    saved().col = crt::whereXAbs();
    saved().row = crt::whereYAbs();
    saved().window = crt::textWindow();
    saved().textAttr = crt::textAttr();
    if (crt::colourScreen()) crt::setTextAttr(static_cast<uint8_t>(crt::Blue + 16 * crt::LightGray));
    const uint8_t boxAttr = crt::attr(crt::Blue, crt::LightGray);
    saved().windowOpen = crt::openWindow(41 - h, top, 40 + h, bottom, boxAttr, crt::BoxStyle::SingleShadow);
    if (!saved().windowOpen) crt::drawBox(41 - h, top, 40 + h, bottom, boxAttr, crt::BoxStyle::SingleShadow);
    crt::window(42 - h, top + 1, 39 + h, bottom - 1);
    for (size_t i = 0; i < count; ++i) writeLine(static_cast<int>(i) + 2, " " + shown[i]);
    writeLine(static_cast<int>(count) + 3, AlignCentre("Press any key", w + 2, ' '));
    BoxShownFlag() = 1;
    WaitKey();
    RemoveBox();
}

void ShowPleaseWait(const std::string& message) {
    ShowBox(message, "Please Wait", crt::Green, crt::LightGray);
}

// A count of 0 or less is silent.
void Beep(int16_t count) {
    for (int16_t i = 0; i < count; ++i) machine().writeStdout("\a");
}

// The key is thrown away, but it has passed the key hook, and the idle hook runs during the wait.
void WaitKey() { readKey(); }

void readMessageBoxSwitches() {
    ColourTextFlag() = 1;
    // Only a parameter that is exactly the switch counts; a longer one that starts with it leaves
    // blinking on.
    for (int i = 1; i <= dos::paramCount(); ++i)
        if (dos::paramStr(i) == "/m" || dos::paramStr(i) == "/M") ColourTextFlag() = 0;
}

}  // namespace kv
