/*
 * Lays out the button panel from tables and hands the buttons to the toolkit by number. Both
 * builders drop the old buttons, clear the panel, define the rectangles, attach labels or line
 * drawings and then draw the lot. Panel width and button height come from view(), label size and
 * colour from the graphics driver. The text panel takes its words from panelLabels(), which must
 * be filled before it is built. Help texts are looked up by the same button numbers, and
 * lastHelpText() keeps the message line from being rewritten on every pass.
 */
#include "viewer/button_bars.h"

#include <array>

#include "graph/graph.h"
#include "gui/buttons.h"
#include "gui/graphics_startup.h"
#include "input/pointer.h"
#include "render/message_line.h"
#include "render/view_state.h"
#include "viewer/viewer.h"

namespace kv {

namespace g = kv::graph;


namespace {

enum class Span : uint8_t { Full, LeftHalf, RightHalf };

// The drawings' y values are eighths of the button height.
struct Stroke {
    int16_t x1, eighthsY1, x2, eighthsY2;
};
using Drawing = std::array<Stroke, 7>;

struct BarButton {
    int16_t number;
    int16_t row;
    Span span;
    const char* smallDriverLabel;  // CGA and EGA; nullptr: a drawing
    const char* largeDriverLabel;  // drivers above EGA
    const Drawing* drawing;
    // How many entries of the drawing count: kPlus fills two of the seven, and the zeroed rest
    // must not be added as lines.
    uint8_t strokes;
};

// Outlines of a shaft 10 pixels wide and a head 20 wide, centred on x = 25.
constexpr Drawing kPlus = {{{15, 4, 35, 4}, {25, 3, 25, 5}}};
constexpr Drawing kMinus = {{{15, 4, 35, 4}}};
constexpr Drawing kUpArrow = {{{20, 6, 30, 6},
                               {20, 6, 20, 4},
                               {20, 4, 15, 4},
                               {15, 4, 25, 2},
                               {35, 4, 25, 2},
                               {35, 4, 30, 4},
                               {30, 6, 30, 4}}};
constexpr Drawing kDownArrow = {{{20, 2, 30, 2},
                                 {20, 2, 20, 4},
                                 {20, 4, 15, 4},
                                 {15, 4, 25, 6},
                                 {35, 4, 25, 6},
                                 {35, 4, 30, 4},
                                 {30, 4, 30, 2}}};
// Lying sideways, the shaft is 3 to 5 eighths of the button height thick and so grows with the
// button, while its length, x 25 to 35, stays in pixels.
constexpr Drawing kLeftArrow = {{{35, 3, 25, 3},
                                 {35, 5, 25, 5},
                                 {25, 3, 25, 2},
                                 {25, 2, 15, 4},
                                 {25, 6, 15, 4},
                                 {25, 6, 25, 5},
                                 {35, 3, 35, 5}}};
constexpr Drawing kRightArrow = {{{15, 3, 25, 3},
                                  {15, 5, 25, 5},
                                  {25, 3, 25, 2},
                                  {25, 2, 35, 4},
                                  {25, 6, 35, 4},
                                  {25, 6, 25, 5},
                                  {15, 3, 15, 5}}};

// Up and left share row 6, down and right row 7. "Global Delete" is cut to
// "Global" by the toolkit, which takes a label as one word.
constexpr BarButton kViewerBar[] = {
    {1, 0, Span::Full, "Zoom", "Zoom", nullptr, 0},
    {2, 1, Span::LeftHalf, nullptr, nullptr, &kPlus, 2},
    {3, 1, Span::RightHalf, nullptr, nullptr, &kMinus, 1},
    {4, 2, Span::Full, "Edit", "Edit", nullptr, 0},
    {5, 3, Span::Full, "Mode", "Mode", nullptr, 0},
    {6, 4, Span::Full, "Tiles", "Symbols", nullptr, 0},
    {7, 5, Span::Full, "Convert", "Convert", nullptr, 0},
    {8, 6, Span::LeftHalf, nullptr, nullptr, &kUpArrow, 7},
    {10, 6, Span::RightHalf, nullptr, nullptr, &kLeftArrow, 7},
    {9, 7, Span::LeftHalf, nullptr, nullptr, &kDownArrow, 7},
    {11, 7, Span::RightHalf, nullptr, nullptr, &kRightArrow, 7},
    {12, 8, Span::Full, "Display", "Display", nullptr, 0},
    {13, 9, Span::Full, "Set_Links", "Set_Links", nullptr, 0},
    {14, 10, Span::Full, "Draw", "Draw", nullptr, 0},
    {15, 11, Span::Full, "Global Delete", "Global", nullptr, 0},
    {16, 12, Span::Full, "Menu", "Menu", nullptr, 0},
};

// The editing buttons the viewer shows greyed out.
constexpr int16_t kDisabledInViewer[] = {4, 5, 6, 7, 13, 14, 15};

// Indexed by button number, not by place on the bar: 9 is down and 10 is left, although left
// stands beside up. Entry 0 only fills the slot for "no button".
constexpr const char* kViewerBarHelp[] = {
    "",
    "Allows you to zoom in on a particular region",
    "Increase magnification",
    "Decrease magnification",
    "Change mouse button defaults & edit patterns",
    "Set mode : Allow only specific map element changes",
    "Combine patterns into tiles",
    "Conversion options",
    "Scroll Up",
    "Scroll Down",
    "Scroll Left",
    "Scroll Right",
    "Change displayed features",
    "Set links to other maps",
    "Draw Roads, Rivers,Borders & change display widths",
    "Global delete options",
    "Return to Main Menu",
};

// Indexed by button number too, so the order has to follow the labels of the display panel, button
// 1 being the notes switch and 11 the exit.
constexpr const char* kDisplayPanelHelp[] = {
    "",
    "Toggle onscreen note diaply",
    "Toggle location redraw or full screen redraw on delete",
    "Toggle grid display. Switches blank location display on or off",
    "Toggle label display",
    "Toggle greeked and full size note displays",
    "Toggle alphabetic and numberic labels",
    "Switches big note display on/off",
    "Set label offsets",
    "Set the direction of the north arrow",
    "Set map orientation",
    "Return to main menu",
};

constexpr const char* kNoViewerHelp = "Button description not written";
constexpr const char* kBlankLine = "_";

struct Label {
    // The offset serves for both x and y.
    int16_t offset, size, colour;
};

void fullScreenViewport() { g::SetViewPort(0, 0, g::GetMaxX(), g::GetMaxY(), g::ClipOn); }

void clearArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // ClearViewPort wipes just the current viewport, so it is narrowed to the area first. It has
    // to be widened again afterwards, or later drawing would be clipped to the area.
    g::SetViewPort(x1, y1, x2, y2, g::ClipOn);
    g::ClearViewPort();
    fullScreenViewport();
}

// The box left of the panel where the viewer loop shows the mode letter.
void clearModeBox() {
    // With a largest x of 639 and a panel 100 wide, left is 539 and the box runs from x 519 to
    // 534, over the bottom 20 pixel rows.
    const int16_t left = g::GetMaxX() - view().panelWidth;
    clearArea(left - 20, g::GetMaxY() - 19, left - 5, g::GetMaxY());
}

// Neighbouring buttons share their border line, as one row's y2 is the next row's y1. With a
// largest x of 639, a panel 100 wide and buttons 30 high, the left half of row 6 is (539, 180) to
// (589, 210). `extra` reaches raised buttons only; flat ones get a fixed string.
void defineInPanel(int16_t number, int16_t row, Span span, bool raised, const char* extra) {
    const int16_t right = g::GetMaxX();
    const int16_t left = right - view().panelWidth;
    const int16_t middle = right - view().panelWidth / 2;
    const int16_t x1 = span == Span::RightHalf ? middle : left;
    const int16_t x2 = span == Span::LeftHalf ? middle : right;
    const int16_t y1 = row * view().buttonHeight;
    const int16_t y2 = (row + 1) * view().buttonHeight;
    if (raised)
        DefineRaisedButton(number, x1, y1, x2, y2, extra);
    else
        DefineButton(number, x1, y1, x2, y2, "B 99");
}

Label viewerBarLabel() {
    const int16_t third = view().buttonHeight / 3;
    // VGA is tested first so that it keeps the smaller size 4 whatever the wider test below would
    // give it.
    if (GraphDriver() == g::VGA) return {third, 4, 0};
    if (GraphDriver() > 5) return {third, 6, 0};
    return {1, 4, 99};
}

// Unlike the viewer's bar, this names the two drivers with the inset label; every other driver
// gets offset 1.
Label textPanelLabel() {
    const int16_t third = view().buttonHeight / 3;
    if (GraphDriver() == g::IBM8514) return {third, 6, 0};
    if (GraphDriver() == g::VGA) return {third, 4, 0};
    return {1, 4, 99};
}

void addDrawing(const BarButton& b, int16_t colour) {
    const int16_t h = view().buttonHeight;
    for (uint8_t k = 0; k < b.strokes; ++k) {
        const Stroke& s = (*b.drawing)[k];
        // The division drops the fraction: 3 eighths of a button 30 high is y 11. The product is
        // taken before the division, since 3 / 8 alone would be 0.
        AddLine(b.number, s.x1, static_cast<int16_t>(s.eighthsY1 * h / 8), s.x2,
                static_cast<int16_t>(s.eighthsY2 * h / 8), colour);
    }
}

}  // namespace

