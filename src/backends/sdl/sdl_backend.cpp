#include "sdl/sdl_backend.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <iostream>
#include <stdexcept>
#include <utility>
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

// The picture in the window's own framebuffer, scaled on the processor:
// each window pixel takes the share of the source pixels it covers
// (`tapAt`), so lines keep one thickness at any size and whole multiples stay
// sharp. Only the band of rows that changed since the last picture is scaled
// and sent, so a blinking cursor costs next to nothing.
class WindowPicture {
public:
    explicit WindowPicture(SDL_Window* w) : window_(w) {}
    void invalidate() { full_ = true; }
    void show(const Image& img);

private:
    // Scales the window rows showing source rows first..last; the window rows
    // written, top and one past the bottom.
    std::pair<int, int> scaleRows(SDL_Surface* s, const Image& img, int first, int last);
    const std::vector<uint32_t>& sourceRow(const Image& img, int sy, int slot);

    SDL_Window* window_;
    Image shown_;
    bool full_ = true;
    Rect rect_;
    int surfaceW_ = 0, surfaceH_ = 0;
    std::vector<Tap> columns_;        // what each picture column shows
    std::vector<Tap> rows_;           // what each picture row shows
    std::vector<uint32_t> scaled_[2]; // two source rows scaled across, 0xRRGGBB
    int scaledRow_[2] = {-1, -1};
    std::vector<uint32_t> row_;       // one picture row
};

// `w`/256 of colour a and the rest of b (0xRRGGBB).
inline uint32_t mix(uint32_t a, uint32_t b, int w) {
    if (w >= 256 || a == b) return a;
    const auto v = static_cast<uint32_t>(256 - w), u = static_cast<uint32_t>(w);
    const uint32_t rb = (((a & 0xFF00FF) * u + (b & 0xFF00FF) * v) >> 8) & 0xFF00FF;
    const uint32_t g = (((a & 0x00FF00) * u + (b & 0x00FF00) * v) >> 8) & 0x00FF00;
    return rb | g;
}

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

    if (full_) {
        surfaceW_ = s->w;
        surfaceH_ = s->h;
        rect_ = fitPicture(s->w, s->h);
        columns_.resize(static_cast<size_t>(rect_.w));
        for (int x = 0; x < rect_.w; ++x) columns_[static_cast<size_t>(x)] = tapAt(x, rect_.w, img.width);
        rows_.resize(static_cast<size_t>(rect_.h));
        for (int y = 0; y < rect_.h; ++y) rows_[static_cast<size_t>(y)] = tapAt(y, rect_.h, img.height);
        api.FillRect(s, nullptr, api.MapRGB(s->format, 0, 0, 0));
    }
    scaledRow_[0] = scaledRow_[1] = -1;
    if (SDL_MUSTLOCK(s)) api.LockSurface(s);
    const auto [top, bottom] = scaleRows(s, img, first, last);
    if (SDL_MUSTLOCK(s)) api.UnlockSurface(s);
    SDL_Rect update = full_ ? SDL_Rect{0, 0, s->w, s->h} : SDL_Rect{rect_.x, rect_.y + top, rect_.w, bottom - top};
    if (update.h > 0) api.UpdateWindowSurfaceRects(window_, &update, 1);
    shown_ = img;
    full_ = false;
}

const std::vector<uint32_t>& WindowPicture::sourceRow(const Image& img, int sy, int slot) {
    auto& out = scaled_[slot];
    if (scaledRow_[slot] == sy) return out;
    scaledRow_[slot] = sy;
    out.resize(columns_.size());
    const uint32_t* src = &img.pixels[static_cast<size_t>(sy) * static_cast<size_t>(img.width)];
    for (size_t x = 0; x < out.size(); ++x) {
        const Tap c = columns_[x];
        out[x] = c.weight >= 256 ? src[c.first] : mix(src[c.first], src[c.first + 1], c.weight);
    }
    return out;
}

