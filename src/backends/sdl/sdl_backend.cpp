#include "sdl/sdl_backend.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "common/screen_image.h"
#include "sdl/keymap.h"
#include "sdl/picture.h"
#include "sdl/sdl_library.h"
#include "sdl/window_keys.h"

namespace kv::sdl {

namespace {

// The library's functions, from the first window's start on.
SdlFunctions api;

// The adapter's frame rate and its blink counters: the cursor changes every
// 16 frames, blinking characters every 32, i.e. about 229 and 457 ms.
constexpr uint64_t kAdapterHz = 70;
constexpr uint64_t kCursorFrames = 16, kCharFrames = 32;
// At most about 60 pictures a second.
constexpr uint64_t kFrameMs = 17;
// How long an idle program's poll may wait for host input. Any host event
// ends the wait at once; the wait starts short after activity and grows while
// nothing happens, since every wake-up costs a round of the display server's
// queue and an idle program polls without end.
constexpr uint64_t kIdleWaitFirstMs = 5, kIdleWaitMaxMs = 40;
// A poll that drew nothing is not yet an idle program: a map redraw tests
// the keyboard before every location and many locations draw nothing in
// the border and note passes. Only this many quiet polls in a row wait.
constexpr uint32_t kQuietPollsBeforeWait = 256;
constexpr uint64_t kNever = ~0ull;
// How long a note about a window key (the screenshot's file name) stays in
// the title bar.
constexpr uint64_t kTitleNoteMs = 4000;

// The PC speaker as a quiet square wave.
class Speaker {
public:
    Speaker() {
        if (api.InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = &Speaker::fill;
        want.userdata = this;
        device_ = api.OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            api.QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        rate_ = have.freq;
    }
    ~Speaker() {
        if (device_ == 0) return;
        api.CloseAudioDevice(device_);
        api.QuitSubSystem(SDL_INIT_AUDIO);
    }
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    void tone(uint32_t hz) {
        if (device_ == 0) return;
        hz_.store(std::min<uint32_t>(hz, static_cast<uint32_t>(rate_ / 2)));
        // A paused device costs nothing while the speaker is off.
        api.PauseAudioDevice(device_, hz == 0);
    }

private:
    static void fill(void* self, Uint8* stream, int len) {
        static_cast<Speaker*>(self)->fill(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 2);
    }
    void fill(int16_t* out, size_t n) {
        constexpr int16_t kLevel = 2500;  // about 8 % of full scale
        const double step = static_cast<double>(hz_.load()) / rate_;
        for (size_t i = 0; i < n; ++i) {
            out[i] = step == 0 ? 0 : phase_ < 0.5 ? kLevel : -kLevel;
            phase_ += step;
            if (phase_ >= 1) phase_ -= 1;
        }
    }

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
    std::atomic<uint32_t> hz_{0};
    double phase_ = 0;  // only touched by the audio thread
};

// The picture in the window's own framebuffer, scaled on the processor with
// nearest-neighbour pixels. Only the band of rows that changed since the
// last picture is scaled and sent, so a blinking cursor costs next to nothing.
class WindowPicture {
public:
    explicit WindowPicture(SDL_Window* w) : window_(w) {}
    void invalidate() { full_ = true; }
    void show(const Image& img);

private:
    void scaleRows(SDL_Surface* s, const Image& img, int first, int last);

    SDL_Window* window_;
    Image shown_;
    bool full_ = true;
    Rect rect_;
    int surfaceW_ = 0, surfaceH_ = 0;
    std::vector<int> columnOf_;  // source column of each picture column
    std::vector<uint32_t> row_;  // one scaled row, 0xRRGGBB
};

void WindowPicture::show(const Image& img) {
    SDL_Surface* s = api.GetWindowSurface(window_);
    if (!s || img.width <= 0 || img.height <= 0) return;
    if (s->w != surfaceW_ || s->h != surfaceH_ || img.width != shown_.width || img.height != shown_.height)
        full_ = true;

    // The changed rows of the source picture.
    int first = 0, last = img.height - 1;
    if (!full_) {
        const auto rowSame = [&](int y) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(img.width);
            return std::equal(img.pixels.begin() + static_cast<std::ptrdiff_t>(at),
                              img.pixels.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(img.width)),
                              shown_.pixels.begin() + static_cast<std::ptrdiff_t>(at));
        };
        while (first <= last && rowSame(first)) ++first;
        while (last >= first && rowSame(last)) --last;
        if (first > last) return;
    }

