// Stand-in for the program until start-up and the main menu exist: a title
// screen that waits for a key.
#include "shell/program.h"

#include <string_view>

#include "machine/machine.h"

namespace kv::shell {

int programMain() {
    Machine& m = machine();
    m.setTextMode();
    constexpr std::string_view kTitle = "KORView";
    const int col = (VideoState::kCols - static_cast<int>(kTitle.size())) / 2;
    for (size_t i = 0; i < kTitle.size(); ++i)
        m.video.cell(col + static_cast<int>(i), VideoState::kRows / 2) = TextCell{static_cast<uint8_t>(kTitle[i]), 0x0F};
    m.touch();
    m.readKey();
    return 0;
}

}  // namespace kv::shell
