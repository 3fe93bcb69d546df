// Drivers, modes, errors, settings, viewports, pixels and palettes.
#include "graph/graph.h"

#include <algorithm>

#include "dos/heap.h"
#include "graph/detail.h"
#include "machine/machine.h"

namespace kv::graph {

// Keeps one shared graphics state: InitGraph picks a mode table entry, claims its buffers and
// opens the state, and the mode switch then goes through enterMode, which sets the machine's mode
// and calls GraphDefaults. Setting calls record values in that state, while palette calls also
// write the machine's registers or DAC when a graphics mode is showing. Errors go into a result
// code that GraphResult hands out and clears. Calls that depend on the current mode need InitGraph
// to have succeeded first, and many of them check this with requireOpen.
const BgiComponent CGADriverProc{BgiComponent::Kind::Driver, CGA, "CGA"};
const BgiComponent EGAVGADriverProc{BgiComponent::Kind::Driver, EGA, "EGAVGA"};
const BgiComponent IBM8514DriverProc{BgiComponent::Kind::Driver, IBM8514, "IBM8514"};
const BgiComponent TriplexFontProc{BgiComponent::Kind::Font, TriplexFont, "TRIP"};
const BgiComponent SmallFontProc{BgiComponent::Kind::Font, SmallFont, "LITT"};

namespace detail {

namespace {

// Driver and mode together are the key, since EGA and VGA both have a 640 x 200 row. The number
// before the name is the horizontal aspect, set against a vertical 10000 in GraphDefaults: 4167
// makes a pixel about 0.42 times as wide as it is tall, which is what 640 x 200 gives on a 4:3
// screen, while 10000 means square pixels.
constexpr ModeInfo kModes[] = {
    {CGA, CGAHi, 640, 200, 1, 0x06, PixelLayout::Mono2, 4167, "640 x 200 CGA"},
    {EGA, EGALo, 640, 200, 15, 0x0E, PixelLayout::Planar16, 4167, "640 x 200 EGA"},
    {EGA, EGAHi, 640, 350, 15, 0x10, PixelLayout::Planar16, 7750, "640 x 350 EGA"},
    {VGA, VGALo, 640, 200, 15, 0x0E, PixelLayout::Planar16, 4167, "640 x 200 VGA"},
    {VGA, VGAMed, 640, 350, 15, 0x10, PixelLayout::Planar16, 7750, "640 x 350 VGA"},
    {VGA, VGAHi, 640, 480, 15, 0x12, PixelLayout::Planar16, 10000, "640 x 480 VGA"},
    {IBM8514, IBM8514LO, 640, 480, 255, kIbm8514LoBiosMode, PixelLayout::Linear256, 10000,
     "640 x 480 8514"},
    {IBM8514, IBM8514HI, 1024, 768, 255, kIbm8514HiBiosMode, PixelLayout::Linear256, 10000,
     "1024 x 768 8514"},
};

// The graphics buffer the library keeps for fills, and what a driver
// occupies when it has to be loaded instead of being registered.
constexpr uint32_t kWorkBufferBytes = 4096;
uint32_t driverBytes(int16_t driver) {
    switch (driver) {
    case CGA: return 6253;
    case IBM8514: return 6665;
    // InitGraph turns away every other driver before it asks for a size.
    default: return 5554;  // EGA/VGA
    }
}

}  // namespace

// The pointer goes into a static table, so State can keep it for as long as the mode is in use. An
// unknown pair gives null, which callers taking a mode from outside report as grInvalidMode.
const ModeInfo* findMode(int16_t driver, int16_t mode) {
    for (const ModeInfo& m : kModes)
        if (m.driver == driver && m.mode == mode) return &m;
    return nullptr;
}

}  // namespace detail

using namespace detail;

namespace {

// The setting lives outside State, so resetGraph leaves it alone. It counts as a VGA until
// setDetectedAdapter says otherwise.
Adapter& adapterSetting() {
    static Adapter a = Adapter::VGA;
    return a;
}

// Which drivers an adapter runs: a VGA also runs the EGA and CGA modes, an
// EGA the CGA mode; the 8514 sits next to a VGA.
bool adapterRuns(Adapter a, int16_t driver) {
    switch (a) {
    case Adapter::IBM8514: return driver == CGA || driver == EGA || driver == VGA || driver == IBM8514;
    case Adapter::VGA: return driver == CGA || driver == EGA || driver == VGA;
    case Adapter::EGA: return driver == CGA || driver == EGA;
    case Adapter::CGA: return driver == CGA;
    case Adapter::None: return false;
    }
    return false;
}

bool hasDac() { return adapterSetting() == Adapter::VGA || adapterSetting() == Adapter::IBM8514; }

// Entry i is the colour value that colour number i starts with. Colour 6 maps to 20 and colours 8
// to 15 map to 56 to 63, so a colour number and its DAC entry often differ.
constexpr std::array<int8_t, 16> kDefaultPalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Clearing both pointers keeps a later call from freeing the same block twice. The driver buffer
// is null here whenever the driver was registered, because InitGraph then allocates only the work
// buffer.
void releaseMemory(State& st) {
    dos::heap().freeMem(st.workBuffer);
    dos::heap().freeMem(st.driverBuffer);
    st.workBuffer = st.driverBuffer = nullptr;
}

bool requireOpen() {
    if (state().open) return true;
    fail(grNoInitGraph);
    return false;
}

// The 256-colour modes show colour numbers through the DAC directly: the
// sixteen colours first, as the 16-colour modes show them, then a 6 x 6 x 6
// colour cube and a grey ramp up to white, so that the highest colour is white.
void load256Colours(VideoState& v) {
    std::array<Dac, 16> sixteen;
    for (size_t i = 0; i < 16; ++i) sixteen[i] = v.dac[static_cast<size_t>(kDefaultPalette[i])];
    std::copy(sixteen.begin(), sixteen.end(), v.dac.begin());
    size_t n = 16;
    // Each channel takes the levels 0, 12, 25, 37, 50 and 63, since for example 2 * 63 / 5 is 25.
    // The 216 cube colours fill entries 16 to 231.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                v.dac[n++] = Dac{static_cast<uint8_t>(r * 63 / 5), static_cast<uint8_t>(g * 63 / 5),
                                 static_cast<uint8_t>(b * 63 / 5)};
    // The 24 entries left, 232 to 255, run from grey 1 * 63 / 24 = 2 up to 24 * 63 / 24 = 63.
    // Black is missing from the ramp because the cube already starts with it.
    for (int k = 0; n < 256; ++k) {
        const auto grey = static_cast<uint8_t>((k + 1) * 63 / 24);
        v.dac[n++] = Dac{grey, grey, grey};
    }
}

// Tells the host the screen's colours changed: the colour numbers in the
// frame stay, so a flood fill kept for a repeat is still good.
void touchColours() {
    Machine& host = machine();
    DrawnSinceFill& d = drawnSinceFill();
    // Compared before the touch, so the stored count is carried forward only if nothing had been
    // drawn since the fill. A record that was already stale stays stale.
    const bool current = d.count == host.drawCount();
    host.touch();
    if (current) d.count = host.drawCount();
}

// Callers set state().open and state().mode first, because GraphDefaults returns early on a closed
// state and takes its sizes and colours from that mode. The machine has to switch before
// GraphDefaults runs, since the palette is reset only while the video is in graphics.
void enterMode(const ModeInfo& m) {
    // A new frame: no fill kept for the old one applies.
    drawnSinceFill().watching = false;
    machine().setGraphicsMode(m.biosMode, m.layout, m.width, m.height);
    GraphDefaults();
}

// The palette register that shows colour number n: on the two-colour screen
// the machine shows colour 1 through register 15.
size_t registerOf(uint16_t n) {
    if (state().mode && state().mode->layout == PixelLayout::Mono2) return n ? 15 : 0;
    return n & 15;
}

}  // namespace

