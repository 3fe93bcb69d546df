/*
 * Brings the graphics library into use and wraps the parts of it that the program sets up
 * centrally. Drivers and fonts are registered first, then InitGraphics opens a forced or detected
 * driver, leaving the outcome in the shared GraphDriver and GraphMode. The palette functions all
 * work from PaletteTable through one helper that caps each component at a level. Separate from
 * these, the printer functions record a heap buffer's machine address in a file for an outside
 * driver.
 */
#include "gui/graphics_startup.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "crt/console.h"
#include "dos/dos.h"
#include "dos/files.h"
#include "dos/heap.h"
#include "gui/message_box.h"
#include "switches/switches.h"

namespace kv {

namespace g = graph;

const std::array<PaletteColour, 16> PaletteTable = {{
    {0, 0, 0},    {0, 0, 28},   {36, 63, 36}, {0, 63, 63},  {28, 0, 0},   {44, 0, 63},
    {28, 18, 0},  {49, 49, 49}, {52, 52, 52}, {0, 0, 63},   {0, 28, 0},   {0, 28, 28},
    {63, 0, 0},   {28, 0, 28},  {63, 63, 36}, {63, 63, 63},
}};

namespace {

[[noreturn]] void stopWithRegistrationError(const char* name) {
    dos::writeLine(std::string(name) + ": " + g::GraphErrorMsg(g::GraphResult()));
    dos::halt(1);
}

// A forced driver that does not fit the heap leaves nothing to show a box with.
void stopIfNoDriverMemory() {
    // Relies on InitGraph having replaced the requested driver number with its error code, so it
    // only makes sense straight after that call.
    if (GraphDriver() != g::grNoLoadMem) return;
    dos::writeLine("Insufficient heap memory to allocate graphics grdr.");
    dos::writeLine("Terminating");
    dos::halt(0);
}

void forceDriver(int16_t driver, int16_t mode) {
    GraphDriver() = driver;
    GraphMode() = mode;
    g::InitGraph(GraphDriver(), GraphMode(), "");
    stopIfNoDriverMemory();
}

// Each component is capped at the level rather than scaled. Colour 1 (0, 0, 28) is set to (0, 0,
// 10) at level 10 and stays at its full value from level 28 upwards. The entry must be 0 to 15, as
// it indexes the table unchecked.
void setColourAtLevel(int16_t entry, int level) {
    const PaletteColour& c = PaletteTable[static_cast<size_t>(entry)];
    g::SetRGBPalette(entry, std::min<int>(level, c.red), std::min<int>(level, c.green),
                     std::min<int>(level, c.blue));
}

bool validEntry(int16_t entry) { return entry >= 0 && entry < static_cast<int16_t>(PaletteTable.size()); }

void pause(int16_t delayMs) {
    if (delayMs > 0) crt::delay(static_cast<uint32_t>(delayMs));
}

// Stores the low byte first, whatever the host's own byte order: 0x1234 becomes 34 12.
void putWord(uint8_t* at, uint16_t w) {
    at[0] = static_cast<uint8_t>(w & 0xFF);
    at[1] = static_cast<uint8_t>(w >> 8);
}

}  // namespace

void registerDriverOrStop(const g::BgiComponent* driver, const char* name) {
    if (g::RegisterBGIdriver(driver) < 0) stopWithRegistrationError(name);
}

void registerFontOrStop(const g::BgiComponent* font, const char* name) {
    if (g::RegisterBGIfont(font) < 0) stopWithRegistrationError(name);
}

void RegisterBuiltInGraphics() {
    registerDriverOrStop(&g::CGADriverProc, "CGA");
    registerDriverOrStop(&g::EGAVGADriverProc, "EGA/VGA");
}

void RegisterBuiltInFonts() {
    registerFontOrStop(&g::TriplexFontProc, "Triplex");
    registerFontOrStop(&g::SmallFontProc, "Small");
}

int16_t InitGraphics(bool quiet) {
    GraphDriver() = g::Detect;
    if (hasSwitch("/C")) {
        forceDriver(g::CGA, g::CGAHi);
    } else if (hasSwitch("/E")) {
        forceDriver(g::EGA, g::EGAHi);
    } else {
        g::InitGraph(GraphDriver(), GraphMode(), "");
    }
    // Reading GraphResult resets it in the BGI library, so the code is kept in a variable and the
    // message is built from GraphDriver, which holds the error after a failed InitGraph.
    const int16_t result = g::GraphResult();
    if (result == g::grOk) return 0;
    if (!quiet)
        ShowError(std::string("Error in graphics initialisation") + kBreakLine + g::GraphErrorMsg(GraphDriver()));
    return result;
}

int16_t SetProgramFill(int16_t fill, uint16_t colour) { return SetProgramFill(FillPatternSet().data(), fill, colour); }

int16_t SetProgramFill(const g::FillPatternType* patterns, int16_t fill, uint16_t colour) {
    // The cap keeps the colour within the current mode: 20 becomes 15 where GetMaxColor is 15.
    colour = std::min(colour, g::GetMaxColor());
    if (fill < kFirstUserFill || fill > kLastUserFill) return fill;
    // The fill number is the index itself, with nothing subtracted, so a table passed in must
    // reach up to slot kLastUserFill.
    g::SetFillPattern(patterns[fill], colour);
    return 0;
}

void FadeInColour(int16_t entry, int16_t delayMs) {
    if (!validEntry(entry)) return;
    // The loop makes 64 steps for any colour, so a delay of 10 adds up to about 640 ms even for a
    // dark colour that reaches its final value early.
    for (int level = 0; level <= 63; ++level) {
        setColourAtLevel(entry, level);
        pause(delayMs);
    }
}

void FadeOutColour(int16_t entry, int16_t delayMs) {
    if (!validEntry(entry)) return;
    // The first step sets the full table colour, and a component of 28 only begins to fall once
    // the level drops below 28.
    for (int level = 63; level >= 0; --level) {
        setColourAtLevel(entry, level);
        pause(delayMs);
    }
}

void BlackOutPalette() {
    for (int16_t i = 0; i < 16; ++i) g::SetRGBPalette(i, 0, 0, 0);
}

void RestorePalette() {
    // No table component exceeds 63, so this level yields the exact table colours.
    for (int16_t i = 0; i < 16; ++i) setColourAtLevel(i, 63);
}

bool CreatePrinterBufferFile() {
    dos::ByteFile f;
    if (f.create(kPrinterBufferFile) != dos::kOk) return false;
    return f.close() == dos::kOk;
}

bool RegisterPrinterBuffer(const void* buffer, uint16_t size) {
    // The driver outside reads the buffer where the machine holds it: the
    // block's own place in the heap, never where the host put it.
    const std::optional<dos::FarPointer> at = dos::heap().farPointerOf(buffer);
    if (!at) return false;
    // Seven bytes: the value 2, then segment, offset and size as words. Segment 0x2345, offset
    // 0x0010 and size 0x0400 are written as 02 45 23 10 00 00 04.
    uint8_t record[7];
    record[0] = 2;
    putWord(record + 1, at->segment);
    putWord(record + 3, at->offset);
    putWord(record + 5, size);

    dos::ByteFile f;
    if (f.open(kPrinterBufferFile, dos::OpenMode::ReadWrite) != dos::kOk) return false;
    // Seeking to the end adds the record after those already in the file.
    const bool written = f.seek(f.size()) == dos::kOk && f.write(record, sizeof record) == dos::kOk;
    // The close stands first in the expression so that it runs even when the write failed.
    return f.close() == dos::kOk && written;
}

}  // namespace kv
