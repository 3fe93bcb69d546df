// A fresh machine, text toolkit, heap and command line for every test, with
// helpers to queue keys and to look at the screen while a dialog waits.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "crt/crt.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "gui/message_box.h"
#include "gui/text_entry.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "support/fresh_program.h"

namespace kv::gui::test {

// A key for the queue: a plain character, or an extended key by its scan code.
inline BiosKey ch(char c) { return biosKey(0, static_cast<uint8_t>(c)); }
inline BiosKey ext(uint8_t scan) { return biosKey(scan, 0); }
inline const BiosKey kEnter = ch(13), kEsc = ch(27), kTab = ch(9), kBackspace = ch(8);
inline const BiosKey kHome = ext(71), kEnd = ext(79), kLeft = ext(75), kRight = ext(77), kIns = ext(82),
                     kDel = ext(83), kAltD = ext(32), kF1 = ext(59), kAltX = ext(45);

using Keys = std::vector<BiosKey>;
inline Keys typed(const std::string& s) {
    Keys keys;
    for (char c : s) keys.push_back(ch(c));
    return keys;
}
inline Keys operator+(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class GuiTest : public ::testing::Test {
protected:
    // Also called again by tests that go through several cases: each case
    // starts with a fresh program object, as a fresh program would.
    void SetUp() override {
        kv::test::startFreshProgram();
        installMachine(makeBareMachine());
        stdout_.clear();
        machine().setStdoutSink(&stdout_);
        crt::resetCrt();
        dos::heap().reset(1'000'000);
        dos::reset();
        readMessageBoxSwitches();
        onKey() = nullptr;
    }
    void TearDown() override {
        setKeyHook(nullptr);
        onKey() = nullptr;
        crt::resetCrt();
    }

    static void push(const Keys& keys) {
        for (BiosKey k : keys) machine().pushKey(k);
    }
    // `look` runs each time readKey hands a key over, while the dialog still shows.
    static void whileWaiting(std::function<void()> look) {
        onKey() = std::move(look);
        setKeyHook([](uint8_t&) {
            if (onKey()) onKey()();
        });
    }

    int bells() const { return static_cast<int>(std::count(stdout_.begin(), stdout_.end(), '\a')); }
    static std::vector<std::string> tones() {
        std::vector<std::string> out;
        for (const std::string& e : machine().soundEvents())
            if (e.find(" tone ") != std::string::npos) out.push_back(e.substr(e.find(" tone ") + 1));
        return out;
    }

    // Every cell different, so a misplaced restore shows.
    static void paintPattern() {
        for (int row = 0; row < crt::kScreenRows; ++row)
            for (int col = 0; col < crt::kScreenCols; ++col)
                machine().video.cell(col, row) =
                    TextCell{static_cast<uint8_t>('!' + (col * 7 + row) % 90), static_cast<uint8_t>(col + row * 3)};
    }
    using Screen = decltype(VideoState::text);
    static Screen screen() { return machine().video.text; }
    static bool sameScreen(const Screen& a, const Screen& b) {
        return std::equal(a.begin(), a.end(), b.begin(),
                          [](TextCell x, TextCell y) { return x.ch == y.ch && x.attr == y.attr; });
    }

    std::string stdout_;

private:
    static std::function<void()>& onKey() {
        static std::function<void()> f;
        return f;
    }
};

}  // namespace kv::gui::test
