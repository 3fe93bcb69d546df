// The BGI-style graphics library: drivers and modes, drawing state, lines,
// rectangles, circles, polygon and flood fills with the 8 x 8 patterns, the
// bitmap and stroked fonts, images, palettes. The operations keep their old
// names and argument orders so that program code reads as it did; they draw
// into the machine's framebuffer as colour numbers and never present.
//
// Coordinates are relative to the viewport's top-left corner. Errors are
// never thrown: an operation that fails records a code that GraphResult
// returns (and clears), as the original library did.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv::graph {

// --- error codes -------------------------------------------------------
inline constexpr int16_t grOk = 0;
inline constexpr int16_t grNoInitGraph = -1;
inline constexpr int16_t grNotDetected = -2;
inline constexpr int16_t grFileNotFound = -3;
inline constexpr int16_t grInvalidDriver = -4;
inline constexpr int16_t grNoLoadMem = -5;
inline constexpr int16_t grNoScanMem = -6;
inline constexpr int16_t grNoFloodMem = -7;
inline constexpr int16_t grFontNotFound = -8;
inline constexpr int16_t grNoFontMem = -9;
inline constexpr int16_t grInvalidMode = -10;
inline constexpr int16_t grError = -11;
inline constexpr int16_t grIOerror = -12;
inline constexpr int16_t grInvalidFont = -13;
inline constexpr int16_t grInvalidFontNum = -14;

// --- drivers and modes -------------------------------------------------
inline constexpr int16_t CurrentDriver = -128;
inline constexpr int16_t Detect = 0;
inline constexpr int16_t CGA = 1;
inline constexpr int16_t MCGA = 2;
inline constexpr int16_t EGA = 3;
inline constexpr int16_t EGA64 = 4;
inline constexpr int16_t EGAMono = 5;
inline constexpr int16_t IBM8514 = 6;
inline constexpr int16_t HercMono = 7;
inline constexpr int16_t ATT400 = 8;
inline constexpr int16_t VGA = 9;
inline constexpr int16_t PC3270 = 10;

inline constexpr int16_t CGAC0 = 0, CGAC1 = 1, CGAC2 = 2, CGAC3 = 3;  // not provided
inline constexpr int16_t CGAHi = 4;        // 640 x 200, 2 colours
inline constexpr int16_t EGALo = 0;        // 640 x 200, 16 colours
inline constexpr int16_t EGAHi = 1;        // 640 x 350, 16 colours
inline constexpr int16_t VGALo = 0;        // 640 x 200, 16 colours
inline constexpr int16_t VGAMed = 1;       // 640 x 350, 16 colours
inline constexpr int16_t VGAHi = 2;        // 640 x 480, 16 colours
inline constexpr int16_t IBM8514LO = 0;    // 640 x 480, 256 colours
inline constexpr int16_t IBM8514HI = 1;    // 1024 x 768, 256 colours

// BIOS mode numbers the IBM 8514 modes are reported under. The adapter has
// no BIOS modes of its own; numbers above 0x13 read as 640-wide-style
// graphics to code that looks at the BIOS mode.
inline constexpr uint8_t kIbm8514LoBiosMode = 0x37;
inline constexpr uint8_t kIbm8514HiBiosMode = 0x38;

// --- colours -----------------------------------------------------------
enum : uint16_t {
    Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGray,
    DarkGray, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White
};
inline constexpr int MaxColors = 15;

// --- lines -------------------------------------------------------------
inline constexpr uint16_t SolidLn = 0, DottedLn = 1, CenterLn = 2, DashedLn = 3, UserBitLn = 4;
inline constexpr uint16_t NormWidth = 1, ThickWidth = 3;

// --- fills -------------------------------------------------------------
inline constexpr uint16_t EmptyFill = 0, SolidFill = 1, LineFill = 2, LtSlashFill = 3,
                          SlashFill = 4, BkSlashFill = 5, LtBkSlashFill = 6, HatchFill = 7,
                          XHatchFill = 8, InterleaveFill = 9, WideDotFill = 10,
                          CloseDotFill = 11, UserFill = 12;

// --- image operators (also SetWriteMode) --------------------------------
inline constexpr uint16_t NormalPut = 0, CopyPut = 0, XORPut = 1, OrPut = 2, AndPut = 3,
                          NotPut = 4;

