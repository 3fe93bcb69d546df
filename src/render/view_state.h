// What part of the map is on screen and how it is drawn.
#pragma once

#include <cstdint>

#include "render/map_mode.h"

namespace kv {

struct ViewState {
    uint16_t originColumn = 0, originRow = 0;
    int16_t visibleColumns = 0, visibleRows = 0;
    int16_t firstVisibleColumn = 0, lastVisibleColumn = 0;
    int16_t firstVisibleRow = 0, lastVisibleRow = 0;
    int16_t magnificationX = 0, magnificationY = 0;
    int16_t panelWidth = 95;
    int16_t buttonHeight = 12;
    bool redrawRequested = false;
    bool notesOn = false;
    bool bigNotesOn = true;
    bool gridOn = true;
    bool labelsOn = false;
    bool alphaLabels = true;
    bool fullSizeNotes = false;
    bool redrawAll = true;
    bool monoMode = false;
    uint8_t noteTextSize = 4;
    uint8_t gridColour = 15;

    friend bool operator==(const ViewState&, const ViewState&) = default;
};

// Horizontal cell measures are multiplied by this: 2 with the CGA driver
// (GraphDriver 1), whose 640 x 200 pixels are about twice as tall as wide;
// 1 with every other driver.
int16_t columnScale();

struct ScreenPoint {
    int16_t x = 0, y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// A location as laid out on the screen. Midpoint k lies between corner k
// and corner k + 1 (the last corner pairs with corner 0); the bounding box
// is the corners' least and greatest coordinates.
struct LocationShape {
    uint8_t cornerCount = 4;
    ScreenPoint corners[6];
    ScreenPoint centre;
    ScreenPoint edgeMidpoints[6];
    ScreenPoint topLeft, bottomRight;
};

}  // namespace kv

// The program's view, view(), and the display preferences are in the
// program object; their faces come with this header.
#include "render/render_parts.h"
