/*
 * Compiles script text into the flat list of steps that the backend runs. parseScript cuts the
 * text into lines and hands each to Parser::line, which picks the command, checks its arguments
 * and appends steps to the Script it refers to. The helpers report a mistake by throwing Fail;
 * parseScript catches it, adds the line number and returns an error with no steps. After the last
 * line, finish() appends the closing steps.
 */
#include "headless/script.h"

#include <charconv>
#include <limits>

#include "machine/cp437.h"
#include "headless/keys.h"

namespace kv::headless {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The words are views into the script text, so what a step must keep has to be copied into its own
// strings.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        const size_t start = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

struct Fail {
    std::string message;
};

// Accepts a word only when all of it is a number from lo to hi, both included. "12x", "+5" and a
// value too big for T are errors, as is a minus sign when T is unsigned.
template <typename T>
T number(std::string_view word, T lo, T hi, const char* what) {
    T v{};
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc{} || end != word.data() + word.size() || v < lo || v > hi)
        throw Fail{std::string("bad ") + what + " '" + std::string(word) + "'"};
    return v;
}

// Each button is one bit, so that the backend can set or clear it without touching the others.
uint16_t button(std::string_view word) {
    if (word == "left") return 1;
    if (word == "right") return 2;
    if (word == "middle") return 4;
    throw Fail{"bad button '" + std::string(word) + "' (left, right or middle)"};
}

bool downOrUp(std::string_view word) {
    if (word == "down") return true;
    if (word == "up") return false;
    throw Fail{"expected down or up, not '" + std::string(word) + "'"};
}

BiosKey key(std::string_view word) {
    std::string why;
    if (auto k = keyByName(word, &why)) return *k;
    throw Fail{why};
}

class Parser {
public:
    explicit Parser(Script& out) : out_(out) {}