// --- text --------------------------------------------------------------
inline constexpr uint16_t DefaultFont = 0, TriplexFont = 1, SmallFont = 2, SansSerifFont = 3,
                          GothicFont = 4;
inline constexpr uint16_t HorizDir = 0, VertDir = 1;
inline constexpr uint16_t UserCharSize = 0;
inline constexpr uint16_t LeftText = 0, CenterText = 1, RightText = 2;
inline constexpr uint16_t BottomText = 0, TopText = 2;  // CenterText in between

inline constexpr bool ClipOn = true, ClipOff = false;
inline constexpr bool TopOn = true, TopOff = false;

// --- records -----------------------------------------------------------
struct PointType {
    int16_t x = 0, y = 0;
};

struct ViewPortType {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool clip = false;
};

struct LineSettingsType {
    uint16_t lineStyle = SolidLn;
    uint16_t pattern = 0xFFFF;
    uint16_t thickness = NormWidth;
};

struct FillSettingsType {
    uint16_t pattern = SolidFill;
    uint16_t color = 0;
};

// Eight rows from the top; the most significant bit is the leftmost pixel.
using FillPatternType = std::array<uint8_t, 8>;

struct TextSettingsType {
    uint16_t font = DefaultFont;
    uint16_t direction = HorizDir;
    uint16_t charSize = 1;
    uint16_t horiz = LeftText;
    uint16_t vert = TopText;
};

// The sixteen palette registers; a negative entry leaves its register alone
// in SetAllPalette.
struct PaletteType {
    uint8_t size = 16;
    std::array<int8_t, MaxColors + 1> colors{};
};

// --- built-in drivers and fonts ------------------------------------------
// What RegisterBGIdriver and RegisterBGIfont take: the components linked
// into the program in place of the driver and font files.
struct BgiComponent {
    enum class Kind : uint8_t { Driver, Font };
    Kind kind;
    int16_t number;     // driver or font number
    const char* name;   // the file name it stands for, without extension
};
extern const BgiComponent CGADriverProc;
extern const BgiComponent EGAVGADriverProc;
extern const BgiComponent IBM8514DriverProc;
extern const BgiComponent TriplexFontProc;
extern const BgiComponent SmallFontProc;

// Registers a built-in component. Returns its driver or font number, or a
// negative error code (grInvalidDriver, grInvalidFont) that GraphResult also reports.
int16_t RegisterBGIdriver(const BgiComponent* driver);
int16_t RegisterBGIfont(const BgiComponent* font);

// --- the adapter the host emulates --------------------------------------
enum class Adapter : uint8_t { VGA, EGA, CGA, IBM8514, None };
// What detection finds (the host option --adapter); VGA unless told.
void setDetectedAdapter(Adapter adapter);
Adapter detectedAdapter();
// Back to the state before any InitGraph: closed, no registrations, default
// settings. Heap blocks the library held are forgotten, not freed (a test
// resets the heap itself). The detected adapter is host configuration and stays.
void resetGraph();

// --- start-up, modes and errors -----------------------------------------
// Opens graphics. driver Detect (0) asks for detection and the adapter's
// highest mode. On success driver and mode hold what is in use; on failure
// driver holds the error code (also reported by GraphResult).
void InitGraph(int16_t& graphDriver, int16_t& graphMode, const std::string& pathToDriver);
void DetectGraph(int16_t& graphDriver, int16_t& graphMode);
int16_t GraphResult();
std::string GraphErrorMsg(int16_t errorCode);
std::string GetDriverName();
std::string GetModeName(int16_t modeNumber);
int16_t GetGraphMode();
int16_t GetMaxMode();
void GetModeRange(int16_t graphDriver, int16_t& loMode, int16_t& hiMode);
// Enters graphics mode `mode` of the open driver: cleared screen, default settings.
void SetGraphMode(int16_t mode);
// Enters the current mode as a canvas of width x height pixels (each 1..32767)
// instead of its screen size: cleared, default settings and palette as after
// SetGraphMode, GetMaxX and GetMaxY reporting the canvas. For pictures larger
// than any screen (the host's tools); the program itself never calls it.
// SetGraphMode goes back to a mode's own size. False (and grError) when the
// library is not open or the size is out of range.
bool SetCanvasSize(int width, int height);
// Back to BIOS text mode 3; the library stays open and the screen metrics stay readable.
void RestoreCrtMode();
// Text mode, and the library's memory back to the heap.
void CloseGraph();
// Viewport, colours, styles, text settings, position and palette to their defaults.
void GraphDefaults();

