#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dos/heap.h"
#include "graph/graph.h"
#include "gui/buttons.h"
#include "gui/graphics_startup.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/map_data.h"
#include "mouse/mouse.h"
#include "render/geometry.h"
#include "render/redraw.h"
#include "render/view_state.h"
#include "support/map_layers.h"
#include "viewer/navigation.h"
#include "viewer/readout.h"

namespace kv {
namespace {

namespace g = kv::graph;

// Keys as the keyboard puts them in the buffer.
constexpr BiosKey kEnter = biosKey(0x1C, 13), kEsc = biosKey(0x01, 27), kNo = biosKey(0x31, 'n');
constexpr BiosKey kRight = biosKey(77, 0), kLeft = biosKey(75, 0), kUp = biosKey(72, 0), kDown = biosKey(80, 0);

// One thing the user does: a key, or the mouse moved to (x, y) with these
// buttons down.
struct Input {
    bool isKey = true;
    BiosKey key = 0;
    int16_t x = 0, y = 0;
    uint16_t buttons = 0;
};
Input mouseAt(int16_t x, int16_t y, uint16_t buttons) { return Input{false, 0, x, y, buttons}; }

// Plays the inputs to the program one at a time, each once the program has
// taken the one before and polled a while, so that no key is lost from the
// 15-key buffer and every mouse state is seen. A program still waiting
// after the last input has been played for a long time ends the run, so a
// wait that cannot finish fails the test instead of hanging it.
class UserBackend : public Backend {
public:
    void pump(bool) override {
        Machine& m = machine();
        if (m.keysBuffered() != 0 || ++polls_ < kPollsBetweenInputs) return;
        if (next_ == inputs.size()) {
            if (polls_ > kPollsAfterTheLast) throw RunEnded{-1};
            return;
        }
        const Input& in = inputs[next_++];
        polls_ = 0;
        if (in.isKey) {
            m.pushKey(in.key);
        } else {
            m.mouse.x = in.x;
            m.mouse.y = in.y;
            m.mouse.clamp();
            m.mouse.buttons = in.buttons;
        }
    }
    void present() override {}
    uint64_t now() override { return clock_; }
    void sleep(uint32_t ms) override { clock_ += ms; }
    void speaker(uint32_t) override {}
    void play(std::vector<Input> in) {
        inputs = std::move(in);
        next_ = 0;
        polls_ = 0;
    }
    bool allPlayed() const { return next_ == inputs.size(); }

private:
    static constexpr int kPollsBetweenInputs = 20, kPollsAfterTheLast = 200000;
    std::vector<Input> inputs;
    size_t next_ = 0;
    int polls_ = 0;
    uint64_t clock_ = 0;
};

// A map on a bare machine's 640 x 480 VGA screen (panel 95 pixels wide),
// steered from the keyboard as without a mouse: the arrow keys move the
// pointer 10 pixels, Enter stands for the left button.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<UserBackend>();
        user = backend.get();
        installMachine(std::make_unique<Machine>(std::move(backend)));
        machine().mouse.installed = false;
        dos::heap().reset(400000);
        g::resetGraph();
        g::setDetectedAdapter(g::Adapter::VGA);
        int16_t driver = g::VGA, mode = g::VGAHi;
        g::InitGraph(driver, mode, "");
        ASSERT_EQ(g::GraphResult(), g::grOk);
        GraphDriver() = driver;
        releasePointerImages();
        mouse::resetMouseModule();
        startPointer();
        pointer().keyStep = 10;
        setKeyHook(mainKeyHook);
        useMap(100, 100);
    }

    // As the viewer starts it: reset, program-drawn, shown.
    static void startPointer() {
        resetPointer();
        pointer().programDrawn = true;
        setPointerLimits(0, 0, g::GetMaxX(), g::GetMaxY());
        showPointer();
    }

    static void plugInMouse() {
        machine().mouse.installed = true;
        startPointer();
    }

    void TearDown() override {
        testing::MapLayers::takeBack();
        clearMap();
        releasePointerImages();
        g::resetGraph();
    }