void clearPanel() {
    clearArea(g::GetMaxX() - view().panelWidth, 0, g::GetMaxX(), g::GetMaxY());
    modeLetterShown() = 0;
}

void buildViewerBar() {
    g::SetTextStyle(g::DefaultFont, g::HorizDir, 1);
    hidePointer();
    ForgetAllButtons();  // the panel is cleared anyway: no need to erase them one by one
    clearPanel();
    showPointer();

    // Raised buttons go by two named drivers, but label wording and line colour by the driver
    // number, so a driver above 5 that is neither of the two gets flat buttons with the
    // large-driver labels.
    const bool raised = GraphDriver() == g::IBM8514 || GraphDriver() == g::VGA;
    const bool largeDriver = GraphDriver() > 5;
    const Label label = viewerBarLabel();
    const int16_t lineColour = largeDriver ? 0 : 99;
    for (const BarButton& b : kViewerBar) defineInPanel(b.number, b.row, b.span, raised, "99");
    for (const BarButton& b : kViewerBar) {
        if (b.drawing != nullptr)
            addDrawing(b, lineColour);
        else
            AddLabel(b.number, label.offset, label.offset, label.size, label.colour,
                     largeDriver ? b.largeDriverLabel : b.smallDriverLabel);
    }
    // Disabled before the drawing below, so that the bar first appears with these buttons already
    // greyed.
    for (int16_t number : kDisabledInViewer) DisableButton(number);
    DrawAllButtons();
    refreshPanelSample();
}

