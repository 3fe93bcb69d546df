// The one emulated PC: video state, keyboard buffer and shift flags, mouse
// hardware, clock, speaker and standard output. Everything above the machine
// (dos/, crt/, mouse/, graph/) reads and writes this state; everything below
// it (a Backend) turns it into pixels and sound and feeds it host input.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class Backend;

// A key as the BIOS keyboard buffer holds it: scan code in the high byte,
// character code in the low byte (0 for extended keys).
using BiosKey = uint16_t;
constexpr BiosKey biosKey(uint8_t scan, uint8_t ch) { return static_cast<BiosKey>(scan << 8 | ch); }

// BIOS keyboard flags (the byte at 0040:0017).
enum ShiftBits : uint8_t { kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08 };

// One character cell of the text screen.
struct TextCell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
};

// A DAC register: red, green and blue on the 0..63 scale.
struct Dac {
    uint8_t r = 0, g = 0, b = 0;
};

// How the framebuffer's colour numbers become DAC registers.
enum class PixelLayout : uint8_t {
    Text,      // no framebuffer; text cells
    Mono2,     // 0 = black, 1 = palette register 15 (CGA high resolution)
    Planar16,  // colour number -> palette register -> DAC
    Linear256  // colour number -> DAC directly
};

struct VideoState {
    static constexpr int kCols = 80, kRows = 25;

    uint8_t mode = 3;  // BIOS video mode number
    PixelLayout layout = PixelLayout::Text;

    // Text screen (kept while graphics is shown, as the original adapters'
    // separate text and graphics memory would be from the program's point of view).
    std::array<TextCell, kCols * kRows> text{};
    int cursorCol = 0, cursorRow = 0;          // 0-based
    uint8_t cursorStart = 6, cursorEnd = 7;    // scan lines of the 8 x 8 cell, as BIOS function 1
    bool cursorHidden = false;                 // start > end or bit 5 of start set
    bool blinkEnabled = true;                  // attribute bit 7 blinks (else bright background)

    // Graphics screen: one colour number per pixel.
    int width = 0, height = 0;
    std::vector<uint8_t> frame;

    std::array<uint8_t, 17> paletteRegs{};  // 16 attribute-controller registers + overscan
    std::array<Dac, 256> dac{};

    TextCell& cell(int col, int row) { return text[static_cast<size_t>(row * kCols + col)]; }
    const TextCell& cell(int col, int row) const { return text[static_cast<size_t>(row * kCols + col)]; }
    bool graphics() const { return layout != PixelLayout::Text; }
    // The 24-bit colour a colour number shows as now (graphics), or an attribute nibble (text).
    uint32_t rgbOf(uint8_t colour) const;
};

struct MouseHardware {
    bool installed = true;   // a driver answers function 0
    int16_t x = 0, y = 0;    // driver units (pixels in graphics modes, 8 per text cell)
    uint16_t buttons = 0;    // 1 left, 2 right, 4 middle
    int16_t minX = 0, maxX = 639, minY = 0, maxY = 199;
    void clamp();
};

// What the program is doing when it polls the keyboard, the mouse or the
// shift flags: waiting for the person, or at work and only peeking for input
// that should stop the work (a map redraw tests for a key before each
// location). Only a waiting program is idle; a script acts on nothing else.
enum class PollKind : uint8_t { Wait, Peek };

// What the platform asks of the host side. The SDL window and the headless
// script runner implement it.
class Backend {
public:
    virtual ~Backend() = default;
    // Bring host input into the machine. `mayWait` is set when the program is
    // waiting (Machine::pollKind) and has drawn nothing since its previous
    // poll: an idle program.
    virtual void pump(bool mayWait) = 0;
    // Show the screen now (the backend may skip frames it cannot show).
    virtual void present() = 0;
    // Milliseconds since the machine started.
    virtual uint64_t now() = 0;
    // Let `ms` milliseconds pass (virtual time moves at once in headless runs).
    virtual void sleep(uint32_t ms) = 0;
    // Speaker: start a tone (hz > 0) or stop it (hz == 0).
    virtual void speaker(uint32_t hz) = 0;
};

