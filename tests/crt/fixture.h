/*
 * Gives the crt tests a fixture that puts a new bare machine, a captured standard output and a
 * reset heap in place before each test. Its helpers paint, copy and compare the text screen the
 * machine holds.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "crt/crt.h"
#include "dos/heap.h"
#include "machine/machine.h"

namespace kv::crt::test {

class CrtTest : public ::testing::Test {
protected:
    static constexpr uint32_t kPlentyOfMemory = 1'000'000;

    void SetUp() override {
        installMachine(makeBareMachine());
        machine().setStdoutSink(&stdout_);
        resetCrt();  // before the heap: it frees the blocks it holds
        dos::heap().reset(kPlentyOfMemory);
    }
    void TearDown() override { resetCrt(); }

    // Every cell different, so a misplaced restore shows.
    static void paintPattern() {
        // Characters run from 33 to 122 and attributes from 4 to 155, so no painted cell is a
        // space.
        for (int row = 1; row <= kScreenRows; ++row)
            for (int col = 1; col <= kScreenCols; ++col)
                machine().video.cell(col - 1, row - 1) =
                    TextCell{static_cast<uint8_t>('!' + (col * 7 + row) % 90), static_cast<uint8_t>(col + row * 3)};
    }
    using Screen = std::array<TextCell, kScreenCols * kScreenRows>;
    // Returned by value, so later drawing does not change a saved screen.
    static Screen screen() { return machine().video.text; }
    // The first cell (as "col,row") where the screen differs from `want`, or "".
    static std::string firstDifference(const Screen& want) {
        const Screen& now = machine().video.text;
        // Index 81 is reported as 2,2, since columns and rows are 1-based like those of the crt
        // calls.
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i].ch != want[i].ch || now[i].attr != want[i].attr)
                return std::to_string(i % kScreenCols + 1) + "," + std::to_string(i / kScreenCols + 1);
        return "";
    }
    static int cellsNot(TextCell blank) {
        int n = 0;
        for (const TextCell& c : machine().video.text)
            if (c.ch != blank.ch || c.attr != blank.attr) ++n;
        return n;
    }

    std::string stdout_;
};

}  // namespace kv::crt::test