    // An empty map of this size at magnification 1, origin (1, 1), drawn.
    void useMap(uint16_t width, uint16_t height) {
        layers.lend(width, height, 1, 1);
        map().mapName = "TEST";
        view().magnificationX = view().magnificationY = 1;
        view().originColumn = view().originRow = 1;
        redrawMap();
    }

    static std::vector<Input> keys(std::initializer_list<BiosKey> ks) {
        std::vector<Input> all;
        for (BiosKey k : ks) all.push_back(Input{true, k});
        return all;
    }
    static std::vector<Input> times(int n, BiosKey k) { return std::vector<Input>(static_cast<size_t>(n), Input{true, k}); }
    static std::vector<Input> join(std::initializer_list<std::vector<Input>> parts) {
        std::vector<Input> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }

    // The pointer on the centre of a drawn location.
    static void pointAt(int16_t column, int16_t row) {
        const LocationShape shape = locationShape(column, row);
        pointer().x = shape.centre.x;
        pointer().y = shape.centre.y;
    }

    static uint8_t at(int x, int y) { return machine().video.frame[static_cast<size_t>(y) * machine().video.width + x]; }

    UserBackend* user = nullptr;
    testing::MapLayers layers;
    std::vector<uint8_t>& tile = layers.tile;
    std::vector<uint16_t>& linkRefs = layers.linkRefs;
    std::vector<uint16_t>& noteRefs = layers.noteRefs;
};

// --- scrolling ------------------------------------------------------------------

TEST_F(Navigation, ScrollStepsAreHalfTheMapArea) {
    struct Row {
        int16_t mode, magnification, vertical, horizontal;
    };
    // 640 x 480: ((479 - 30) / 8) / 2 and ((639 - 95 - 20) / 10) / 2 at
    // magnification 1; a 200-line screen still steps 1 row at 10.
    for (const Row r : {Row{g::VGAHi, 1, 28, 26}, Row{g::VGAHi, 2, 14, 13}, Row{g::VGAHi, 10, 2, 2},
                        Row{g::VGALo, 10, 1, 2}, Row{g::VGAMed, 3, 6, 8}}) {
        g::SetGraphMode(r.mode);
        view().magnificationX = view().magnificationY = r.magnification;
        EXPECT_EQ(verticalScrollStep(), r.vertical) << "mode " << r.mode << " magnification " << r.magnification;
        EXPECT_EQ(horizontalScrollStep(), r.horizontal) << "mode " << r.mode << " magnification " << r.magnification;
    }
}

// A 100 x 100 map at magnification 1 shows 49 columns and 41 rows. Every
// edge link names a map, and the dialog that offers it is refused with "N":
// a key left in the buffer means no link was offered.
TEST_F(Navigation, ScrollMovesHalfAScreenAndOffersTheLinkAtTheEdge) {
    for (auto& link : map().edgeLinks) link.set("NEXT");
    struct Row {
        const char* name;
        void (*scroll)();
        uint16_t column, row;               // origin before
        uint16_t wantColumn, wantRow;       // origin after the redraw
        bool offered;
    };
    const Row rows[] = {
        {"up from row 5 stops at 1", scrollUp, 1, 5, 1, 1, false},
        {"up from row 40", scrollUp, 1, 40, 1, 12, false},
        {"up at row 1", scrollUp, 1, 1, 1, 1, true},
        {"down from row 1", scrollDown, 1, 1, 1, 29, false},
        {"down past the end is pulled back", scrollDown, 1, 50, 1, 60, false},
        {"down showing the last row", scrollDown, 1, 60, 1, 60, true},
        {"left from column 20 stops at 1", scrollLeft, 20, 1, 1, 1, false},
        {"left at column 1", scrollLeft, 1, 1, 1, 1, true},
        {"right from column 1", scrollRight, 1, 1, 27, 1, false},
        {"right showing the last column", scrollRight, 52, 1, 52, 1, true},
    };
    for (const Row& r : rows) {
        view().originColumn = r.column;
        view().originRow = r.row;
        machine().clearKeys();  // a waiting key would cut the redraw short
        redrawMap();
        user->play({});
        machine().pushKey(kNo);
        r.scroll();
        EXPECT_EQ(view().originColumn, r.wantColumn) << r.name;
        EXPECT_EQ(view().originRow, r.wantRow) << r.name;
        EXPECT_EQ(machine().keysBuffered() == 0, r.offered) << r.name;
    }
}