// Thrown through the program by a backend to end a run (script finished,
// window closed). Only `main` and test fixtures catch it.
struct RunEnded {
    int status;
};

class Machine {
public:
    explicit Machine(std::unique_ptr<Backend> backend = nullptr);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    VideoState video;
    MouseHardware mouse;
    uint8_t shiftFlags = 0;

    Backend* backend() { return backend_.get(); }
    void setBackend(std::unique_ptr<Backend> b);

    // --- video -----------------------------------------------------------
    void setTextMode();  // BIOS mode 3: clears the text screen, default palette
    void setGraphicsMode(uint8_t biosMode, PixelLayout layout, int width, int height);
    void resetPalette(); // the standard EGA/VGA palette registers and DAC contents
    // Every write to video memory or the palette calls this so that idle
    // detection and presenting know the screen changed.
    void touch() { ++drawCount_; }
    uint64_t drawCount() const { return drawCount_; }

    // --- keyboard --------------------------------------------------------
    bool keyWaiting();           // polls the host; consumes nothing
    BiosKey readKey();           // waits (polling) for a key and removes it
    void pushKey(BiosKey k);     // host side: a key arrives in the buffer
    size_t keysBuffered() const { return keys_.size(); }
    void clearKeys() { keys_.clear(); }
    uint8_t readShiftFlags();    // polls the host

    // --- mouse (hardware side; the driver semantics live in mouse/) ------
    void pollMouse();            // polls the host

    // --- time and sound --------------------------------------------------
    uint64_t now();
    void delay(uint32_t ms);
    void sound(uint32_t hz);
    void noSound();

    // --- standard output -------------------------------------------------
    void writeStdout(std::string_view s);
    void setStdoutSink(std::string* sink) { stdoutSink_ = sink; }  // tests capture output

    // Sound log lines "T tone HZ MS" and "T bell" (see --sound-log), each
    // also handed to the sink, which writes them where the host wants them.
    void setSoundSink(std::function<void(const std::string&)> sink) { soundSink_ = std::move(sink); }
    const std::vector<std::string>& soundEvents() const { return soundEvents_; }

    // Called by every poll of the keyboard, the mouse or the shift flags.
    void poll();
    // The kind of the polls made now (see PollScope).
    PollKind pollKind() const { return pollKind_; }
    // Present now if something was drawn since the last present.
    void presentIfDirty();

private:
    void logSound(const std::string& line);

    std::unique_ptr<Backend> backend_;
    std::deque<BiosKey> keys_;
    uint64_t drawCount_ = 0;
    uint64_t drawCountAtPoll_ = 0;
    uint64_t drawCountAtPresent_ = ~0ull;
    uint32_t toneHz_ = 0;
    uint64_t toneStart_ = 0;
    std::function<void(const std::string&)> soundSink_;
    std::vector<std::string> soundEvents_;
    std::string* stdoutSink_ = nullptr;
    PollKind pollKind_ = PollKind::Wait;

    friend class PollScope;
};

// Every poll of the machine made while a scope lives is of its kind; the
// kind before it comes back when it ends. Work that peeks at the input runs
// in a Peek scope, and a read that waits for the person (readKey, a box the
// work puts up) in a Wait scope, wherever it is called from.
class PollScope {
public:
    explicit PollScope(PollKind kind);
    PollScope(Machine& m, PollKind kind);
    ~PollScope();
    PollScope(const PollScope&) = delete;
    PollScope& operator=(const PollScope&) = delete;

private:
    Machine& machine_;
    PollKind before_;
};

namespace detail {
extern Machine* currentMachine;  // the installed one; nullptr before
Machine& firstMachine();         // installs a bare one
}  // namespace detail

// The current machine. `main` installs one; so does each test fixture.
// Inline: the drawing code asks for it at every pixel operation.
inline Machine& machine() { return detail::currentMachine ? *detail::currentMachine : detail::firstMachine(); }
bool hasMachine();
void installMachine(std::unique_ptr<Machine> m);

// A machine with a backend that does nothing, for unit tests.
std::unique_ptr<Machine> makeBareMachine();

}  // namespace kv