void setDetectedAdapter(Adapter adapter) { adapterSetting() = adapter; }
Adapter detectedAdapter() { return adapterSetting(); }

// Also forgets which drivers and fonts were registered, so they have to be registered again before
// the next InitGraph.
void resetGraph() { state() = State{}; }

// The return value is either the driver number or the error code. Registration must come before
// InitGraph to have an effect: it spares the driver buffer allocation there, and it outlasts
// CloseGraph.
int16_t RegisterBGIdriver(const BgiComponent* driver) {
    if (!driver || driver->kind != BgiComponent::Kind::Driver) {
        fail(grInvalidDriver);
        return grInvalidDriver;
    }
    state().registered[driver->number] = true;
    return driver->number;
}

int16_t RegisterBGIfont(const BgiComponent* font) {
    if (!font || font->kind != BgiComponent::Kind::Font) {
        fail(grInvalidFont);
        return grInvalidFont;
    }
    state().fontRegistered[font->number] = true;
    return font->number;
}

// With no adapter, graphDriver receives the error code and graphMode keeps its old value.
// InitGraph relies on that code being negative to notice the failure.
void DetectGraph(int16_t& graphDriver, int16_t& graphMode) {
    switch (adapterSetting()) {
    case Adapter::VGA: graphDriver = VGA, graphMode = VGAHi; return;
    case Adapter::EGA: graphDriver = EGA, graphMode = EGAHi; return;
    case Adapter::CGA: graphDriver = CGA, graphMode = CGAHi; return;
    case Adapter::IBM8514: graphDriver = IBM8514, graphMode = IBM8514HI; return;
    case Adapter::None: break;
    }
    graphDriver = grNotDetected;
    fail(grNotDetected);
}

