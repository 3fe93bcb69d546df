#include "web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "common/screen_image.h"
#include "web/dom_keys.h"

// The page's side, in JavaScript. kvWait resolves after `ms` or at the next
// input event, whichever comes first; 0 only lets the browser run.
EM_ASYNC_JS(void, kv_wait, (double ms), { await Module.kvWait(ms); });
EM_JS(void, kv_show, (const uint8_t* rgba, int width, int height, int first, int last),
      { Module.kvShow(rgba, width, height, first, last); });
EM_JS(void, kv_tone, (int hz), { Module.kvTone(hz); });
EM_JS(void, kv_bell, (), { Module.kvBell(); });

namespace kv::web {

namespace {

// As the window, pictures at most as often as ScreenPacer allows; and how
// long a busy program runs before the browser gets a turn (its events, its
// painting).
constexpr double kBusyTurnMs = 12;
// An idle program's wait ends at the next event; this bounds it for the
// program's own loops that watch the clock between polls.
constexpr uint64_t kIdleWaitMaxMs = 250;
constexpr uint32_t kQuietPollsBeforeWait = 256;

std::deque<std::function<void()>>& idleTasks() {
    static std::deque<std::function<void()>> tasks;
    return tasks;
}

bool leftShift = false, rightShift = false;
// The program's last poll was an idle one: it waits for the person and has
// drawn nothing for a while.
bool programIdle = false;

// Presses the program must see. A quick click or tap can go down and up
// between two passes of the program's loop, and the machine's buttons only
// say what is held now, so a release the program has not yet seen waits a
// few of its polls (one pass reads the pointer and the buttons in several).
// A finger has no pointer hovering before it touches, so its press also waits
// that long with the pointer already at the finger's place.
constexpr int kPollsToSee = 16;

struct Buttons {
    uint16_t releases = 0;         // lifted before the program saw them held
    int releasePolls = 0;          // polls until they are let go
    uint16_t waiting = 0;          // touches held back
    uint16_t waitingReleases = 0;  // ... and already lifted again
    int waitingPolls = 0;          // polls until they are pressed
    int sincePress = kPollsToSee;  // polls since the last press reached the buttons

    void polled(MouseHardware& mouse) {
        if (sincePress < kPollsToSee) ++sincePress;
        if (releases && --releasePolls <= 0) {
            mouse.buttons = static_cast<uint16_t>(mouse.buttons & ~releases);
            releases = 0;
        }
        if (waiting && --waitingPolls <= 0) {
            mouse.buttons |= waiting;
            sincePress = 0;
            releases |= waitingReleases;
            releasePolls = kPollsToSee;
            waiting = waitingReleases = 0;
        }
    }
    void set(MouseHardware& mouse, uint16_t now, bool touch) {
        const uint16_t held = static_cast<uint16_t>((mouse.buttons & ~releases) | (waiting & ~waitingReleases));
        const uint16_t pressed = static_cast<uint16_t>(now & ~held), released = static_cast<uint16_t>(held & ~now);
        if (pressed && touch) {
            if (!waiting) waitingPolls = kPollsToSee;
            waiting |= pressed;
            waitingReleases = static_cast<uint16_t>(waitingReleases & ~pressed);
        } else if (pressed) {
            mouse.buttons |= pressed;
            releases = static_cast<uint16_t>(releases & ~pressed);
            sincePress = 0;
        }
        waitingReleases |= released & waiting;
        const uint16_t shown = static_cast<uint16_t>(released & ~waiting);
        if (shown && sincePress < kPollsToSee) {
            releases |= shown;
            releasePolls = kPollsToSee - sincePress;
        } else {
            mouse.buttons = static_cast<uint16_t>(mouse.buttons & ~shown);
        }
    }
};
Buttons buttons;

class WebBackend final : public Backend {
public:
    WebBackend() : start_(emscripten_get_now()), lastTurn_(start_) {}

    void pump(bool mayWait) override;
    void present() override {
        pacer_.touch();
        renderIfDue();
    }
    uint64_t now() override { return static_cast<uint64_t>(emscripten_get_now() - start_); }
    void sleep(uint32_t ms) override;
    void speaker(uint32_t hz) override { kv_tone(static_cast<int>(hz)); }

private:
    uint64_t nextRender(uint64_t t) const;
    void renderIfDue();
    void show();
    void wait(double ms);
    void turnIfDue();