std::pair<int, int> WindowPicture::scaleRows(SDL_Surface* s, const Image& img, int first, int last) {
    const SDL_PixelFormat* f = s->format;
    const bool direct = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
    const uint32_t alpha = f->Amask;
    row_.resize(columns_.size());
    int top = rect_.h, bottom = 0;
    for (int y = 0; y < rect_.h; ++y) {
        const Tap r = rows_[static_cast<size_t>(y)];
        const int lastSource = r.weight >= 256 ? r.first : r.first + 1;
        if (lastSource < first || r.first > last) continue;
        top = std::min(top, y);
        bottom = y + 1;
        // Alternate slots so that the row shared with the next window row stays scaled.
        const auto& a = sourceRow(img, r.first, r.first & 1);
        if (r.weight >= 256) {
            std::copy(a.begin(), a.end(), row_.begin());
        } else {
            const auto& b = sourceRow(img, r.first + 1, (r.first + 1) & 1);
            for (size_t x = 0; x < row_.size(); ++x) row_[x] = mix(a[x], b[x], r.weight);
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
    return {top, bottom};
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
    uint64_t nextRender(uint64_t t) const;
    void renderIfDue();

    bool handleEvents(uint64_t waitMs);  // true when any event came
    void handle(const SDL_Event& e);
    void keyDown(const SDL_KeyboardEvent& k);
    void windowKeyDown(WindowKey key);
    void toggleFullScreen();
    void takeScreenshot();
    void showTitleNote(const std::string& note, uint64_t forMs = kTitleNoteMs);
    void updateTitle();
    void fileDropped(const char* path);
    void textInput(const char* utf8);
    void mouseAt(int wx, int wy);
    void updateShiftFlags();
    Size sizeFor(int frameW, int frameH) const;
    bool frame(int* top, int* left, int* bottom, int* right);
    void fitToFrame();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowPicture> picture_;
    std::unique_ptr<Speaker> speaker_;
    Image image_;
    uint64_t start_ = 0;

    ScreenPacer pacer_;
    uint64_t lastPump_ = kNever;
    uint64_t idleWait_ = kIdleWaitFirstMs;
    uint32_t quietPolls_ = 0;

    bool expectText_ = false;  // a printable key went down; its character comes as text input
    uint8_t textScan_ = 0;

    std::string title_;       // the window's own name
    std::string stateShown_;  // the machine's stateTitle the title bar shows
    std::function<DropNote(const std::string&)> dropped_;
    std::string note_;             // a note after the title, for a while
    uint64_t titleNoteEnds_ = 0;   // when the note goes; kNever: when the program's state changes
    int windowedW_ = 640, windowedH_ = 480;  // the window's size before it went full screen
    // The desktop the window starts on, and the scale asked for (0: none).
    SDL_Rect usable_{0, 0, 640, 480};
    int scale_ = 0;
    bool sizeSettled_ = false;  // the size was fitted to the window's real frame
    bool coversScreen_ = false;  // full screen made by hand, without a window manager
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
    // The window's inside fits the usable desktop less its frame. The frame
    // is known only once a window manager has framed the window: a usual
    // title bar is guessed first and the size mended when the real one is known.
    api.GetDisplayUsableBounds(0, &usable_);
    scale_ = o.scale;
    constexpr int kFrameGuessW = 2, kFrameGuessH = 30;
    const Size size = sizeFor(kFrameGuessW, kFrameGuessH);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    title_ = o.title;
    dropped_ = o.dropped;
    window_ = api.CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                               flags);
    if (!window_) {
        const std::string why = api.GetError();
        api.QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(why);
    }
    if (o.scale > 0 && size.w < 640 * o.scale)
        std::cerr << "korview: --scale " << o.scale << " is larger than the desktop (" << usable_.w << " x "
                  << usable_.h << "); the window is " << size.w << " x " << size.h << "\n";
    windowedW_ = size.w;
    windowedH_ = size.h;
    picture_ = std::make_unique<WindowPicture>(window_);
    api.SetWindowMinimumSize(window_, 320, 240);
    api.ShowCursor(SDL_DISABLE);  // the program draws its own pointer
    api.StartTextInput();
    speaker_ = std::make_unique<Speaker>();
    start_ = api.GetTicks64();
}

Size SdlBackend::sizeFor(int frameW, int frameH) const {
    const int roomW = usable_.w - frameW, roomH = usable_.h - frameH;
    if (scale_ <= 0) return defaultWindowSize(roomW, roomH);
    const int scale = fittingScale(scale_, roomW, roomH);
    return Size{640 * scale, 480 * scale};
}

// The window manager's frame around the window; false without one (or
// before it has framed the window).
bool SdlBackend::frame(int* top, int* left, int* bottom, int* right) {
    *top = *left = *bottom = *right = 0;
    return api.GetWindowBordersSize(window_, top, left, bottom, right) == 0 && *top + *left + *bottom + *right > 0;
}

// Once the frame is known: the size for the room it leaves, the frame
// centred in the usable desktop.
void SdlBackend::fitToFrame() {
    int top, left, bottom, right;
    if (sizeSettled_ || !frame(&top, &left, &bottom, &right)) return;
    sizeSettled_ = true;
    if (api.GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) return;
    const Size size = sizeFor(left + right, top + bottom);
    windowedW_ = size.w;
    windowedH_ = size.h;
    api.SetWindowSize(window_, size.w, size.h);
    api.SetWindowPosition(window_, usable_.x + left + (usable_.w - size.w - left - right) / 2,
                          usable_.y + top + (usable_.h - size.h - top - bottom) / 2);
}

SdlBackend::~SdlBackend() {
    speaker_.reset();
    picture_.reset();
    api.DestroyWindow(window_);
    api.QuitSubSystem(SDL_INIT_VIDEO);
    api.Quit();
}

// --- time and pictures -------------------------------------------------------

// When the next picture is needed, kNever if none is.
uint64_t SdlBackend::nextRender(uint64_t t) const {
    return hasMachine() ? pacer_.nextPicture(t, machine().video) : kNever;
}

void SdlBackend::renderIfDue() {
    if (!hasMachine()) return;
    const uint64_t t = now();
    const VideoState& v = machine().video;
    BlinkPhase phase;
    if (!pacer_.due(t, v, &phase)) return;
    renderScreen(v, phase, image_);
    picture_->show(image_);
    pacer_.shown(t, phase);
}

void SdlBackend::present() {
    pacer_.touch();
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
    updateTitle();
    lastPump_ = now();
    return any;
}

// --- host input ----------------------------------------------------------------

uint8_t shiftFlagsOf(SDL_Keymod mod);

void SdlBackend::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        throw RunEnded{0};
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) throw RunEnded{0};
        fitToFrame();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        {
            picture_->invalidate();
            pacer_.touch();
        }
        break;
    case SDL_DROPFILE:
        fileDropped(e.drop.file);
        api.free(e.drop.file);
        break;
    case SDL_KEYUP:
    case SDL_KEYDOWN:
        // Each Shift press and release is passed on as it comes (the event
        // carries the modifiers after it), so that a tap within one batch of
        // events still counts as a press.
        if (hasMachine() && (e.key.keysym.sym == SDLK_LSHIFT || e.key.keysym.sym == SDLK_RSHIFT))
            machine().setShiftFlags(shiftFlagsOf(static_cast<SDL_Keymod>(e.key.keysym.mod)));
        if (e.type == SDL_KEYDOWN) keyDown(e.key);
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
    case SDL_MOUSEWHEEL:
        if (hasMachine())
            machine().mouse.wheel = static_cast<int16_t>(std::clamp(
                machine().mouse.wheel + (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y),
                -32768, 32767));
        break;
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
    if (coversScreen_) {
        api.SetWindowSize(window_, windowedW_, windowedH_);
        api.SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        coversScreen_ = false;
    } else if (api.GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
        api.SetWindowFullscreen(window_, 0);
        api.SetWindowSize(window_, windowedW_, windowedH_);
    } else if (int top, left, bottom, right; !frame(&top, &left, &bottom, &right)) {
        // Without a window manager nobody answers SDL's full-screen request,
        // and SDL would draw for the screen's size in a window that stayed as
        // it was, cutting the picture off.
        // The window itself covers the screen it is on.
        SDL_Rect screen{0, 0, 640, 480};
        const int display = std::max(0, api.GetWindowDisplayIndex(window_));
        if (api.GetDisplayBounds(display, &screen) != 0) {
            showTitleNote(std::string("no full screen: ") + api.GetError());
        } else {
            api.GetWindowSize(window_, &windowedW_, &windowedH_);
            api.SetWindowPosition(window_, screen.x, screen.y);
            api.SetWindowSize(window_, screen.w, screen.h);
            coversScreen_ = true;
        }
    } else {
        api.GetWindowSize(window_, &windowedW_, &windowedH_);
        if (api.SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            showTitleNote(std::string("no full screen: ") + api.GetError());
    }
    picture_->invalidate();
    pacer_.touch();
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

void SdlBackend::showTitleNote(const std::string& note, uint64_t forMs) {
    note_ = note;
    titleNoteEnds_ = forMs == kNever ? kNever : now() + forMs;
    stateShown_ = hasMachine() ? machine().stateTitle : std::string();
    std::string text = title_;
    if (!stateShown_.empty()) text += " - " + stateShown_;
    api.SetWindowTitle(window_, (text + " - " + note_).c_str());
}

// The title bar follows the program's state; a note stays for its time, or
// (kNever) until the state changes.
void SdlBackend::updateTitle() {
    const std::string& state = hasMachine() ? machine().stateTitle : stateShown_;
    const bool noteEnds = !note_.empty() && (titleNoteEnds_ == kNever ? state != stateShown_ : now() >= titleNoteEnds_);
    if (state == stateShown_ && !noteEnds) return;
    if (noteEnds) note_.clear();
    stateShown_ = state;
    std::string text = title_;
    if (!stateShown_.empty()) text += " - " + stateShown_;
    if (!note_.empty()) text += " - " + note_;
    api.SetWindowTitle(window_, text.c_str());
}

void SdlBackend::fileDropped(const char* path) {
    if (!path) return;
    if (!dropped_) {
        showTitleNote("cannot open dropped files");
        return;
    }
    const DropNote note = dropped_(path);
    showTitleNote(note.text, note.taken ? kNever : kTitleNoteMs);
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

// The shift flags as the modifier state gives them.
uint8_t shiftFlagsOf(SDL_Keymod mod) {
    uint8_t f = machine().shiftFlags & 0x90;  // keep Scroll Lock and the insert state
    if (mod & KMOD_RSHIFT) f |= kRightShift;
    if (mod & KMOD_LSHIFT) f |= kLeftShift;
    if (mod & KMOD_CTRL) f |= kCtrl;
    if (mod & KMOD_ALT) f |= kAlt;
    if (mod & KMOD_NUM) f |= 0x20;
    if (mod & KMOD_CAPS) f |= 0x40;
    return f;
}

void SdlBackend::updateShiftFlags() {
    if (!hasMachine()) return;
    machine().setShiftFlags(shiftFlagsOf(api.GetModState()));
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
