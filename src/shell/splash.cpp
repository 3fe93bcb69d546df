#include "shell/splash.h"

#include <array>
#include <cstdint>

#include "crt/crt.h"
#include "dos/files.h"
#include "dos/heap.h"
#include "graph/graph.h"
#include "gui/graphics_startup.h"
#include "render/view_state.h"
#include "shell/program_object.h"

namespace kv {

namespace {

using namespace kv::graph;

constexpr const char* kPictureFile = "kormap.scr";
constexpr const char* kMakersMark = "KORMap - the map-making family";
constexpr int16_t kFadeStepMs = 30;
constexpr uint32_t kHoldMs = 1000;
// The picture is drawn in these colours only; every other one stays black.
constexpr std::array<int16_t, 4> kFadedColours = {2, 9, 12, 15};

struct Block {
    uint16_t size;
    int16_t x, y;
};

// The four images of the file, one after the other, and where each goes.
std::array<Block, 4> pictureBlocks() {
    const int16_t midX = static_cast<int16_t>(GetMaxX() / 2), maxY = GetMaxY();
    return {{
        {15054, static_cast<int16_t>(midX - 99), static_cast<int16_t>(maxY > 350 ? 100 : 50)},
        {4142, static_cast<int16_t>(midX - 85), 5},
        {6870, static_cast<int16_t>(midX - 207), static_cast<int16_t>(maxY - 90)},
        {3834, static_cast<int16_t>(midX - 131), static_cast<int16_t>(maxY - 40)},
    }};
}

// An image whose header claims more rows and columns than the block holds
// would have PutImage read past the buffer.
bool fitsBlock(const uint8_t* image, uint16_t size) {
    const uint16_t w1 = static_cast<uint16_t>(image[0] | image[1] << 8);
    const uint16_t h1 = static_cast<uint16_t>(image[2] | image[3] << 8);
    if (w1 > INT16_MAX || h1 > INT16_MAX) return false;
    const uint16_t needed = ImageSize(0, 0, static_cast<int16_t>(w1), static_cast<int16_t>(h1));
    GraphResult();  // an image of 64 KB or more reports an error; it is just too big here
    return needed != 0 && needed <= size;
}

// Reads and draws each block in turn. False at the first block that is
// short, damaged or finds no room on the heap: the file is taken as missing.
bool drawPicture(dos::ByteFile& file) {
    for (const Block& b : pictureBlocks()) {
        auto* buffer = static_cast<uint8_t*>(dos::heap().getMem(b.size));
        if (!buffer) return false;
        uint32_t got = 0;
        const bool ok = file.read(buffer, b.size, &got) == 0 && got == b.size && fitsBlock(buffer, b.size);
        if (ok) PutImage(b.x, b.y, buffer, CopyPut);
        dos::heap().freeMem(buffer);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

void showSplash() {
    SetGraphMode(GraphMode());
    PaletteType oneToOne;
    oneToOne.size = 16;
    for (int8_t i = 0; i < 16; ++i) oneToOne.colors[static_cast<size_t>(i)] = i;
    SetAllPalette(oneToOne);
    RestorePalette();
    BlackOutPalette();  // nothing drawn from here on shows until it is faded in

    // Skipped, the screen goes as it goes without a picture file: to
    // graphics with a black palette and straight back.
    dos::ByteFile file;
    if (!splashSkipped() && GetMaxY() >= 300 && file.open(kPictureFile) == 0 && drawPicture(file)) {
        file.close();
        SetColor(White);  // one of the faded colours
        SetTextStyle(SmallFont, HorizDir, view().noteTextSize);
        SetTextJustify(LeftText, TopText);
        OutTextXY(2, static_cast<int16_t>(GetMaxY() - 30), kMakersMark);
        // A skip asked for meanwhile (a map given to open) ends it at the next step.
        for (int16_t c : kFadedColours)
            if (!splashSkipped()) FadeInColour(c, kFadeStepMs);
        if (!splashSkipped()) crt::delay(kHoldMs);
        for (int16_t c : kFadedColours)
            if (!splashSkipped()) FadeOutColour(c, kFadeStepMs);
        ClearViewPort();
        RestorePalette();
    }
    RestoreCrtMode();
}

bool splashSkipped() { return shellState().splashSkipped; }

void setSplashSkipped(bool s) { shellState().splashSkipped = s; }

}  // namespace kv