void InitGraph(int16_t& graphDriver, int16_t& graphMode, const std::string& /*pathToDriver*/) {
    State& st = state();
    // Opening again while open starts from a closed state, so if a later check fails the graphics
    // stay closed instead of falling back to the earlier mode.
    if (st.open) {
        releaseMemory(st);
        st.open = false;
        st.mode = nullptr;
    }
    // Work is done on copies, so graphMode changes only on success and graphDriver receives either
    // the driver in use or the error code.
    int16_t driver = graphDriver, mode = graphMode;
    auto failWith = [&](int16_t code) {
        st.result = code;
        graphDriver = code;
    };
    if (driver == Detect) {
        DetectGraph(driver, mode);
        if (driver < 0) return failWith(driver);
    }
    if (driver < CGA || driver > PC3270) return failWith(grInvalidDriver);
    if (driver != CGA && driver != EGA && driver != VGA && driver != IBM8514)
        return failWith(grFileNotFound);  // a driver we have no file for
    const ModeInfo* m = findMode(driver, mode);
    // The mode is checked before the adapter, so a wrong mode number reports grInvalidMode even
    // for a driver the adapter cannot run.
    if (!m) return failWith(grInvalidMode);
    if (!adapterRuns(adapterSetting(), driver)) return failWith(grNotDetected);

    // EGAVGADriverProc registers under the number EGA, so a request for VGA has to look in that
    // slot to find it.
    const int16_t driverSlot = driver == VGA ? EGA : driver;  // one driver serves EGA and VGA
    if (!st.registered[driverSlot]) {
        st.driverBuffer = dos::heap().getMem(driverBytes(driver));
        if (!st.driverBuffer) return failWith(grNoLoadMem);
    }
    st.workBuffer = dos::heap().getMem(kWorkBufferBytes);
    if (!st.workBuffer) {
        // Gives back the driver buffer if one was allocated just above, so a failed start holds no
        // memory.
        releaseMemory(st);
        return failWith(grNoLoadMem);
    }
    // The state must be open with its mode set before enterMode, or GraphDefaults would refuse to
    // run.
    st.open = true;
    st.mode = m;
    graphDriver = driver;
    graphMode = mode;
    enterMode(*m);
    st.result = grOk;
}

// Reading clears the code, so a second call in a row returns grOk. Callers that need the value
// twice have to store it.
int16_t GraphResult() {
    const int16_t r = state().result;
    state().result = grOk;
    return r;
}

std::string GraphErrorMsg(int16_t errorCode) {
    switch (errorCode) {
    case grOk: return "No error";
    case grNoInitGraph: return "(BGI) graphics not installed (use InitGraph)";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found";
    case grInvalidDriver: return "Invalid device driver file";
    case grNoLoadMem: return "Not enough memory to load driver";
    case grNoScanMem: return "Out of memory in scan fill";
    case grNoFloodMem: return "Out of memory in flood fill";
    case grFontNotFound: return "Font file not found";
    case grNoFontMem: return "Not enough memory to load font";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    case grError: return "Graphics error";
    case grIOerror: return "Graphics I/O error";
    case grInvalidFont: return "Invalid font file";
    case grInvalidFontNum: return "Invalid font number";
    default: return "Graphics error (" + std::to_string(errorCode) + ")";
    }
}

std::string GetDriverName() {
    const State& st = state();
    if (!st.open) return "";
    switch (st.mode->driver) {
    case CGA: return CGADriverProc.name;
    case IBM8514: return IBM8514DriverProc.name;
    default: return EGAVGADriverProc.name;
    }
}

