// The map canvas with a key, symbols and the message line: for tests of
// painting and of the whole redraw. Standard output is captured (the
// painter beeps there).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "map_canvas.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "render/geometry.h"
#include "render/map_mode.h"
#include "render/paint.h"

namespace kv {

// The map, the symbol set and the screen are shared by all tests, not held by the fixture. That is
// why SetUp and TearDown both reset them and why the helpers can be static.
class PainterCanvas : public MapCanvas {
protected:
    void SetUp() override {
        MapCanvas::SetUp();
        clearLibraries();
        map().tileKey = {};
        map().mapName = "WORLD";
        map().keyFileName = "DEFAULT";
        // The machine keeps a pointer to this member, so TearDown has to take it away before the
        // fixture object is destroyed.
        machine().setStdoutSink(&output);
    }

    void TearDown() override {
        machine().setStdoutSink(nullptr);
        map().tileKey = {};
        map().mapName.clear();
        map().keyFileName = "DEFAULT";
        clearLibraries();
        MapCanvas::TearDown();
    }

    // Symbol 0 means none, and symbol colour 16 lets the primitives keep their own colours; a
    // value from the palette overrides them.
    static void defineTile(uint8_t n, uint8_t pattern, uint8_t fillColour, uint8_t symbol = 0,
                           uint8_t symbolColour = 16) {
        TileDefinition& t = map().tileKey[n];
        t.fillPattern = pattern;
        t.fillColour = fillColour;
        t.foregroundSymbol = symbol;
        t.foregroundColour = symbolColour;
    }

    static void defineSymbol(int n, const std::vector<SymbolSlot>& slots) {
        ForegroundSymbol& s = ForegroundSet().symbol(n);
        // Emptied first, so that slots of an earlier, longer definition do not show through. The
        // caller must not pass more slots than a symbol holds.
        s = ForegroundSymbol{};
        for (size_t i = 0; i < slots.size(); ++i) s.slots[i] = slots[i];
    }
    static SymbolSlot slot(uint8_t kind, uint8_t colour, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2 = 0) {
        // The kind goes in the high four bits and the colour in the low four: kind 5 in colour 12
        // gives 5 * 16 + 12 = 92. A colour above 15 would alter the kind. For a circle x2 is the
        // radius, for a flood fill the border colour.
        return {static_cast<uint8_t>(kind << 4 | colour), x1, y1, x2, y2};
    }

    // Written straight into the frame, so neither the viewport nor the current fill style has an
    // effect.
    static void fillScreen(uint8_t colour) { std::fill(frame().begin(), frame().end(), colour); }
    static size_t count(uint8_t colour) { return static_cast<size_t>(std::count(frame().begin(), frame().end(), colour)); }

    // The pixels of a rectangle, row by row.
    static std::vector<uint8_t> region(int x1, int y1, int x2, int y2) {
        std::vector<uint8_t> out;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) out.push_back(at(x, y));
        return out;
    }

    // The message line as it stands against the line `reference` draws on
    // a blank screen.
    static void expectMessageLine(const std::function<void()>& reference) {
        // Ten rows, 469..478 on a screen 480 high; the bottom row is not part of the message line.
        const int y1 = graph::GetMaxY() - 10, y2 = graph::GetMaxY() - 1, x2 = mapAreaRight() - 25;
        const std::vector<uint8_t> shown = region(0, y1, x2, y2);
        // The reference is drawn on the real screen, so the frame and the viewport are saved and
        // put back. The drawing colour and text settings stay as `reference` leaves them.
        const std::vector<uint8_t> saved = frame();
        graph::ViewPortType vp;
        graph::GetViewSettings(vp);
        clearScreen();
        reference();
        const std::vector<uint8_t> expected = region(0, y1, x2, y2);
        frame() = saved;
        graph::SetViewPort(vp.x1, vp.y1, vp.x2, vp.y2, vp.clip);
        EXPECT_TRUE(shown == expected) << "the message line differs from the expected text";
    }
    // The default bitmap font in GetMaxColor, where a message starts.
    static void messageText(const std::string& text) {
        // Positions count from the viewport's corner and drawing is clipped to it, so the whole
        // screen is selected before the text is placed.
        graph::SetViewPort(0, 0, graph::GetMaxX(), graph::GetMaxY(), graph::ClipOn);
        graph::SetColor(graph::GetMaxColor());
        graph::SetTextStyle(graph::DefaultFont, graph::HorizDir, 1);
        graph::SetTextJustify(graph::LeftText, graph::TopText);
        graph::OutTextXY(10, static_cast<int16_t>(graph::GetMaxY() - 10), text);
    }

    static void expectViewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        graph::ViewPortType vp;
        graph::GetViewSettings(vp);
        EXPECT_EQ(vp.x1, x1);
        EXPECT_EQ(vp.y1, y1);
        EXPECT_EQ(vp.x2, x2);
        EXPECT_EQ(vp.y2, y2);
    }
    static void mapAreaViewport() { graph::SetViewPort(0, 0, mapAreaRight(), mapAreaBottom(), graph::ClipOn); }

    std::string output;
};

}  // namespace kv