TEST_F(Navigation, EdgesAreTestedAgainstTheShownRangeAsSigned) {
    struct Row {
        ScrollDirection direction;
        int16_t lastShown;
        bool atEdge;
    };
    map().width = map().height = 10;
    for (const Row r : {Row{ScrollDirection::Down, 10, true}, Row{ScrollDirection::Down, 9, false},
                        Row{ScrollDirection::Down, -3, false}, Row{ScrollDirection::Right, 12, true},
                        Row{ScrollDirection::Right, -3, false}}) {
        view().lastVisibleRow = view().lastVisibleColumn = r.lastShown;
        EXPECT_EQ(atMapEdge(r.direction), r.atEdge) << "last shown " << r.lastShown;
    }
}

// --- magnification ----------------------------------------------------------------

TEST_F(Navigation, MagnificationStaysWithinOneToTen) {
    struct Row {
        const char* name;
        int16_t before;
        void (*command)();
        int16_t after;
        bool redrawn;
    };
    const Row rows[] = {
        {"up", 3, magnifyUp, 4, true},
        {"up at 10", 10, magnifyUp, 10, false},
        {"down", 3, magnifyDown, 2, true},
        {"down at 1", 1, magnifyDown, 1, false},
        {"key 0 means 10", 3, [] { setMagnification(0); }, 10, true},
        {"key 5", 3, [] { setMagnification(5); }, 5, true},
        {"beyond 10", 3, [] { setMagnification(12); }, 10, true},
    };
    for (const Row& r : rows) {
        view().magnificationX = view().magnificationY = r.before;
        view().redrawRequested = true;  // a redraw clears it as it starts
        r.command();
        EXPECT_EQ(view().magnificationX, r.after) << r.name;
        EXPECT_EQ(view().magnificationY, r.after) << r.name;
        EXPECT_EQ(!view().redrawRequested, r.redrawn) << r.name;
    }
}

// --- region zoom --------------------------------------------------------------------

TEST_F(Navigation, RegionMagnificationFitsTheBlockWidth) {
    struct Row {
        int16_t magnification, x1, x2, want;
    };
    // w = 639 - 95 - 10 x magnification, m = (w / (x2 - x1)) / 10 in 1..10.
    for (const Row r : {Row{2, 1, 10, 5}, Row{1, 1, 2, 10}, Row{1, 1, 100, 1}, Row{2, 10, 4, 1}, Row{1, 3, 13, 5}}) {
        view().magnificationX = view().magnificationY = r.magnification;
        EXPECT_EQ(regionMagnification(r.x1, r.x2), r.want) << r.x1 << ".." << r.x2 << " at " << r.magnification;
    }
}