std::string GetModeName(int16_t modeNumber) {
    const State& st = state();
    if (!st.open) return "";
    const ModeInfo* m = findMode(st.mode->driver, modeNumber);
    return m ? m->name : "";
}

int16_t GetGraphMode() {
    if (!requireOpen()) return grNoInitGraph;
    return state().mode->mode;
}

// CurrentDriver stands for the open driver. A driver without table rows leaves both results at -1,
// which also serves as the "nothing found yet" mark for loMode.
void GetModeRange(int16_t graphDriver, int16_t& loMode, int16_t& hiMode) {
    if (graphDriver == CurrentDriver && state().open) graphDriver = state().mode->driver;
    loMode = hiMode = -1;
    for (const ModeInfo& m : kModes) {
        if (m.driver != graphDriver) continue;
        if (loMode < 0 || m.mode < loMode) loMode = m.mode;
        hiMode = std::max(hiMode, m.mode);
    }
}

int16_t GetMaxMode() {
    if (!requireOpen()) return 0;
    int16_t lo, hi;
    GetModeRange(state().mode->driver, lo, hi);
    return hi;
}

// Resets all drawing settings through enterMode, even when the mode is the current one. The mode
// pointer goes back to the table entry, so a size set by SetCanvasSize is dropped. A bad mode
// number leaves the current mode running.
void SetGraphMode(int16_t mode) {
    State& st = state();
    if (!requireOpen()) return;
    const ModeInfo* m = findMode(st.mode->driver, mode);
    if (!m) return fail(grInvalidMode);
    st.mode = m;
    enterMode(*m);
}

bool SetCanvasSize(int width, int height) {
    State& st = state();
    if (!requireOpen()) return false;
    // The upper limit keeps width - 1 and height - 1 within int16_t, the type of viewport corners
    // and of GetMaxX and GetMaxY.
    if (width < 1 || height < 1 || width > 32767 || height > 32767) {
        fail(grError);
        return false;
    }
    // A canvas is the mode's own entry with another size, kept apart from
    // the mode table; the drawing surface takes its size from it.
    static ModeInfo canvas;
    // Looked up afresh because st.mode may already point at canvas from an earlier call. The copy
    // keeps its driver and mode numbers, so the lookup still finds the table entry.
    const ModeInfo* own = findMode(st.mode->driver, st.mode->mode);
    canvas = *own;
    canvas.width = width;
    canvas.height = height;
    st.mode = &canvas;
    enterMode(canvas);
    return true;
}

// The state stays open with its buffers and settings, so SetGraphMode(GetGraphMode()) brings
// graphics back. Until then palette calls update the stored values but leave the registers alone.
void RestoreCrtMode() {
    if (!requireOpen()) return;
    machine().setTextMode();
}

void CloseGraph() {
    State& st = state();
    if (!requireOpen()) return;
    // After RestoreCrtMode the machine is already in text mode, so it is not switched a second
    // time.
    if (machine().video.graphics()) machine().setTextMode();
    releaseMemory(st);
    st.open = false;
}

// Depends on st.mode for the drawing colour, the full-screen viewport, the palette size and the
// aspect. For 640 x 480 the viewport becomes 0, 0 to 639, 479 with clipping on.
void GraphDefaults() {
    State& st = state();
    if (!requireOpen()) return;
    const ModeInfo& m = *st.mode;
    st.colour = m.maxColor;
    st.bkColour = 0;
    st.line = LineSettingsType{};
    st.writeMode = CopyPut;
    st.fill = FillSettingsType{SolidFill, m.maxColor};
    st.userPattern.fill(0xFF);
    st.text = TextSettingsType{};
    st.userMultX = st.userDivX = st.userMultY = st.userDivY = 1;
    st.view = ViewPortType{0, 0, static_cast<int16_t>(m.width - 1), static_cast<int16_t>(m.height - 1), true};
    st.cpX = st.cpY = 0;
    GetDefaultPalette(st.palette);
    st.xAspect = m.xAspect;
    st.yAspect = 10000;
    // In text mode only the stored settings are reset. The reset has to come before
    // load256Colours, which builds its first sixteen entries from the default DAC.
    if (machine().video.graphics()) {
        machine().resetPalette();
        if (m.layout == PixelLayout::Linear256) load256Colours(machine().video);
    }
}

