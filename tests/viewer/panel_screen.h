// A graphics screen as the viewer has it: one of the four adapters opened
// with the layout values start-up derives, the button toolkit ready, the
// program-drawn pointer shown with its limits on the whole screen. Input
// comes from a headless script when a test gives one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dos/heap.h"
#include "graph/graph.h"
#include "gui/buttons.h"
#include "gui/graphics_startup.h"
#include "headless/script_backend.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/map_data.h"
#include "mouse/mouse.h"
#include "render/message_line.h"
#include "render/view_state.h"
#include "viewer/button_bars.h"
#include "viewer/viewer.h"

namespace kv::test {

struct ScreenKind {
    const char* name;
    graph::Adapter adapter;
    int16_t driver, mode;
};
inline const ScreenKind kVga{"VGA", graph::Adapter::VGA, graph::VGA, graph::VGAHi};
inline const ScreenKind kEga{"EGA", graph::Adapter::EGA, graph::EGA, graph::EGAHi};
inline const ScreenKind kCga{"CGA", graph::Adapter::CGA, graph::CGA, graph::CGAHi};
inline const ScreenKind kIbm8514{"IBM8514", graph::Adapter::IBM8514, graph::IBM8514, graph::IBM8514HI};

class PanelScreen : public ::testing::Test {
protected:
    void SetUp() override { open(kVga); }

    void TearDown() override {
        releasePointerImages();
        graph::resetGraph();
        map().changed = false;
    }

    void open(const ScreenKind& kind) {
        installMachine(makeBareMachine());
        dos::heap().reset(400000);
        graph::resetGraph();
        graph::setDetectedAdapter(kind.adapter);
        int16_t driver = kind.driver, mode = kind.mode;
        graph::InitGraph(driver, mode, "");
        ASSERT_EQ(graph::GraphResult(), graph::grOk) << kind.name;
        GraphDriver() = driver;
        GraphMode() = mode;
        maxX = graph::GetMaxX();
        maxY = graph::GetMaxY();

        view().panelWidth = driver == graph::IBM8514 ? 105 : 95;
        view().buttonHeight = driver == graph::EGA ? 20 : driver == graph::VGA ? 30 : driver == graph::IBM8514 ? 40 : 12;
        if (maxX > 700) view().panelWidth = static_cast<int16_t>(view().panelWidth * 3 / 2);
        TopColour() = static_cast<uint8_t>(graph::GetMaxColor());
        BevelWidth() = view().buttonHeight > 20 ? 6 : 3;
        map().changed = false;

        releasePointerImages();
        mouse::resetMouseModule();
        machine().mouse.installed = true;
        resetPointer();
        pointer().programDrawn = true;
        setPointerLimits(0, 0, maxX, maxY);
        pointTo(0, 0);
        showPointer();
    }

    // Input from now on comes from this script; its end ends the run.
    static void script(const std::string& text) {
        std::string error;
        headless::RunOptions options;
        options.idlePollLimit = 200000;  // a loop that never settles fails fast
        auto backend = headless::ScriptBackend::fromText(text, options, &error);
        ASSERT_NE(backend, nullptr) << error;
        machine().setBackend(std::move(backend));
    }

    // Runs `body` to its end, failing the test if the script runs out first.
    template <class F>
    static void untilDone(F body) {
        try {
            body();
        } catch (const RunEnded& e) {
            ADD_FAILURE() << "the script ended first (status " << e.status << ")";
        }
        machine().setBackend(nullptr);  // no input, a clock moved only by delays
    }
    // Runs `body` until the script runs out, to look at the screen as it is
    // left in the middle of `body`.
    template <class F>
    static void untilScriptEnds(F body) {
        try {
            body();
            ADD_FAILURE() << "finished before the script ended";
        } catch (const RunEnded&) {
        }
        machine().setBackend(nullptr);  // no input, a clock moved only by delays
    }

    // Puts the mouse (and the pointer with it) at (x, y).
    static void pointTo(int16_t x, int16_t y) {
        machine().mouse.x = x;
        machine().mouse.y = y;
        pollPointer();
    }

    // The centre of a defined button.
    static std::pair<int16_t, int16_t> centreOf(int16_t button) {
        const GraphicButton* b = ButtonRecord(button);
        return {static_cast<int16_t>((b->x1 + b->x2) / 2), static_cast<int16_t>((b->y1 + b->y2) / 2)};
    }
    static void pointAt(int16_t button) {
        const auto [x, y] = centreOf(button);
        pointTo(x, y);
    }

    static std::vector<uint8_t>& frame() { return machine().video.frame; }
    static uint8_t at(int x, int y) { return frame()[static_cast<size_t>(y) * machine().video.width + x]; }
    // A block of the screen, row by row.
    static std::vector<uint8_t> block(int x1, int y1, int x2, int y2) {
        std::vector<uint8_t> out;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) out.push_back(at(x, y));
        return out;
    }
    // Colours 1..7 everywhere, so that anything cleared or left behind shows.
    void paintBusyScreen() {
        for (int y = 0; y <= maxY; ++y)
            for (int x = 0; x <= maxX; ++x)
                frame()[static_cast<size_t>(y) * machine().video.width + x] =
                    static_cast<uint8_t>(1 + (3 * x + 5 * y) % 7);
    }

    // The message line as showMessage leaves it for `text`; the line itself
    // is put back as it was.
    std::vector<uint8_t> lineShowing(const std::string& text) {
        const std::vector<uint8_t> now = messageLine();
        showMessage(text);
        std::vector<uint8_t> wanted = messageLine();
        size_t i = 0;
        for (int y = maxY - 10; y <= maxY - 1; ++y)
            for (int x = 0; x <= lineRight(); ++x) frame()[static_cast<size_t>(y) * machine().video.width + x] = now[i++];
        return wanted;
    }
    std::vector<uint8_t> messageLine() { return block(0, maxY - 10, lineRight(), maxY - 1); }
    int lineRight() const { return maxX - view().panelWidth - 25; }

    int16_t maxX = 0, maxY = 0;
};

}  // namespace kv::test