void buildTextPanel(int16_t n) {
    // panelLabels() ends at slot kPanelLabelSlots, so a larger n would read past it. With n = 0 no
    // button is defined and the panel stays blank.
    if (n > kPanelLabelSlots) n = kPanelLabelSlots;
    // Erase the old buttons before the pointer is taken down for the batch:
    // the erase shows the pointer again when it ends, and a pointer shown
    // inside the batch would put back pixels from before the panel was
    // cleared.
    ClearAllButtons();
    PointerShownFlag() = 0;
    hidePointer();
    clearPanel();

    const bool raised = GraphDriver() > 5;
    const Label label = textPanelLabel();
    for (int16_t i = 1; i <= n; ++i) defineInPanel(i, static_cast<int16_t>(i - 1), Span::Full, raised, " 99 W 2");
    for (int16_t i = 1; i <= n; ++i)
        AddLabel(i, label.offset, label.offset, label.size, label.colour, panelLabels()[static_cast<size_t>(i)].str());

    clearPanel();
    clearModeBox();
    DrawAllButtons();
    // The sample is only asked for here, whereas buildViewerBar() refreshes it at once.
    panelSampleRefreshRequested() = true;
    // The last row's bottom edge lies at n times the height: 11 buttons 30 high end at y 330, and
    // the first free y is 331.
    firstFreePanelY() = static_cast<int16_t>(n * view().buttonHeight + 1);
    showPointer();
    PointerShownFlag() = 1;
}

std::string buttonHelpText(int16_t panel, int16_t button) {
    // The range check guards the table index: button 0 and numbers above 16 get the fallback text,
    // while on the display panel they fall through to the blank line.
    if (panel == kViewerBarPanel)
        return button >= 1 && button <= 16 ? kViewerBarHelp[button] : kNoViewerHelp;
    if (panel == kDisplayOptionsPanel && button >= 1 && button <= 11) return kDisplayPanelHelp[button];
    return kBlankLine;
}

void showButtonHelp(int16_t panel) {
    const std::string text = buttonHelpText(panel, ButtonAtPointer());
    // The comparison is with the last help text, not with what the line shows now. If another
    // message has replaced it, the help returns only once the text changes.
    if (text == lastHelpText()) return;
    showMessage(text);
    lastHelpText() = text;
}

}  // namespace kv