int16_t GetMaxX() { return state().open ? static_cast<int16_t>(state().mode->width - 1) : 0; }
int16_t GetMaxY() { return state().open ? static_cast<int16_t>(state().mode->height - 1) : 0; }
uint16_t GetMaxColor() { return state().open ? state().mode->maxColor : 0; }

void GetAspectRatio(uint16_t& xasp, uint16_t& yasp) {
    xasp = state().xAspect;
    yasp = state().yAspect;
}

void SetAspectRatio(uint16_t xasp, uint16_t yasp) {
    if (xasp == 0 || yasp == 0) return fail(grError);
    state().xAspect = xasp;
    state().yAspect = yasp;
}

// --- settings ------------------------------------------------------------

void SetColor(uint16_t color) { state().colour = color; }
uint16_t GetColor() { return state().colour; }

// The background is colour number 0; choosing another background colour
// points the register that shows 0 at that colour.
void SetBkColor(uint16_t color) {
    State& st = state();
    st.bkColour = color;
    if (!st.open || !machine().video.graphics()) return;
    VideoState& v = machine().video;
    switch (st.mode->layout) {
    case PixelLayout::Linear256: v.dac[0] = v.dac[color & 255]; break;
    case PixelLayout::Mono2: v.paletteRegs[0] = static_cast<uint8_t>(kDefaultPalette[color & 15]); break;
    default: v.paletteRegs[0] = static_cast<uint8_t>(st.palette.colors[color & 15] & 63); break;
    }
    touchColours();
}
uint16_t GetBkColor() { return state().bkColour; }

void SetLineStyle(uint16_t lineStyle, uint16_t pattern, uint16_t thickness) {
    static constexpr uint16_t kPatterns[] = {0xFFFF, 0xCCCC, 0xF878, 0xF8F8};
    // This check also guards the table below: styles under UserBitLn index kPatterns, and
    // UserBitLn itself takes the caller's pattern. For the other styles the pattern argument is
    // ignored.
    if (lineStyle > UserBitLn || (thickness != NormWidth && thickness != ThickWidth)) return fail(grError);
    LineSettingsType& l = state().line;
    l.lineStyle = lineStyle;
    l.pattern = lineStyle == UserBitLn ? pattern : kPatterns[lineStyle];
    l.thickness = thickness;
}

void GetLineSettings(LineSettingsType& lineInfo) { lineInfo = state().line; }

void SetWriteMode(int16_t mode) {
    if (mode != CopyPut && mode != XORPut) return fail(grError);
    state().writeMode = mode;
}

// UserFill is accepted here and uses the pattern last given to SetFillPattern, or all bits set if
// there was none since GraphDefaults.
void SetFillStyle(uint16_t pattern, uint16_t color) {
    if (pattern > UserFill) return fail(grError);
    state().fill = FillSettingsType{pattern, color};
}

void SetFillPattern(const FillPatternType& pattern, uint16_t color) {
    State& st = state();
    st.userPattern = pattern;
    st.fill = FillSettingsType{UserFill, color};
}

void GetFillSettings(FillSettingsType& fillInfo) { fillInfo = state().fill; }
void GetFillPattern(FillPatternType& pattern) { pattern = state().userPattern; }

// Corners are screen coordinates and inclusive, so x1 equal to x2 gives a view one pixel wide. A
// rejected call keeps the old view and current position, and an accepted one moves the position to
// 0, 0 without clearing anything.
void SetViewPort(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip) {
    State& st = state();
    if (!requireOpen()) return;
    if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x2 > GetMaxX() || y2 > GetMaxY()) return fail(grError);
    st.view = ViewPortType{x1, y1, x2, y2, clip};
    st.cpX = st.cpY = 0;
}

void GetViewSettings(ViewPortType& viewPort) { viewPort = state().view; }

// --- clearing and pixels ---------------------------------------------------

void ClearDevice() {
    Surface s;
    if (!surface(s, false)) return;
    std::fill(s.px, s.px + static_cast<ptrdiff_t>(s.width) * s.height, uint8_t{0});
    state().cpX = state().cpY = 0;
    s.touch();
}

void ClearViewPort() {
    Surface s;
    if (!surface(s, false)) return;
    const ViewPortType& v = state().view;
    // The + 1 is there because x2 belongs to the view while std::fill stops before its end. The
    // whole view is cleared whatever its clip flag says.
    for (int y = v.y1; y <= v.y2; ++y) std::fill(s.row(y) + v.x1, s.row(y) + v.x2 + 1, uint8_t{0});
    state().cpX = state().cpY = 0;
    s.touch();
}