    void line(int lineNumber, std::string_view text) {
        line_ = lineNumber;
        const std::string_view body = trim(text);
        // '#' starts a comment only as the first character after the leading blanks; further on it
        // belongs to the arguments.
        if (body.empty() || body.front() == '#') return;
        size_t cmdEnd = 0;
        while (cmdEnd < body.size() && !isBlank(body[cmdEnd])) ++cmdEnd;
        const std::string_view cmd = body.substr(0, cmdEnd);
        // The rest after the one blank that ends the command, kept as written
        // for `type` and `expect` (text dumps have trailing blanks).
        std::string_view rest = text.substr(static_cast<size_t>(body.data() - text.data()) + cmdEnd);
        // For "  type ab  " the offset is 2 + 4, which leaves " ab  " and, with one blank removed,
        // "ab  ". A second blank after the command would be typed.
        if (!rest.empty()) rest.remove_prefix(1);
        const auto args = words(rest);

        if (cmd == "key") {
            need(args.size() >= 1, "key needs at least one key name");
            for (auto w : args) {
                const BiosKey k = key(w);
                // A wait before each key lets the program deal with one key before the next
                // arrives.
                add(Op::WaitIdle);
                add(Op::Key).key = k;
            }
        } else if (cmd == "type") {
            // Tested on the raw text, not on the words, so a text of blanks alone is allowed.
            // Nothing is added after it: Enter needs a `key` command.
            need(!rest.empty(), "type needs a text");
            std::string bad;
            auto cp = utf8ToCp437(rest, &bad);
            need(cp.has_value(), "character '" + bad + "' is not in code page 437");
            for (char c : *cp) {
                auto k = keyForChar(static_cast<uint8_t>(c));
                need(k.has_value(), "no key types character " + std::to_string(static_cast<uint8_t>(c)));
                add(Op::WaitIdle);
                add(Op::Key).key = *k;
            }
        } else if (cmd == "keynow") {
            need(args.size() == 1, "keynow needs one key name");
            // Without a WaitIdle the key goes in at the same poll as the step before it, even
            // while the program is working.
            add(Op::Key).key = key(args[0]);
        } else if (cmd == "mouse") {
            need(args.size() == 2, "mouse needs X Y");
            add(Op::WaitIdle);
            mouse(args[0], args[1]);
        } else if (cmd == "down" || cmd == "up") {
            need(args.size() == 1, cmd == "down" ? "down needs a button" : "up needs a button");
            add(Op::WaitIdle);
            Step& s = add(Op::Button);
            s.bits = button(args[0]);
            s.down = cmd == "down";
        } else if (cmd == "click") {
            need(args.size() == 3, "click needs B X Y");
            // Expands to WaitIdle, Mouse, WaitIdle, press, WaitIdle, release, so the program can
            // react to the move and to the press before the next event.
            const uint16_t b = button(args[0]);
            add(Op::WaitIdle);
            mouse(args[1], args[2]);
            add(Op::WaitIdle);
            Step& d = add(Op::Button);
            d.bits = b;
            d.down = true;
            add(Op::WaitIdle);
            // `down` keeps its default of false, which makes this step the release.
            add(Op::Button).bits = b;
        } else if (cmd == "shift") {
            const bool tap = args.size() >= 2 && args[1] == "tap";
            // The count goes with `tap` alone: "shift left tap 3" is accepted, "shift left down 3"
            // is not.
            need(args.size() == 2 || (tap && args.size() == 3), "shift needs left|right down|up|tap [N]");
            uint16_t bits = 0;
            if (args[0] == "left") bits = kLeftShift;
            else if (args[0] == "right") bits = kRightShift;
            else throw Fail{"bad shift key '" + std::string(args[0]) + "' (left or right)"};
            add(Op::WaitIdle);
            if (tap) {
                // Pressed and released N times between two polls of the program.
                const int taps = args.size() == 3 ? number<int>(args[2], 1, 100, "taps") : 1;
                // With no WaitIdle inside the loop all taps run in one pump() call: a count of 2
                // gives press, release, press, release.
                for (int i = 0; i < taps; ++i) {
                    Step& d = add(Op::Shift);
                    d.bits = bits;
                    d.down = true;
                    add(Op::Shift).bits = bits;
                }
            } else {
                const bool down = downOrUp(args[1]);
                Step& s = add(Op::Shift);
                s.bits = bits;
                s.down = down;
            }
        } else if (cmd == "wheel") {
            need(args.size() == 1, "wheel needs N");
            add(Op::WaitIdle);
            add(Op::Wheel).x = number<int>(args[0], -32768, 32767, "notches");
        } else if (cmd == "wait") {
            need(args.size() == 1, "wait needs MS");
            // Starts even when the program is not idle. The upper limit of 2^48 leaves ample room
            // when the time is added to the 64-bit clock.
            add(Op::Wait).ms = number<uint64_t>(args[0], 0, uint64_t{1} << 48, "time");
        } else if (cmd == "shot" || cmd == "text" || cmd == "attrs") {
            // The whole rest of the line is one name, so it can hold blanks inside but not at its
            // ends.
            const std::string_view file = trim(rest);
            need(!file.empty(), std::string(cmd) + " needs a file name");
            add(Op::WaitIdle);
            add(cmd == "shot" ? Op::Shot : cmd == "text" ? Op::Text : Op::Attrs).arg = std::string(file);
        } else if (cmd == "expect") {
            need(!rest.empty(), "expect needs a text");
            std::string bad;
            auto cp = utf8ToCp437(rest, &bad);
            need(cp.has_value(), "character '" + bad + "' is not in code page 437");
            add(Op::WaitIdle);
            Step& s = add(Op::Expect);
            // The UTF-8 form serves the failure message, the code page form the comparison with
            // the bytes on the screen.
            s.arg = std::string(rest);
            s.cp437 = std::move(*cp);
        } else if (cmd == "expect-pixel") {
            need(args.size() == 3, "expect-pixel needs X Y C");
            add(Op::WaitIdle);
            Step& s = add(Op::ExpectPixel);
            // The size of the screen is not known while parsing, so only the general range is
            // checked here and runStep tests the real bounds.
            s.x = number<int>(args[0], 0, 32767, "x");
            s.y = number<int>(args[1], 0, 32767, "y");
            s.bits = number<uint16_t>(args[2], 0, 255, "colour");
        } else if (cmd == "expect-cursor") {
            need(args.size() == 1 && (args[0] == "shown" || args[0] == "hidden"),
                 "expect-cursor needs shown or hidden");
            add(Op::WaitIdle);
            add(Op::ExpectCursor).down = args[0] == "shown";
        } else if (cmd == "quit") {
            need(args.empty(), "quit takes nothing");
            // Lines after `quit` are still parsed, and a mistake in them still rejects the script.
            add(Op::WaitIdle);
            add(Op::End);
        } else {
            throw Fail{"unknown command '" + std::string(cmd) + "'"};
        }
    }

    void finish() {
        line_ = 0;
        add(Op::WaitIdle);
        add(Op::End);
    }

private:
    // The message is put together before the test, even when the test passes, so its parts must be
    // valid in both cases.
    static void need(bool ok, const std::string& message) {
        if (!ok) throw Fail{message};
    }

    // The reference is good only until the next add(), which may move the steps to new storage;
    // fill in a step before adding another.
    Step& add(Op op) {
        Step& s = out_.steps.emplace_back();
        s.op = op;
        s.line = line_;
        return s;
    }

    void mouse(std::string_view x, std::string_view y) {
        Step& s = add(Op::Mouse);
        // The limits are those of int16_t, so the backend's casts to that type lose nothing.
        s.x = number<int>(x, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), "x");
        s.y = number<int>(y, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), "y");
    }

    Script& out_;
    int line_ = 0;
};

}  // namespace

ParsedScript parseScript(std::string_view text) {
    ParsedScript result;
    Parser parser(result.script);
    int lineNumber = 0;
    size_t pos = 0;
    // `<=` takes in a last line without a newline. Text that ends in one yields an extra empty
    // line, which is ignored, and empty text parses as one empty line.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // '\r' is not a blank to the parser, so in a file with CRLF line ends it would become part
        // of a typed text or a file name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber;
        try {
            parser.line(lineNumber, line);
        } catch (const Fail& f) {
            // Drops the steps already added, including those of the failed line, so that half a
            // script cannot be run.
            result.script.steps.clear();
            result.error = ScriptError{lineNumber, f.message};
            return result;
        }
        pos = end + 1;
    }
    parser.finish();
    return result;
}

}  // namespace kv::headless