int16_t GetMaxX();
int16_t GetMaxY();
uint16_t GetMaxColor();
void GetAspectRatio(uint16_t& xasp, uint16_t& yasp);
void SetAspectRatio(uint16_t xasp, uint16_t yasp);

// --- state ---------------------------------------------------------------
void SetColor(uint16_t color);
uint16_t GetColor();
void SetBkColor(uint16_t color);
uint16_t GetBkColor();
void SetLineStyle(uint16_t lineStyle, uint16_t pattern, uint16_t thickness);
void GetLineSettings(LineSettingsType& lineInfo);
void SetWriteMode(int16_t mode);  // CopyPut or XORPut; lines, rectangles and polylines only
void SetFillStyle(uint16_t pattern, uint16_t color);
void SetFillPattern(const FillPatternType& pattern, uint16_t color);
void GetFillSettings(FillSettingsType& fillInfo);
void GetFillPattern(FillPatternType& pattern);
void SetTextStyle(uint16_t font, uint16_t direction, uint16_t charSize);
void SetTextJustify(uint16_t horiz, uint16_t vert);
void SetUserCharSize(uint16_t multX, uint16_t divX, uint16_t multY, uint16_t divY);
void GetTextSettings(TextSettingsType& textInfo);
void SetViewPort(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip);
void GetViewSettings(ViewPortType& viewPort);

// --- drawing -----------------------------------------------------------
void ClearDevice();
void ClearViewPort();
void PutPixel(int16_t x, int16_t y, uint16_t pixel);
uint16_t GetPixel(int16_t x, int16_t y);
void MoveTo(int16_t x, int16_t y);
void MoveRel(int16_t dx, int16_t dy);
int16_t GetX();
int16_t GetY();
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void LineTo(int16_t x, int16_t y);
void LineRel(int16_t dx, int16_t dy);
void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Bar3D(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t depth, bool top);
void Circle(int16_t x, int16_t y, uint16_t radius);
void DrawPoly(uint16_t numPoints, const PointType* polyPoints);
void FillPoly(uint16_t numPoints, const PointType* polyPoints);
void FloodFill(int16_t x, int16_t y, uint16_t border);

// A short run of drawing calls made in one go, for pictures built of many
// tiny shapes (the map's symbols): the library looks at the screen and the
// viewport once instead of at every call. Each entry stands for SetColor(colour)
// followed by its call:
//   DrawLine       Line(x1, y1, x2, y2)
//   DrawRectangle  Rectangle(x1, y1, x2, y2)
//   DrawCircle     Circle(x1, y1, value)              value: the radius
//   DrawFloodFill  SetFillStyle(SolidFill, colour); FloodFill(x1, y1, value)   value: the border
//   ColourOnly     nothing more
struct Primitive {
    enum Kind : uint8_t { DrawLine, DrawRectangle, DrawCircle, DrawFloodFill, ColourOnly };
    Kind kind;
    uint16_t colour;
    int16_t x1, y1, x2, y2;
    uint16_t value;
};
// The same pixels, settings, error result and screen updates as making the
// calls one by one, in order. Every point is taken from (originX, originY):
// the calls' coordinates are originX + x1 and so on, kept to 16 bits as an
// argument is.
void DrawPrimitives(const Primitive* list, size_t count, int16_t originX = 0, int16_t originY = 0);

// --- text --------------------------------------------------------------
void OutText(const std::string& textString);
void OutTextXY(int16_t x, int16_t y, const std::string& textString);
uint16_t TextWidth(const std::string& textString);
uint16_t TextHeight(const std::string& textString);

// --- images --------------------------------------------------------------
// Bytes GetImage stores for the rectangle (0 and grError when 64 KB or more).
uint16_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* bitMap);
void PutImage(int16_t x, int16_t y, const void* bitMap, uint16_t bitBlt);

// --- palette -------------------------------------------------------------
void SetAllPalette(const PaletteType& palette);
void SetPalette(uint16_t colorNum, int8_t color);
void GetPalette(PaletteType& palette);
void GetDefaultPalette(PaletteType& palette);
int16_t GetPaletteSize();
// DAC register colorNum on the 0..63 scale (adapters with a DAC: VGA, IBM 8514).
void SetRGBPalette(int16_t colorNum, int16_t redValue, int16_t greenValue, int16_t blueValue);

}  // namespace kv::graph