void PutPixel(int16_t x, int16_t y, uint16_t pixel) {
    Surface s;
    if (!surface(s)) return;
    s.plot(s.ox + x, s.oy + y, static_cast<uint8_t>(pixel & s.mask));
    // Only the one pixel is reported as changed, unlike the clearing calls, which touch the whole
    // surface.
    s.touch(s.ox + x, s.oy + y, s.ox + x, s.oy + y);
}

uint16_t GetPixel(int16_t x, int16_t y) {
    Surface s;
    if (!surface(s, false)) return 0;
    const int sx = s.ox + x, sy = s.oy + y;
    // The clip test comes before the row access, so a point outside reads as 0 and never indexes
    // beyond the frame.
    return s.clip.contains(sx, sy) ? s.row(sy)[sx] : 0;
}

void MoveTo(int16_t x, int16_t y) {
    state().cpX = x;
    state().cpY = y;
}

void MoveRel(int16_t dx, int16_t dy) {
    state().cpX = static_cast<int16_t>(state().cpX + dx);
    state().cpY = static_cast<int16_t>(state().cpY + dy);
}

int16_t GetX() { return state().cpX; }
int16_t GetY() { return state().cpY; }

// --- palette -------------------------------------------------------------

void GetDefaultPalette(PaletteType& palette) {
    palette.colors = kDefaultPalette;
    // All sixteen entries are filled in, but size tells how many count: 2 on the CGA screen, 16
    // for EGA and VGA, and 16 in the 256-colour modes, where GetPaletteSize gives 256.
    palette.size = static_cast<uint8_t>(std::min<int>(GetPaletteSize(), 16));
}

int16_t GetPaletteSize() {
    const State& st = state();
    if (!st.open) return 16;
    return static_cast<int16_t>(st.mode->maxColor + 1);
}

void GetPalette(PaletteType& palette) { palette = state().palette; }

// The 256-colour modes are refused because they show colours through the DAC, not these registers.
// On the two-colour screen SetPalette(1, 4) stores 4 under colour 1 but writes it to register 15.
void SetPalette(uint16_t colorNum, int8_t color) {
    State& st = state();
    if (!requireOpen()) return;
    if (st.mode->layout == PixelLayout::Linear256 || colorNum > st.mode->maxColor || colorNum > 15)
        return fail(grError);
    st.palette.colors[colorNum] = color;
    if (!machine().video.graphics()) return;
    machine().video.paletteRegs[registerOf(colorNum)] = static_cast<uint8_t>(color & 63);
    touchColours();
}

void SetAllPalette(const PaletteType& palette) {
    State& st = state();
    if (!requireOpen()) return;
    const int n = std::min<int>(palette.size, 16);
    VideoState& v = machine().video;
    for (int i = 0; i < n; ++i) {
        const int8_t c = palette.colors[static_cast<size_t>(i)];
        // A negative entry means "leave this colour as it is", so a caller can change some colours
        // and keep the rest.
        if (c < 0) continue;
        st.palette.colors[static_cast<size_t>(i)] = c;
        // Entries above the mode's highest colour are stored but not sent to a register.
        // Otherwise, on the two-colour screen, registerOf would send entries 2 to 15 to register
        // 15 too and overwrite colour 1.
        if (v.graphics() && i <= st.mode->maxColor) v.paletteRegs[registerOf(static_cast<uint16_t>(i))] = static_cast<uint8_t>(c & 63);
    }
    if (v.graphics()) {
        v.paletteRegs[16] = 0;  // the border, as the BIOS call sets it with the registers
        touchColours();
    }
}

// colorNum picks a DAC entry, not a palette colour: in the 16-colour modes with the default
// palette, changing colour 6 means passing 20. Each component keeps its low six bits, so 63 is
// full strength and 64 wraps to 0.
void SetRGBPalette(int16_t colorNum, int16_t redValue, int16_t greenValue, int16_t blueValue) {
    if (!requireOpen()) return;
    if (!hasDac()) return fail(grError);
    Dac& d = machine().video.dac[static_cast<size_t>(colorNum & 255)];
    d = Dac{static_cast<uint8_t>(redValue & 63), static_cast<uint8_t>(greenValue & 63),
            static_cast<uint8_t>(blueValue & 63)};
    touchColours();
}

}  // namespace kv::graph