    SDL_Rect update{0, 0, s->w, s->h};
    if (full_) {
        surfaceW_ = s->w;
        surfaceH_ = s->h;
        rect_ = fitPicture(s->w, s->h);
        columnOf_.resize(static_cast<size_t>(rect_.w));
        for (int x = 0; x < rect_.w; ++x)
            columnOf_[static_cast<size_t>(x)] = unitAt(rect_.x + x, rect_.x, rect_.w, img.width);
        api.FillRect(s, nullptr, api.MapRGB(s->format, 0, 0, 0));
    } else {
        // The window rows that show source rows first..last.
        const auto top = [&](int sy) {
            return rect_.y + static_cast<int>((int64_t{sy} * rect_.h + img.height - 1) / img.height);
        };
        update = SDL_Rect{rect_.x, top(first), rect_.w, top(last + 1) - top(first)};
    }
    if (SDL_MUSTLOCK(s)) api.LockSurface(s);
    scaleRows(s, img, first, last);
    if (SDL_MUSTLOCK(s)) api.UnlockSurface(s);
    if (update.h > 0) api.UpdateWindowSurfaceRects(window_, &update, 1);
    shown_ = img;
    full_ = false;
}

void WindowPicture::scaleRows(SDL_Surface* s, const Image& img, int first, int last) {
    const SDL_PixelFormat* f = s->format;
    const bool direct = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
    const uint32_t alpha = f->Amask;
    row_.resize(columnOf_.size());
    int prevSource = -1;
    for (int y = 0; y < rect_.h; ++y) {
        const int sy = unitAt(rect_.y + y, rect_.y, rect_.h, img.height);
        if (sy < first || sy > last) continue;
        if (sy != prevSource) {
            const uint32_t* src = &img.pixels[static_cast<size_t>(sy) * static_cast<size_t>(img.width)];
            for (size_t x = 0; x < row_.size(); ++x) row_[x] = src[columnOf_[x]];
            prevSource = sy;
        }
        auto* out = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(rect_.y + y) * s->pitch +
                    static_cast<ptrdiff_t>(rect_.x) * f->BytesPerPixel;
        if (direct) {
            auto* px = reinterpret_cast<uint32_t*>(out);
            for (size_t x = 0; x < row_.size(); ++x) px[x] = row_[x] | alpha;
            continue;
        }
        // Any other framebuffer format: slow, but only on unusual displays.
        uint32_t lastRgb = ~0u, mapped = 0;
        for (size_t x = 0; x < row_.size(); ++x, out += f->BytesPerPixel) {
            if (row_[x] != lastRgb) {
                lastRgb = row_[x];
                mapped = api.MapRGB(f, static_cast<uint8_t>(lastRgb >> 16), static_cast<uint8_t>(lastRgb >> 8),
                                    static_cast<uint8_t>(lastRgb));
            }
            std::memcpy(out, &mapped, f->BytesPerPixel);  // little-endian hosts
        }
    }
}

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(const WindowOptions& o);
    ~SdlBackend() override;

    void pump(bool mayWait) override;
    void present() override;
    uint64_t now() override { return api.GetTicks64() - start_; }
    void sleep(uint32_t ms) override;
    void speaker(uint32_t hz) override { speaker_->tone(hz); }

private:
    BlinkPhase phaseAt(uint64_t t) const;
    uint64_t nextBlinkChange(uint64_t t) const;
    bool blinkMatters(const VideoState& v, const BlinkPhase& p) const;
    uint64_t nextRender(uint64_t t) const;
    void renderIfDue();

    bool handleEvents(uint64_t waitMs);  // true when any event came
    void handle(const SDL_Event& e);
    void keyDown(const SDL_KeyboardEvent& k);
    void windowKeyDown(WindowKey key);
    void toggleFullScreen();
    void takeScreenshot();
    void showTitleNote(const std::string& note);
    void endTitleNoteIfDue();
    void textInput(const char* utf8);
    void mouseAt(int wx, int wy);
    void updateShiftFlags();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowPicture> picture_;
    std::unique_ptr<Speaker> speaker_;
    Image image_;
    uint64_t start_ = 0;

