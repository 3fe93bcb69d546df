// A small map on a bare machine's 640 x 480 VGA screen, for exact-pixel
// tests of what the renderer draws. The layers and note table live in the
// fixture; the view starts as at program start, at magnification 2.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dos/heap.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "machine/machine.h"
#include "mapdata/map_data.h"
#include "render/view_state.h"
#include "support/map_layers.h"

namespace kv {

struct Pixel {
    int16_t x, y;
    uint8_t colour;
};

class MapCanvas : public ::testing::Test {
protected:
    static constexpr uint16_t kWidth = 5, kHeight = 4, kNotes = 10;

    void SetUp() override {
        installMachine(makeBareMachine());
        graph::resetGraph();
        dos::heap().reset(200000);
        graph::setDetectedAdapter(graph::Adapter::VGA);
        int16_t driver = graph::VGA, mode = graph::VGAHi;
        graph::InitGraph(driver, mode, "");
        ASSERT_EQ(graph::GraphResult(), graph::grOk);
        GraphDriver() = driver;
        view().magnificationX = view().magnificationY = 2;
        view().originColumn = view().originRow = 1;

        layers.lend(kWidth, kHeight, kNotes, 0);
    }

    void TearDown() override {
        testing::MapLayers::takeBack();
        graph::resetGraph();
    }

    static int32_t cell(int16_t column, int16_t row) { return locationIndex(column, row); }

    // Gives (column, row) a normal note with this text.
    void putNote(int16_t column, int16_t row, const std::string& text) {
        ++map().noteCount;
        notes[map().noteCount].set(text);
        noteRefs[cell(column, row)] = static_cast<uint16_t>(map().noteCount);
    }

    static std::vector<uint8_t>& frame() { return machine().video.frame; }
    static uint8_t at(int x, int y) { return frame()[static_cast<size_t>(y) * machine().video.width + x]; }
    static void clearScreen() { std::fill(frame().begin(), frame().end(), uint8_t{0}); }
    static size_t litPixels() {
        return frame().size() - static_cast<size_t>(std::count(frame().begin(), frame().end(), uint8_t{0}));
    }

    static void expectPixels(const std::vector<Pixel>& pixels) {
        for (const Pixel& p : pixels)
            EXPECT_EQ(int{at(p.x, p.y)}, int{p.colour}) << "at (" << p.x << "," << p.y << ")";
    }

    // Small-font text as the library writes it, for building expected screens.
    static void writeText(const std::string& text, uint16_t size, int16_t x, int16_t y, uint16_t horiz,
                          uint16_t vert) {
        graph::SetColor(graph::GetMaxColor());
        graph::SetTextStyle(graph::SmallFont, graph::HorizDir, size);
        graph::SetTextJustify(horiz, vert);
        graph::OutTextXY(x, y, text);
    }

    testing::MapLayers layers;
    std::vector<uint8_t>& tile = layers.tile;
    std::vector<uint8_t>& foreground = layers.foreground;
    std::vector<uint8_t>& modifier = layers.modifier;
    std::vector<uint8_t>& roads = layers.roads;
    std::vector<uint8_t>& rivers = layers.rivers;
    std::vector<uint8_t>& borders = layers.borders;
    std::vector<uint16_t>& noteRefs = layers.noteRefs;
    std::vector<PString<60>>& notes = layers.notes;
};

}  // namespace kv