// Without a mouse the block is taken with Enter, steered with the arrow
// keys and cancelled with Esc.
TEST_F(Navigation, RegionZoomFromTheKeyboard) {
    struct Row {
        const char* name;
        int16_t column, row;  // where the pointer starts
        std::vector<Input> inputs;
        int16_t magnification;
        uint16_t originColumn, originRow;
        bool redrawRequested;
    };
    const Row rows[] = {
        {"ten columns wide", 3, 4, join({keys({kEnter}), times(10, kRight), times(2, kDown), keys({kEnter})}), 5, 3,
         4, true},
        {"one location: no change", 3, 4, keys({kEnter, kEnter}), 1, 1, 1, false},
        {"left of the start is held at the start", 3, 4, join({keys({kEnter}), times(5, kLeft), keys({kEnter})}), 1,
         1, 1, false},
        {"Esc while dragging", 3, 4, join({keys({kEnter}), times(4, kRight), keys({kEsc})}), 1, 1, 1, true},
        {"Esc at the first prompt", 3, 4, keys({kEsc}), 1, 1, 1, true},
        // Past the 49 drawn columns: Enter takes the last column reached.
        {"steered off the drawn columns", 3, 4, join({keys({kEnter}), times(60, kRight), keys({kEnter})}), 1, 3, 4,
         true},
        // Row 44 is not drawn (41 rows show): a block started there is none.
        {"started below the drawn rows", 3, 44, join({keys({kEnter}), times(6, kUp), keys({kEnter})}), 1, 1, 1,
         false},
    };
    for (const Row& r : rows) {
        redrawMap();
        pointAt(r.column, r.row);
        user->play(r.inputs);
        ASSERT_NO_THROW(regionZoom()) << r.name;
        EXPECT_TRUE(user->allPlayed()) << r.name;
        EXPECT_EQ(machine().keysBuffered(), 0u) << r.name;
        EXPECT_EQ(view().magnificationX, r.magnification) << r.name;
        EXPECT_EQ(view().magnificationY, r.magnification) << r.name;
        EXPECT_EQ(view().originColumn, r.originColumn) << r.name;
        EXPECT_EQ(view().originRow, r.originRow) << r.name;
        EXPECT_EQ(view().redrawRequested, r.redrawRequested) << r.name;
        EXPECT_EQ(pointer().limitX2, g::GetMaxX()) << r.name;
        EXPECT_EQ(pointer().limitY2, g::GetMaxY()) << r.name;
        machine().clearKeys();
        view().magnificationX = view().magnificationY = 1;
        view().originColumn = view().originRow = 1;
        view().redrawRequested = false;
    }
}

// With a mouse: the click on "Zoom" may still be held when the selection
// starts, and a release off the drawn locations does not end the drag.
TEST_F(Navigation, RegionZoomWithTheMouse) {
    plugInMouse();
    struct Row {
        const char* name;
        Input before;  // the mouse as the command starts
        std::vector<Input> inputs;
        int16_t magnification;
        uint16_t originColumn, originRow;
    };
    // Location (c, r) has its centre at (10 c + 15, 10 r + 5).
    const Row rows[] = {
        {"the starting click held", mouseAt(600, 20, 1),
         {mouseAt(600, 20, 0), mouseAt(45, 45, 0), mouseAt(45, 45, 1), mouseAt(145, 65, 1), mouseAt(145, 65, 0)}, 5,
         3, 4},
        {"released below the drawn rows, ended back over the map", mouseAt(45, 45, 0),
         {mouseAt(45, 45, 1), mouseAt(145, 445, 1), mouseAt(145, 445, 0), mouseAt(225, 65, 0)}, 2, 3, 4},
        {"right button at the first prompt", mouseAt(45, 45, 0), {mouseAt(45, 45, 2), mouseAt(45, 45, 0)}, 1, 1, 1},
    };
    for (const Row& r : rows) {
        redrawMap();
        machine().mouse.x = r.before.x;
        machine().mouse.y = r.before.y;
        machine().mouse.buttons = r.before.buttons;
        user->play(r.inputs);
        ASSERT_NO_THROW(regionZoom()) << r.name;
        EXPECT_TRUE(user->allPlayed()) << r.name;
        EXPECT_EQ(pointer().buttons, 0) << r.name;
        EXPECT_EQ(view().magnificationX, r.magnification) << r.name;
        EXPECT_EQ(view().originColumn, r.originColumn) << r.name;
        EXPECT_EQ(view().originRow, r.originRow) << r.name;
        EXPECT_TRUE(view().redrawRequested) << r.name;
        view().magnificationX = view().magnificationY = 1;
        view().originColumn = view().originRow = 1;
        view().redrawRequested = false;
    }
}

// --- overview zoom -----------------------------------------------------------------