    bool dirty_ = true;        // the machine drew since the last picture
    bool everShown_ = false;
    uint64_t lastRender_ = 0;
    BlinkPhase shownPhase_;
    uint64_t lastPump_ = kNever;
    uint64_t idleWait_ = kIdleWaitFirstMs;
    uint32_t quietPolls_ = 0;

    bool expectText_ = false;  // a printable key went down; its character comes as text input
    uint8_t textScan_ = 0;

    std::string title_;
    uint64_t titleNoteEnds_ = kNever;  // when the title loses its note
    int windowedW_ = 640, windowedH_ = 480;  // the window's size before it went full screen
};

SdlBackend::SdlBackend(const WindowOptions& o) {
    if (api.InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(api.GetError());
    // X11 has a shared-memory framebuffer that takes the few changed rows we
    // send; SDL's GPU framebuffer would upload the whole window for each
    // blink of the cursor, which on a software OpenGL costs several percent
    // of a processor. Other systems keep SDL's choice.
    if (std::strcmp(api.GetCurrentVideoDriver(), "x11") == 0)
        api.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int scale = o.scale;
    if (scale <= 0) {
        SDL_Rect usable{0, 0, 640, 480};
        api.GetDisplayUsableBounds(0, &usable);
        // Leave room for the window's frame and title bar.
        scale = std::max(1, std::min(usable.w / 640, (usable.h - 40) / 480));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    title_ = o.title;
    windowedW_ = 640 * scale;
    windowedH_ = 480 * scale;
    window_ = api.CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowedW_,
                               windowedH_, flags);
    if (!window_) {
        const std::string why = api.GetError();
        api.QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(why);
    }
    picture_ = std::make_unique<WindowPicture>(window_);
    api.SetWindowMinimumSize(window_, 320, 240);
    api.ShowCursor(SDL_DISABLE);  // the program draws its own pointer
    api.StartTextInput();
    speaker_ = std::make_unique<Speaker>();
    start_ = api.GetTicks64();
}

SdlBackend::~SdlBackend() {
    speaker_.reset();
    picture_.reset();
    api.DestroyWindow(window_);
    api.QuitSubSystem(SDL_INIT_VIDEO);
    api.Quit();
}

// --- time and pictures -------------------------------------------------------

BlinkPhase SdlBackend::phaseAt(uint64_t t) const {
    const uint64_t frame = t * kAdapterHz / 1000;
    return BlinkPhase{(frame / kCharFrames) % 2 == 0, (frame / kCursorFrames) % 2 == 0};
}

uint64_t SdlBackend::nextBlinkChange(uint64_t t) const {
    const uint64_t frame = (t * kAdapterHz / 1000 / kCursorFrames + 1) * kCursorFrames;
    return (frame * 1000 + kAdapterHz - 1) / kAdapterHz;
}

// Whether a picture taken in phase `p` would differ from the one on show.
bool SdlBackend::blinkMatters(const VideoState& v, const BlinkPhase& p) const {
    if (v.graphics()) return false;
    if (p.cursorVisible != shownPhase_.cursorVisible && !v.cursorHidden) return true;
    if (p.charsVisible == shownPhase_.charsVisible || !v.blinkEnabled) return false;
    return std::any_of(v.text.begin(), v.text.end(), [](const TextCell& c) { return c.attr & 0x80; });
}

// When the next picture is needed, kNever if none is.
uint64_t SdlBackend::nextRender(uint64_t t) const {
    if (!hasMachine()) return kNever;
    const uint64_t earliest = everShown_ ? lastRender_ + kFrameMs : 0;
    if (dirty_) return std::max(t, earliest);
    if (machine().video.graphics()) return kNever;
    return std::max(nextBlinkChange(t), earliest);
}

void SdlBackend::renderIfDue() {
    if (!hasMachine()) return;
    const uint64_t t = now();
    if (everShown_ && t < lastRender_ + kFrameMs) return;
    const VideoState& v = machine().video;
    const BlinkPhase phase = phaseAt(t);
    if (!dirty_ && !blinkMatters(v, phase)) return;
    renderScreen(v, phase, image_);
    picture_->show(image_);
    lastRender_ = t;
    everShown_ = true;
    shownPhase_ = phase;
    dirty_ = false;
}

void SdlBackend::present() {
    dirty_ = true;
    renderIfDue();
}

// --- the machine's polls and delays ------------------------------------------

void SdlBackend::pump(bool mayWait) {
    renderIfDue();
    const uint64_t t = now();
    quietPolls_ = mayWait ? quietPolls_ + (quietPolls_ < kQuietPollsBeforeWait) : 0;
    if (quietPolls_ >= kQuietPollsBeforeWait) {
        const uint64_t until = std::min(nextRender(t), t + idleWait_);
        if (handleEvents(until > t ? until - t : 0))
            idleWait_ = kIdleWaitFirstMs;
        else
            idleWait_ = std::min(idleWait_ * 2, kIdleWaitMaxMs);
        renderIfDue();
        return;
    }
    idleWait_ = kIdleWaitFirstMs;
    if (t != lastPump_) {
        // A busy program may poll thousands of times a millisecond; asking
        // the display server once a millisecond is plenty.
        handleEvents(0);
    }
    renderIfDue();
}

void SdlBackend::sleep(uint32_t ms) {
    const uint64_t end = now() + ms;
    renderIfDue();
    handleEvents(0);
    for (uint64_t t = now(); t < end; t = now()) {
        handleEvents(std::min(nextRender(t), end) - t);
        renderIfDue();
    }
}

bool SdlBackend::handleEvents(uint64_t waitMs) {
    SDL_Event e;
    bool any = false;
    // A wait that timed out has already asked the display server for news.
    const bool timedOut = waitMs > 0 && !api.WaitEventTimeout(&e, static_cast<int>(waitMs));
    if (waitMs > 0 && !timedOut) {
        any = true;
        handle(e);
    }
    while (!timedOut && api.PollEvent(&e)) {
        any = true;
        handle(e);
    }
    updateShiftFlags();
    endTitleNoteIfDue();
    lastPump_ = now();
    return any;
}

// --- host input ----------------------------------------------------------------

void SdlBackend::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        throw RunEnded{0};
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) throw RunEnded{0};
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        {
            picture_->invalidate();
            dirty_ = true;
        }
        break;
    case SDL_KEYDOWN:
        keyDown(e.key);
        break;
    case SDL_TEXTINPUT:
        textInput(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        mouseAt(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const uint16_t bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                             : e.button.button == SDL_BUTTON_RIGHT  ? 2
                             : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                    : 0;
        mouseAt(e.button.x, e.button.y);
        if (!hasMachine()) break;
        auto& buttons = machine().mouse.buttons;
        buttons = static_cast<uint16_t>(e.type == SDL_MOUSEBUTTONDOWN ? buttons | bit : buttons & ~bit);
        break;
    }
    default:
        break;
    }
}

