// The program's use of the graphics library as a whole: the built-in drivers
// and fonts, opening graphics once at start-up, the driver and mode every
// later graphics screen re-enters with, the palette fades of the splash
// screen and the one place where a fill number becomes fill settings.
#pragma once

#include <array>
#include <cstdint>

#include "graph/graph.h"
#include "gui/gui_parts.h"

namespace kv {

// The driver and mode InitGraph was given and filled in. After a failed
// InitGraph GraphDriver holds the library's error code.
inline int16_t& GraphDriver() { return guiState().graphDriver; }
inline int16_t& GraphMode() { return guiState().graphMode; }

// One colour on the 0..63 scale of the DAC.
struct PaletteColour {
    uint8_t red, green, blue;
};
// The program's sixteen colours, by colour number.
extern const std::array<PaletteColour, 16> PaletteTable;

// The user fill patterns by fill number (gui_parts.h).
inline FillPatternTable& FillPatternSet() { return guiState().fillPatterns; }

// Registers the compiled-in CGA and EGA/VGA drivers (before any other
// graphics call) and, later in the start sequence, the Triplex and Small
// fonts. A registration the library refuses writes "<name>: <error text>"
// to standard output and stops the program with exit code 1.
void RegisterBuiltInGraphics();
void RegisterBuiltInFonts();
// One registration with its failure handling; `name` is what a failure reports.
void registerDriverOrStop(const graph::BgiComponent* driver, const char* name);
void registerFontOrStop(const graph::BgiComponent* font, const char* name);

// Opens graphics: "/C" forces CGA high resolution, "/E" EGA high
// resolution ("/C" wins when both are given), otherwise detection. 0 when
// graphics is open; otherwise the error box has been shown and answered and
// the code is returned (with `quiet`, nobody is at the keyboard and no box
// is shown). Not enough memory for a forced driver stops the program with
// two lines on standard output (exit code 0).
int16_t InitGraphics(bool quiet = false);

// Fill numbers 12..48 select that user pattern in `colour` (at most
// GetMaxColor) and give 0; any other number changes nothing and comes back,
// for the caller to hand to SetFillStyle.
int16_t SetProgramFill(int16_t fill, uint16_t colour);
// The same with the patterns of another table laid out as FillPatternSet.
int16_t SetProgramFill(const graph::FillPatternType* patterns, int16_t fill, uint16_t colour);

// Palette fades of one colour number over 64 steps of `delayMs` (0 or
// less: no pause): each component rises to (or falls from) its
// PaletteTable value one step a level.
void FadeInColour(int16_t entry, int16_t delayMs);
void FadeOutColour(int16_t entry, int16_t delayMs);
void BlackOutPalette();
void RestorePalette();

// The hand-over of a printer buffer to the resident print driver, through
// the file "bgicnf.$$$" in the current directory. Only the print program's
// start-up uses them. Both give false on an I/O error; the buffer must be a
// live heap block in the first megabyte, or nothing is written and false
// comes back.
inline constexpr const char* kPrinterBufferFile = "bgicnf.$$$";
bool CreatePrinterBufferFile();
bool RegisterPrinterBuffer(const void* buffer, uint16_t size);

}  // namespace kv