TEST_F(Navigation, OverviewScaleFitsEveryMap) {
    struct Row {
        uint16_t width, height;
        int32_t num, den;
        int16_t x0, y0, x1, y1;
    };
    // A = 524 and B = 409: a location is the largest number of half pixels
    // s with width x s < 2A and height x s < 2B, or 1 / d of one.
    for (const Row r : {Row{40, 30, 26, 1, 2, 9, 522, 399}, Row{1, 1, 817, 1, 58, 0, 466, 408},
                        Row{1047, 10, 1, 1, 1, 202, 523, 206}, Row{1048, 10, 1, 2, 131, 203, 393, 205},
                        Row{32767, 1, 1, 32, 7, 204, 517, 204}, Row{2, 16000, 1, 20, 262, 4, 262, 404}}) {
        map().width = r.width;
        map().height = r.height;
        const OverviewLayout l = overviewLayout();
        EXPECT_EQ(l.scaleNum, r.num) << r.width << " x " << r.height;
        EXPECT_EQ(l.scaleDen, r.den) << r.width << " x " << r.height;
        EXPECT_EQ(l.x0, r.x0) << r.width << " x " << r.height;
        EXPECT_EQ(l.y0, r.y0) << r.width << " x " << r.height;
        EXPECT_EQ(l.x1, r.x1) << r.width << " x " << r.height;
        EXPECT_EQ(l.y1, r.y1) << r.width << " x " << r.height;
    }
}

// The box at its top left limit chooses (1, 1); at its bottom right limit
// the view shows the map's last column and row; beyond the sketch the origin
// stays on the map.
TEST_F(Navigation, OverviewBoxReachesTheWholeMap) {
    struct Size {
        uint16_t width, height;
    };
    for (const Size size : {Size{40, 30}, Size{300, 200}, Size{1100, 3}, Size{32767, 1}, Size{1, 16000}, Size{3, 2}}) {
        for (const int16_t magnification : {int16_t{1}, int16_t{10}}) {
            map().width = size.width;
            map().height = size.height;
            view().magnificationX = view().magnificationY = magnification;
            view().originColumn = view().originRow = 1;
            layOutView();
            const OverviewLayout l = overviewLayout();
            const std::string name = std::to_string(size.width) + " x " + std::to_string(size.height) + " at " +
                                     std::to_string(magnification);

            EXPECT_EQ(overviewOrigin(l, l.boxLeftMin, l.boxTopMin), (MapLocation{1, 1})) << name;
            EXPECT_EQ(overviewOrigin(l, -30000, -30000), (MapLocation{1, 1})) << name;
            const MapLocation beyond = overviewOrigin(l, 30000, 30000);
            EXPECT_EQ(beyond, (MapLocation{static_cast<int16_t>(size.width), static_cast<int16_t>(size.height)}))
                << name;

            const MapLocation last = overviewOrigin(l, l.boxLeftMax, l.boxTopMax);
            view().originColumn = static_cast<uint16_t>(last.column);
            view().originRow = static_cast<uint16_t>(last.row);
            layOutView();
            recordVisibleRange();
            EXPECT_EQ(view().lastVisibleColumn, size.width) << name;
            EXPECT_EQ(view().lastVisibleRow, size.height) << name;
        }
    }
}

TEST_F(Navigation, OverviewFromTheKeyboard) {
    useMap(40, 30);
    tile[locationIndex(1, 1)] = 5;
    view().magnificationX = view().magnificationY = 4;
    view().originColumn = 7;
    view().originRow = 3;
    redrawMap();  // 12 columns and 10 rows show

    struct Row {
        const char* name;
        std::vector<Input> inputs;
        uint16_t originColumn, originRow;  // before the redraw's clamping
    };
    const Row rows[] = {
        {"Esc keeps the view", keys({kEsc}), 7, 3},
        // Far past the sketch: the pointer is held to the box's limits.
        {"Enter at the bottom right", join({times(70, kRight), times(70, kDown), keys({kEnter})}), 29, 21},
        {"Enter at the top left", join({times(70, kLeft), times(70, kUp), keys({kEnter})}), 1, 1},
    };
    for (const Row& r : rows) {
        user->play(r.inputs);
        view().redrawRequested = false;
        ASSERT_NO_THROW(overviewZoom()) << r.name;
        EXPECT_TRUE(user->allPlayed()) << r.name;
        EXPECT_EQ(machine().keysBuffered(), 0u) << r.name;
        EXPECT_EQ(view().originColumn, r.originColumn) << r.name;
        EXPECT_EQ(view().originRow, r.originRow) << r.name;
        EXPECT_TRUE(view().redrawRequested) << r.name;
        EXPECT_EQ(pointer().limitX1, 0) << r.name;
        EXPECT_EQ(pointer().limitY2, g::GetMaxY()) << r.name;
        // The sketch stays until the redraw, the box gone: the frame at
        // (2, 9)-(522, 399) and location (1, 1), 13 pixels a side, outlined
        // in the same colour, white; the locations without a tile are blank.
        EXPECT_EQ(at(15, 9), 15) << r.name;
        EXPECT_EQ(at(2, 200), 15) << r.name;
        EXPECT_EQ(at(15, 22), 15) << r.name;
        EXPECT_EQ(at(8, 22), 15) << r.name;
        EXPECT_EQ(at(30, 22), 0) << r.name;
        EXPECT_EQ(at(300, 300), 0) << r.name;
        view().originColumn = 7;
        view().originRow = 3;
    }
}