void SdlBackend::keyDown(const SDL_KeyboardEvent& k) {
    const SDL_Keycode key = k.keysym.sym;
    // The window's own keys never reach the program, whatever the modifiers;
    // a held one acts once.
    if (const WindowKey w = windowKey(key); w != WindowKey::None) {
        if (!k.repeat) windowKeyDown(w);
        return;
    }
    if (!hasMachine()) return;
    const uint16_t mod = k.keysym.mod;
    if (typesText(key, mod)) {
        // The character follows as text input, in the user's layout.
        const auto us = translateKey(key, mod);
        textScan_ = us ? static_cast<uint8_t>(*us >> 8) : physicalScan(k.keysym.scancode);
        expectText_ = true;
        return;
    }
    expectText_ = false;
    if (key == SDLK_INSERT && !k.repeat) machine().shiftFlags ^= 0x80;  // the BIOS's insert state
    if (const auto bios = translateKey(key, mod)) machine().pushKey(*bios);
}

void SdlBackend::windowKeyDown(WindowKey key) {
    switch (key) {
    case WindowKey::FullScreen: toggleFullScreen(); break;
    case WindowKey::Screenshot: takeScreenshot(); break;
    case WindowKey::None: break;
    }
}

void SdlBackend::toggleFullScreen() {
    if (api.GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
        api.SetWindowFullscreen(window_, 0);
        api.SetWindowSize(window_, windowedW_, windowedH_);
    } else {
        api.GetWindowSize(window_, &windowedW_, &windowedH_);
        if (api.SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            showTitleNote(std::string("no full screen: ") + api.GetError());
    }
    picture_->invalidate();
    dirty_ = true;
}

void SdlBackend::takeScreenshot() {
    if (!hasMachine()) return;
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // The picture the headless "shot" takes, into the host's current folder.
    const SavedShot shot = saveScreenshot(screenColours(machine().video, true), {}, local);
    if (shot.path.empty()) {
        std::cerr << "korview: no screenshot: " << shot.error << "\n";
        showTitleNote("no screenshot: " + shot.error);
    } else {
        showTitleNote("saved " + shot.path.string());
    }
}

void SdlBackend::showTitleNote(const std::string& note) {
    api.SetWindowTitle(window_, (title_ + " - " + note).c_str());
    titleNoteEnds_ = now() + kTitleNoteMs;
}

void SdlBackend::endTitleNoteIfDue() {
    if (titleNoteEnds_ == kNever || now() < titleNoteEnds_) return;
    api.SetWindowTitle(window_, title_.c_str());
    titleNoteEnds_ = kNever;
}

void SdlBackend::textInput(const char* utf8) {
    // Text that no printable key announced (Alt-X also sends "x") is not typed.
    if (!expectText_ || !hasMachine()) return;
    expectText_ = false;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s) {
        char32_t cp = *s++;
        int more = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
        if (more) cp &= 0x3F >> more;
        for (; more > 0 && (*s & 0xC0) == 0x80; --more) cp = cp << 6 | (*s++ & 0x3F);
        if (const auto ch = cp437FromUnicode(cp)) machine().pushKey(biosKey(textScan_, *ch));
    }
}

