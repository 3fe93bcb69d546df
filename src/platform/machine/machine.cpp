/*
 * Implements the emulated PC's state changes and its traffic with the backend. Drawing raises a
 * counter, and each poll or delay compares it with the count at the last present to decide whether
 * the screen must be shown. Polls also use it to tell the backend whether the program is idle,
 * then let the backend bring in input. One machine is current at a time, owned by a function-local
 * static and created bare if code asks for it before one is installed.
 */
#include "machine/machine.h"

#include <algorithm>
#include <cstdio>

namespace kv {

namespace {

// The 64 colours of the EGA: bits 0..2 are the strong blue, green and red,
// bits 3..5 the weak ones.
Dac egaColour(int n) {
    auto level = [n](int strong, int weak) {
        return static_cast<uint8_t>(((n >> strong) & 1) * 42 + ((n >> weak) & 1) * 21);
    };
    return Dac{level(2, 5), level(1, 4), level(0, 3)};
}

// Time moves only through sleep, and pump brings no input, so a key must already be pushed before
// readKey is called on this backend.
class NullBackend : public Backend {
public:
    void pump(bool) override {}
    void present() override {}
    uint64_t now() override { return clock_; }
    void sleep(uint32_t ms) override { clock_ += ms; }
    void speaker(uint32_t) override {}

private:
    uint64_t clock_ = 0;
};

// Owns the current machine. At the end of the run the machine is no longer
// current while it goes, as when one machine replaces another.
struct Installed {
    std::unique_ptr<Machine> machine;
    ~Installed() {
        detail::currentMachine = nullptr;
        machine.reset();
    }
};

Installed& installed() {
    static Installed i;
    return i;
}

}  // namespace

// In text mode colour 6 goes through default register 6, which holds 20, to DAC (42, 21, 0), and
// scales to 0xAA5500. The 0x3F mask keeps palette lookups within the first 64 DAC registers.
uint32_t VideoState::rgbOf(uint8_t colour) const {
    Dac d;
    switch (layout) {
    case PixelLayout::Mono2:
        d = dac[paletteRegs[colour ? 15 : 0] & 0x3F];
        break;
    case PixelLayout::Linear256:
        d = dac[colour];
        break;
    case PixelLayout::Text:
    case PixelLayout::Planar16:
        d = dac[paletteRegs[colour & 15] & 0x3F];
        break;
    }
    auto up = [](uint8_t v) { return static_cast<uint32_t>((v & 63) * 255 / 63); };
    return up(d.r) << 16 | up(d.g) << 8 | up(d.b);
}

void MouseHardware::clamp() {
    // std::clamp needs its low bound first, so the limits are ordered here in case they are stored
    // reversed.
    x = std::clamp(x, std::min(minX, maxX), std::max(minX, maxX));
    y = std::clamp(y, std::min(minY, maxY), std::max(minY, maxY));
}

// A null backend is replaced by NullBackend, here and in setBackend, so the other methods use
// backend_ unchecked.
Machine::Machine(std::unique_ptr<Backend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullBackend>()) {
    setTextMode();
}

Machine::~Machine() = default;

void Machine::setBackend(std::unique_ptr<Backend> b) {
    backend_ = b ? std::move(b) : std::make_unique<NullBackend>();
}

void Machine::resetPalette() {
    static constexpr uint8_t kDefaultRegs[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int i = 0; i < 16; ++i) video.paletteRegs[static_cast<size_t>(i)] = kDefaultRegs[i];
    video.paletteRegs[16] = 0;
    for (int i = 0; i < 64; ++i) video.dac[static_cast<size_t>(i)] = egaColour(i);
    // Registers 64..255 start black; the 256-colour modes load their own.
    for (int i = 64; i < 256; ++i) video.dac[static_cast<size_t>(i)] = Dac{};
    touch();
}

void Machine::setTextMode() {
    video.mode = 3;
    video.layout = PixelLayout::Text;
    video.width = video.height = 0;
    video.frame.clear();
    video.frame.shrink_to_fit();
    video.text.fill(TextCell{});
    video.cursorCol = video.cursorRow = 0;
    video.cursorStart = 6;
    video.cursorEnd = 7;
    video.cursorHidden = false;
    video.blinkEnabled = true;
    resetPalette();
    mouse.minX = 0;
    mouse.maxX = 639;
    mouse.minY = 0;
    mouse.maxY = 199;
    mouse.clamp();
}

// The text cells are left alone. The mouse range set here is in real pixels; driver function 0
// later replaces it with the virtual screen, so a width of 320 goes from a maximum of 319 to 639.
void Machine::setGraphicsMode(uint8_t biosMode, PixelLayout layout, int width, int height) {
    video.mode = biosMode;
    video.layout = layout;
    video.width = width;
    video.height = height;
    video.frame.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    resetPalette();
    mouse.minX = 0;
    mouse.maxX = static_cast<int16_t>(width - 1);
    mouse.minY = 0;
    mouse.maxY = static_cast<int16_t>(height - 1);
    mouse.clamp();
}

void Machine::poll() {
    // A program at work polls only to be stopped: never idle, whatever it drew.
    const bool idle = pollKind_ == PollKind::Wait && drawCount_ == drawCountAtPoll_;
    presentIfDirty();
    backend_->pump(idle);
    // Taken after pump, so anything drawn during the pump does not make the program look busy at
    // its next poll.
    drawCountAtPoll_ = drawCount_;
}

void Machine::presentIfDirty() {
    if (drawCount_ != drawCountAtPresent_) {
        drawCountAtPresent_ = drawCount_;
        backend_->present();
    }
}

bool Machine::keyWaiting() {
    poll();
    return !keys_.empty();
}

BiosKey Machine::readKey() {
    // The scope also restores the earlier kind when the backend ends the run by throwing RunEnded
    // out of the loop.
    const PollScope waiting(*this, PollKind::Wait);
    while (!keyWaiting()) {
    }
    BiosKey k = keys_.front();
    keys_.pop_front();
    return k;
}

void Machine::pushKey(BiosKey k) {
    // The BIOS buffer holds 15 keys; further keys are lost (and the PC beeps).
    if (keys_.size() < 15) keys_.push_back(k);
}

uint8_t Machine::readShiftFlags() {
    poll();
    return shiftFlags;
}

void Machine::pollMouse() { poll(); }

uint64_t Machine::now() { return backend_->now(); }

// Presents first, so that what was just drawn is visible during the pause.
void Machine::delay(uint32_t ms) {
    presentIfDirty();
    backend_->sleep(ms);
}

// A tone is logged when it ends, because its length is known only then. sound(440) at 100 ms
// followed by sound(880) at 350 ms logs "100 tone 440 250" and starts the new tone.
void Machine::sound(uint32_t hz) {
    if (hz == 0) {
        noSound();
        return;
    }
    if (toneHz_ != 0) noSound();
    toneHz_ = hz;
    toneStart_ = now();
    backend_->speaker(hz);
}

void Machine::noSound() {
    // Stopping a silent speaker logs nothing and does not reach the backend.
    if (toneHz_ == 0) return;
    const uint64_t t = now();
    logSound(std::to_string(toneStart_) + " tone " + std::to_string(toneHz_) + " " +
             std::to_string(t - toneStart_));
    toneHz_ = 0;
    backend_->speaker(0);
}

void Machine::writeStdout(std::string_view s) {
    for (char c : s)
        if (c == '\a') logSound(std::to_string(now()) + " bell");
    if (stdoutSink_) {
        stdoutSink_->append(s);
    } else {
        std::fwrite(s.data(), 1, s.size(), stdout);
        std::fflush(stdout);
    }
}

void Machine::logSound(const std::string& line) {
    soundEvents_.push_back(line);
    if (soundSink_) soundSink_(line);
}

PollScope::PollScope(PollKind kind) : PollScope(machine(), kind) {}

// Saves the kind in force before replacing it, so nested scopes unwind to the outer one's kind.
PollScope::PollScope(Machine& m, PollKind kind) : machine_(m), before_(m.pollKind_) { m.pollKind_ = kind; }

PollScope::~PollScope() { machine_.pollKind_ = before_; }

Machine* detail::currentMachine = nullptr;

Machine& detail::firstMachine() {
    installMachine(makeBareMachine());
    return *currentMachine;
}

bool hasMachine() { return detail::currentMachine != nullptr; }

void installMachine(std::unique_ptr<Machine> m) {
    // The pointer is read before the move empties `m`. It also makes the new machine current
    // before the assignment destroys the old one.
    detail::currentMachine = m.get();
    installed().machine = std::move(m);
}

std::unique_ptr<Machine> makeBareMachine() { return std::make_unique<Machine>(); }

}  // namespace kv