// With no memory left for the strips under the box, it is drawn and taken
// away in XOR mode: the sketch comes back whole.
TEST_F(Navigation, OverviewBoxWithoutMemory) {
    useMap(40, 30);
    std::fill(tile.begin(), tile.end(), uint8_t{1});
    view().magnificationX = view().magnificationY = 4;
    redrawMap();
    pointer().x = 200;
    pointer().y = 200;
    void* rest = dos::heap().getMem(dos::heap().memAvail() - dos::Heap::kGranule);
    ASSERT_NE(rest, nullptr);
    user->play(join({times(3, kLeft), keys({kEnter})}));
    ASSERT_NO_THROW(overviewZoom());
    dos::heap().freeMem(rest);
    // The box's last corner was (171, 201): its left edge lay on the
    // outline at x = 171, its top edge on the blank between the outlines
    // at y = 191 and 204 (the pointer is back at (170, 200), over the
    // box's corner).
    EXPECT_EQ(view().originColumn, 14);
    EXPECT_EQ(view().originRow, 15);
    EXPECT_EQ(at(171, 230), 15);
    EXPECT_EQ(at(180, 201), 0);
    EXPECT_EQ(at(180, 204), 15);
}

TEST_F(Navigation, OverviewWithTheMouse) {
    plugInMouse();
    useMap(40, 30);
    view().magnificationX = view().magnificationY = 4;
    struct Row {
        const char* name;
        Input before;
        std::vector<Input> inputs;
        uint16_t originColumn, originRow;
    };
    // The sketch's frame starts at (2, 9), a location is 13 pixels, and the
    // box's corner is one pixel below and right of the pointer.
    const Row rows[] = {
        {"opened by a right click still held", mouseAt(600, 20, 2),
         {mouseAt(600, 20, 0), mouseAt(131, 60, 0), mouseAt(131, 60, 1), mouseAt(131, 60, 0)}, 11, 5},
        {"right click cancels", mouseAt(131, 60, 0), {mouseAt(131, 60, 2), mouseAt(131, 60, 0)}, 7, 3},
        {"the mouse held to the box's limits", mouseAt(131, 60, 0),
         {mouseAt(639, 479, 0), mouseAt(639, 479, 1), mouseAt(639, 479, 0)}, 29, 21},
    };
    for (const Row& r : rows) {
        view().originColumn = 7;
        view().originRow = 3;
        redrawMap();
        machine().mouse.x = r.before.x;
        machine().mouse.y = r.before.y;
        machine().mouse.buttons = r.before.buttons;
        user->play(r.inputs);
        ASSERT_NO_THROW(overviewZoom()) << r.name;
        EXPECT_TRUE(user->allPlayed()) << r.name;
        EXPECT_EQ(pointer().buttons, 0) << r.name;
        EXPECT_EQ(view().originColumn, r.originColumn) << r.name;
        EXPECT_EQ(view().originRow, r.originRow) << r.name;
        EXPECT_TRUE(view().redrawRequested) << r.name;
    }
}

}  // namespace
}  // namespace kv