void SdlBackend::mouseAt(int wx, int wy) {
    if (!hasMachine()) return;
    // Window coordinates to framebuffer pixels (they differ on high-density screens).
    int ww = 1, wh = 1, pw = 1, ph = 1;
    api.GetWindowSize(window_, &ww, &wh);
    api.GetWindowSizeInPixels(window_, &pw, &ph);
    const int px = static_cast<int>(int64_t{wx} * pw / std::max(ww, 1));
    const int py = static_cast<int>(int64_t{wy} * ph / std::max(wh, 1));
    const Rect r = fitPicture(pw, ph);
    Machine& m = machine();
    const VideoState& v = m.video;
    // Graphics: the mode's pixels. Text: the driver's 640 x 200 grid, 8 units a cell.
    const int64_t unitsW = v.graphics() ? v.width : 640, unitsH = v.graphics() ? v.height : 200;
    int x = unitAt(px, r.x, r.w, static_cast<int>(unitsW)), y = unitAt(py, r.y, r.h, static_cast<int>(unitsH));
    if (!v.graphics()) {
        x -= x % 8;
        y -= y % 8;
    }
    m.mouse.x = static_cast<int16_t>(x);
    m.mouse.y = static_cast<int16_t>(y);
    m.mouse.clamp();
}

void SdlBackend::updateShiftFlags() {
    if (!hasMachine()) return;
    const SDL_Keymod mod = api.GetModState();
    uint8_t f = machine().shiftFlags & 0x90;  // keep Scroll Lock and the insert state
    if (mod & KMOD_RSHIFT) f |= kRightShift;
    if (mod & KMOD_LSHIFT) f |= kLeftShift;
    if (mod & KMOD_CTRL) f |= kCtrl;
    if (mod & KMOD_ALT) f |= kAlt;
    if (mod & KMOD_NUM) f |= 0x20;
    if (mod & KMOD_CAPS) f |= 0x40;
    machine().shiftFlags = f;
}

}  // namespace

std::unique_ptr<kv::Backend> makeBackend(const WindowOptions& o) {
    if (!api.InitSubSystem) {
        std::string error;
        const std::optional<SdlFunctions> opened = openSdl(&error);
        if (!opened) throw std::runtime_error(error);
        api = *opened;
    }
    return std::make_unique<SdlBackend>(o);
}

}  // namespace kv::sdl
