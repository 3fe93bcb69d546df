// kvprobe: a small program for the end-to-end tests of the host set-up and
// the headless backend. It runs on the same set-up as korview and shows what
// reaches it: keys (character and scan code), shift flags, the mouse, the
// virtual time and the DOS side (current directory, parameters, KORMAP).
//
// Keys: Esc ends with status 7; d delays 250 ms; t sounds 440 Hz for 100 ms;
// r redraws a row in 20 steps of 20 ms, stopping early when a key waits;
// a animates until a key waits; b draws and polls for ever (never idle).
#include <cstdio>
#include <string>

#include "app/hosted.h"
#include "dos/dos.h"
#include "machine/machine.h"

namespace {

using kv::Machine;

constexpr int kLogTop = 5, kLogBottom = 22;

void put(int col, int row, const std::string& s, uint8_t attr) {
    Machine& m = kv::machine();
    for (char c : s) {
        if (col >= kv::VideoState::kCols) break;
        m.video.cell(col++, row) = kv::TextCell{static_cast<uint8_t>(c), attr};
    }
    m.touch();
}

void putLine(int row, const std::string& s, uint8_t attr) {
    put(0, row, s + std::string(s.size() < 80 ? 80 - s.size() : 0, ' '), attr);
}

std::string format(const char* fmt, auto... args) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

class Probe {
public:
    int run() {
        Machine& m = kv::machine();
        m.setTextMode();
        putLine(0, " KVPROBE ", 0x1F);
        put(10, 0, "colours:", 0x1F);
        for (int c = 0; c < 16; ++c) put(19 + c * 2, 0, format("%X", c), static_cast<uint8_t>(c << 4 | (c ^ 15)));
        putLine(1, "Esc=exit 7  d=delay  t=tone  r=redraw  a=animate  b=busy", 0x0E);
        std::string env = "dir " + kv::dos::getCurrentDir() + "  env";
        for (int i = 1; i <= kv::dos::envCount(); ++i) env += " " + kv::dos::envStr(i);
        putLine(23, env, 0x0B);
        std::string params = "params";
        for (int i = 0; i <= kv::dos::paramCount(); ++i) params += " " + kv::dos::paramStr(i);
        putLine(24, params, 0x0B);
        for (;;) {
            status();
            if (!m.keyWaiting()) continue;
            const kv::BiosKey k = m.readKey();
            log(k);
            switch (k & 0xFF) {
            case 27: return 7;
            case 'd': m.delay(250); break;
            case 't':
                m.sound(440);
                m.delay(100);
                m.noSound();
                break;
            case 'r': redraw(); break;
            case 'a': animate(); break;
            case 'b': busy(); break;
            }
        }
    }

private:
    void status() {
        Machine& m = kv::machine();
        m.pollMouse();
        m.readShiftFlags();
        showStatus();
    }

    // Shift flags, mouse and time as last polled, redrawn only when they change.
    void showStatus() {
        Machine& m = kv::machine();
        std::string s = format("time %llu  shift %02X  ", static_cast<unsigned long long>(m.now()), m.shiftFlags);
        s += m.mouse.installed ? format("mouse %d,%d buttons %d", m.mouse.x, m.mouse.y, m.mouse.buttons)
                               : std::string("mouse none");
        if (s != shown_) {
            shown_ = s;
            putLine(2, s, 0x0A);
        }
    }

    void log(kv::BiosKey k) {
        if (logRow_ > kLogBottom) {  // scroll the log up a line
            Machine& m = kv::machine();
            for (int r = kLogTop; r < kLogBottom; ++r)
                for (int c = 0; c < kv::VideoState::kCols; ++c) m.video.cell(c, r) = m.video.cell(c, r + 1);
            logRow_ = kLogBottom;
        }
        const unsigned ch = k & 0xFF, scan = k >> 8;
        std::string line = format("key %04X ch %02X scan %02X", unsigned{k}, ch, scan);
        if (ch >= 0x20) line += format(" '%c'", static_cast<char>(ch));
        putLine(logRow_++, line, 0x07);
    }

    void redraw() {
        Machine& m = kv::machine();
        putLine(3, "", 0x07);
        for (int step = 1; step <= 20; ++step) {
            put(step - 1, 3, "#", 0x0C);
            m.delay(20);
            if (m.keyWaiting()) {
                put(22, 3, format("redraw interrupted at step %d", step), 0x0C);
                return;
            }
        }
        put(22, 3, "redraw done", 0x0C);
    }

    void animate() {
        Machine& m = kv::machine();
        for (int frame = 0;; ++frame) {
            m.delay(10);
            put(79, 3, std::string(1, "|/-\\"[frame % 4]), 0x0D);
            showStatus();
            if (m.keyWaiting()) return;
        }
    }

    [[noreturn]] void busy() {
        Machine& m = kv::machine();
        for (;;) {
            m.touch();
            m.keyWaiting();
        }
    }

    std::string shown_;
    int logRow_ = kLogTop;
};

int probeMain() { return Probe().run(); }

}  // namespace

int main(int argc, char** argv) { return kv::host::runHosted(argc, argv, probeMain); }