    double start_;
    double lastTurn_;
    Image image_;
    std::vector<uint32_t> rgba_, shownRgba_;
    int shownW_ = 0, shownH_ = 0;
    ScreenPacer pacer_;
    uint32_t quietPolls_ = 0;
};

uint64_t WebBackend::nextRender(uint64_t t) const { return pacer_.nextPicture(t, machine().video); }

void WebBackend::renderIfDue() {
    if (!hasMachine()) return;
    const uint64_t t = now();
    const VideoState& v = machine().video;
    BlinkPhase phase;
    if (!pacer_.due(t, v, &phase)) return;
    renderScreen(v, phase, image_);
    show();
    pacer_.shown(t, phase);
}

// Only the band of rows that changed goes to the canvas.
void WebBackend::show() {
    const int w = image_.width, h = image_.height;
    if (w <= 0 || h <= 0) return;
    const size_t n = image_.pixels.size();
    rgba_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = image_.pixels[i];
        rgba_[i] = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
    }
    int first = 0, last = h - 1;
    if (w == shownW_ && h == shownH_) {
        const auto same = [&](int y) {
            const auto row = rgba_.begin() + static_cast<std::ptrdiff_t>(y) * w;
            return std::equal(row, row + w, shownRgba_.begin() + static_cast<std::ptrdiff_t>(y) * w);
        };
        while (first <= last && same(first)) ++first;
        while (last >= first && same(last)) --last;
        if (first > last) return;
    }
    kv_show(reinterpret_cast<const uint8_t*>(rgba_.data()), w, h, first, last);
    shownRgba_ = rgba_;
    shownW_ = w;
    shownH_ = h;
}

void WebBackend::wait(double ms) {
    kv_wait(ms);
    lastTurn_ = emscripten_get_now();
}

// A program at work still lets the browser deliver events and paint.
void WebBackend::turnIfDue() {
    if (emscripten_get_now() - lastTurn_ >= kBusyTurnMs) wait(0);
}

void WebBackend::pump(bool mayWait) {
    if (hasMachine()) buttons.polled(machine().mouse);
    renderIfDue();
    quietPolls_ = mayWait ? quietPolls_ + (quietPolls_ < kQuietPollsBeforeWait) : 0;
    programIdle = quietPolls_ >= kQuietPollsBeforeWait;
    if (!programIdle) {
        turnIfDue();
        return;
    }
    if (!idleTasks().empty()) {
        auto task = std::move(idleTasks().front());
        idleTasks().pop_front();
        task();
        quietPolls_ = 0;
        renderIfDue();
        return;
    }
    const uint64_t t = now();
    const uint64_t until = std::min(nextRender(t), t + kIdleWaitMaxMs);
    wait(static_cast<double>(until > t ? until - t : 0));
    renderIfDue();
}

void WebBackend::sleep(uint32_t ms) {
    programIdle = false;  // a delay is the program at work
    const uint64_t end = now() + ms;
    renderIfDue();
    for (uint64_t t = now(); t < end; t = now()) {
        wait(static_cast<double>(std::min(nextRender(t), end) - t));
        renderIfDue();
    }
}

KeyModifiers modifiers(int mods) {
    return KeyModifiers{(mods & 1) != 0, (mods & 2) != 0, (mods & 4) != 0, (mods & 8) != 0, (mods & 16) != 0};
}

void updateShiftFlags(int mods) {
    if (!hasMachine()) return;
    if (!(mods & 1)) leftShift = rightShift = false;  // a Shift released outside the page
    uint8_t f = machine().shiftFlags & 0x90;  // keep Scroll Lock and the insert state
    if (rightShift) f |= kRightShift;
    if (leftShift) f |= kLeftShift;
    if (mods & 2) f |= kCtrl;
    if (mods & 4) f |= kAlt;
    if (mods & 16) f |= 0x20;
    if (mods & 8) f |= 0x40;
    machine().shiftFlags = f;
}

}  // namespace

std::unique_ptr<kv::Backend> makeBackend() { return std::make_unique<WebBackend>(); }

void runWhenIdle(std::function<void()> task) { idleTasks().push_back(std::move(task)); }

void ringBell() { kv_bell(); }

}  // namespace kv::web

using namespace kv;

extern "C" {

EMSCRIPTEN_KEEPALIVE int kvKeyDown(const char* code, const char* key, int mods) {
    const std::string_view c = code;
    if (c == "ShiftLeft") web::leftShift = true;
    if (c == "ShiftRight") web::rightShift = true;
    web::updateShiftFlags(mods | (web::leftShift || web::rightShift ? 1 : 0));
    if (!hasMachine()) return 0;
    const auto bios = web::translateDomKey(c, key, web::modifiers(mods));
    if (c == "Insert" || (c == "Numpad0" && !(mods & 16))) machine().shiftFlags ^= 0x80;  // the BIOS's insert state
    if (!bios) return 0;
    machine().pushKey(*bios);
    return 1;
}

EMSCRIPTEN_KEEPALIVE void kvKeyUp(const char* code, int mods) {
    const std::string_view c = code;
    if (c == "ShiftLeft") web::leftShift = false;
    if (c == "ShiftRight") web::rightShift = false;
    web::updateShiftFlags(mods);
}

// Whether the program waits for the person with every key taken and its
// screen drawn: what the page's tests wait for between steps.
EMSCRIPTEN_KEEPALIVE int kvIdle() {
    return web::programIdle && hasMachine() && machine().keysBuffered() == 0 && web::idleTasks().empty();
}

EMSCRIPTEN_KEEPALIVE void kvPointer(double x, double y, int buttons, int touch) {
    if (!hasMachine()) return;
    Machine& m = machine();
    const VideoState& v = m.video;
    // Graphics: the mode's pixels. Text: the driver's 640 x 200 grid, 8 units a cell.
    const int unitsW = v.graphics() ? v.width : 640, unitsH = v.graphics() ? v.height : 200;
    int ux = static_cast<int>(std::floor(std::clamp(x, 0.0, 1.0) * unitsW));
    int uy = static_cast<int>(std::floor(std::clamp(y, 0.0, 1.0) * unitsH));
    ux = std::min(ux, unitsW - 1);
    uy = std::min(uy, unitsH - 1);
    if (!v.graphics()) {
        ux -= ux % 8;
        uy -= uy % 8;
    }
    m.mouse.x = static_cast<int16_t>(ux);
    m.mouse.y = static_cast<int16_t>(uy);
    m.mouse.clamp();
    web::buttons.set(m.mouse, static_cast<uint16_t>(buttons & 7), touch != 0);
}

}  // extern "C"
