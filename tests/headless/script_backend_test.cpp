/*
 * Runs small programs against scripts on a headless machine and checks when keys, mouse events and
 * screen checks take effect. A script gets its turn when the program polls for input: most steps
 * first wait until the program seems idle, judged by quiet polls or by virtual time, while
 * "keynow" goes in at once. The clock is virtual, so arrival times and poll numbers can be
 * compared exactly. The run ends with the program's own status or with one the script gives, such
 * as kScriptDone, kExpectFailed, kScriptError or kNeverIdle.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "headless/script_backend.h"

namespace kv::headless {
namespace {

namespace fs = std::filesystem;

// Writes the bytes straight into the cells as code page 437 and does not wrap at the row's end.
// touch() reports the change, so that the idle check knows something was drawn.
void put(Machine& m, int col, int row, std::string_view s, uint8_t attr = 0x07) {
    for (char c : s) m.video.cell(col++, row) = TextCell{static_cast<uint8_t>(c), attr};
    m.touch();
}

// Reads in binary mode so that pictures compare byte for byte. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test runs a small program against a script on a fresh machine.
class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder, so tests running side by side do not delete each
        // other's files.
        dir_ = fs::path(::testing::TempDir()) /
               ("kv_script_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        installMachine(nullptr);
        fs::remove_all(dir_);
    }

    // Parses the script, installs it on a new machine and runs the program to its end. A script
    // that does not parse fails the test and gives -1. messages_ is not cleared here, so a test
    // that compares the text after several runs has to empty it in between.
    int run(std::string_view script, const std::function<int()>& program, uint64_t pollLimit = 20'000'000) {
        RunOptions o;
        o.name = "t.kvs";
        o.folder = dir_;
        o.failPicture = dir_ / "t.kvs.fail.png";
        o.messages = &messages_;
        o.idlePollLimit = pollLimit;
        std::string error;
        auto backend = ScriptBackend::fromText(script, o, &error);
        EXPECT_TRUE(backend) << error;
        if (!backend) return -1;
        // Ownership goes to installScript; backend_ merely points at the installed backend, for
        // reading its counters after a run.
        backend_ = &installScript(std::move(backend));
        return runProgram(program);
    }

    fs::path dir_;
    std::ostringstream messages_;
    ScriptBackend* backend_ = nullptr;
};

// Reads keys for ever, noting each with the virtual time it arrived;
// 'd' delays 250 ms, Esc ends with status 7.
struct KeyLogger {
    std::vector<std::pair<BiosKey, uint64_t>> keys;
    int operator()() {
        Machine& m = machine();
        for (;;) {
            const BiosKey k = m.readKey();
            // The time is taken after the key was read and before any delay it causes.
            keys.emplace_back(k, m.now());
            if ((k & 0xFF) == 'd') m.delay(250);
            if ((k & 0xFF) == 27) return 7;
        }
    }
};

TEST_F(ScriptRun, VirtualClockMovesOnlyInWaitsAndDelays) {
    KeyLogger p;
    // std::function copies what it is given, so std::ref is needed for the keys to end up in p.
    EXPECT_EQ(run("key a\nwait 100\nkey d b\nwait 0\nkey c", std::ref(p)), kScriptDone);
    using K = std::pair<BiosKey, uint64_t>;
    // The 'a' arrives at 0 and the wait moves 'd' to 100. Its delay of 250 ms puts 'b' at 350, and
    // "wait 0" adds nothing for 'c'.
    EXPECT_EQ(p.keys, (std::vector<K>{{0x1E61, 0}, {0x2064, 100}, {0x3062, 350}, {0x2E63, 350}}));
    EXPECT_EQ(messages_.str(), "");
}

TEST_F(ScriptRun, DelaysDuringAWaitCountTowardsIt) {
    // Polls, then sleeps 30 ms, over and over: a wait of 100 ms ends at the
    // first poll at or past it.
    std::vector<uint64_t> seen;
    auto program = [&] {
        Machine& m = machine();
        for (;;) {
            // keyWaiting polls and returns at once, unlike readKey, so the program keeps sleeping
            // between its polls.
            if (m.keyWaiting()) {
                m.readKey();
                seen.push_back(m.now());
            }
            m.delay(30);
        }
        // Not reached, but without it the lambda would return void and not fit
        // std::function<int()>.
        return 0;
    };
    EXPECT_EQ(run("wait 100\nkeynow a", program), kScriptDone);
    // The wait starts at the first poll (time 0); polls at 30, 60, 90 tick 1 ms
    // each (31, 62, 93), the poll at 123 ends it and the key goes in at once.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 123u);
}

TEST_F(ScriptRun, ProgramStatusPassesThroughAndScriptEndGivesZero) {
    KeyLogger p;
    // Esc makes the program return 7 while the script still has a line left.
    EXPECT_EQ(run("key a Esc\nkey b", std::ref(p)), 7);
    ASSERT_EQ(p.keys.size(), 2u);  // b never arrived
    KeyLogger q;
    // "quit" ends the run before Esc is sent, so the status is the script's and not 7.
    EXPECT_EQ(run("key a\nquit\nkey Esc", std::ref(q)), kScriptDone);
    EXPECT_EQ(q.keys.size(), 1u);
    // A program that returns without polling gives the script no turn, and its status comes
    // through unchanged.
    EXPECT_EQ(run("key a", [] { return 42; }), 42);  // never polled
}

TEST_F(ScriptRun, IdleWaitsUntilThePollerHasTakenTheKeyAndRedrawn) {
    // Three polls a pass, the keyboard last: a key pushed at the mouse or
    // shift poll meets a poll that saw nothing drawn before the program has
    // even read it.
    auto program = [] {
        Machine& m = machine();
        int col = 0;
        for (;;) {
            m.pollMouse();
            m.readShiftFlags();
            if (m.keyWaiting()) {
                // Leaves a gap between seeing the key and drawing it, in which an "expect" that
                // came too early would miss the letter.
                m.delay(5);  // work before drawing
                put(m, col++, 0, std::string(1, static_cast<char>(m.readKey() & 0xFF)));
            }
        }
        return 0;
    };
    // Every "expect" names all letters typed so far. Had "expect ab" run before the redraw, the
    // row would still show just "a" and the run would end with kExpectFailed.
    EXPECT_EQ(run("key a\nexpect a\nkey b\nexpect ab\nmouse 1 1\nkey c\nexpect abc", program), kScriptDone)
        << messages_.str();
}

TEST_F(ScriptRun, AnimationCountsAsIdleAfterASecondWithoutInput) {
    std::vector<uint64_t> arrivals;
    auto program = [&] {
        Machine& m = machine();
        for (int frame = 0;; ++frame) {
            // Something is drawn before each poll, so no row of quiet polls builds up and idleness
            // can come from the clock alone.
            put(m, 0, 0, std::string(1, "|/-\\"[frame % 4]));
            m.delay(10);
            if (m.keyWaiting()) {
                m.readKey();
                arrivals.push_back(m.now());
            }
        }
        return 0;
    };
    EXPECT_EQ(run("key a b", program), kScriptDone);
    // The first key goes in after 1000 ms without input, which is the hundredth frame of 10 ms.
    // That key counts as input, so the second one needs another full second.
    EXPECT_EQ(arrivals, (std::vector<uint64_t>{1000, 2000}));
}

TEST_F(ScriptRun, KeysNobodyReadsDoNotHangTheRun) {
    auto program = [] {
        for (;;) machine().pollMouse();
        return 0;
    };
    EXPECT_EQ(run("key a b\nkey c", program), kScriptDone);
    // All three keys are still in the buffer: unread keys delay the next step but do not hold it
    // up for ever.
    EXPECT_EQ(machine().keysBuffered(), 3u);
}

TEST_F(ScriptRun, NeverIdleStopsWithStatus3) {
    auto program = [] {
        for (;;) {
            // Drawing before each poll without a delay rules out both ways to be idle: the polls
            // are not quiet and the clock stands still.
            machine().touch();
            machine().keyWaiting();
        }
        return 0;
    };
    EXPECT_EQ(run("key a\nkey b", program, 5000), kNeverIdle);
    EXPECT_EQ(messages_.str(), "t.kvs:1: the program did not become idle within 5000 polls\n");
    EXPECT_EQ(backend_->polls(), 5000u);
}

TEST_F(ScriptRun, KeynowArrivesBeforeTheRedrawEnds) {
    // 'r' starts a redraw of 20 steps that stops when a key is waiting.
    struct Case {
        const char* script;
        int steps;
    };
    // The redraw takes 20 * 20 = 400 ms and draws before each poll, so it is neither quiet nor a
    // second long. "key x" must therefore wait for all 20 steps, while "keynow x" is there at the
    // poll after the first.
    for (const Case c : {Case{"key r\nkeynow x", 1}, Case{"key r\nkey x", 20}}) {
        // Stays -1 if 'r' never arrives, which no row expects.
        int drawn = -1;
        auto program = [&] {
            Machine& m = machine();
            for (;;) {
                // The 'x' that broke off the redraw is read here and skipped.
                if ((m.readKey() & 0xFF) != 'r') continue;
                for (drawn = 0; drawn < 20;) {
                    put(m, drawn++, 1, "#");
                    m.delay(20);
                    if (m.keyWaiting()) break;
                }
            }
            return 0;
        };
        EXPECT_EQ(run(c.script, program), kScriptDone);
        EXPECT_EQ(drawn, c.steps) << c.script;
    }
}

TEST_F(ScriptRun, OnlyPollsThatWaitCanBeIdle) {
    // The program makes kWork polls of one kind (drawing, delaying or
    // neither before each), then waits in readKey. Each case tells at which poll
    // the script's last key went in: kAfterWork when no poll of the work
    // was idle, however many there were or however much time went by.
    constexpr int kWork = 5000, kAfterWork = -1;
    struct Case {
        const char* what;
        PollKind kind;
        bool draws;
        uint32_t delayMs;
        const char* script;  // puts `ahead` keys in before the last
        size_t ahead;
        int arrives;
    };
    // Expected polls are worked out from the backend's own limits, so the rows follow when those
    // change. kWork must stay larger than the polls the waiting rows expect, or the key would come
    // after the work.
    const int quiet = static_cast<int>(ScriptBackend::kQuietPolls);
    const int keysLeft = static_cast<int>(ScriptBackend::kQuietPollsWithKeysWaiting);
    const int second = static_cast<int>(ScriptBackend::kIdleAfterMs);
    // When animating, the delay comes before the poll, so poll i happens at (i + 1) * 10 ms and a
    // second of 1000 ms is reached at i = 99. In the rows with "wait 1500" the program does not
    // delay; the wait itself moves the clock 1 ms a poll, which gives poll 1500.
    const Case cases[] = {
        {"waits, quiet", PollKind::Wait, false, 0, "key a", 0, quiet},
        {"peeks, quiet", PollKind::Peek, false, 0, "key a", 0, kAfterWork},
        {"waits, keys left waiting", PollKind::Wait, false, 0, "keynow x\nkey a", 1, keysLeft},
        {"peeks, keys left waiting", PollKind::Peek, false, 0, "keynow x\nkey a", 1, kAfterWork},
        {"waits, animating", PollKind::Wait, true, 10, "key a", 0, second / 10 - 1},
        {"peeks, drawing and delaying", PollKind::Peek, true, 10, "key a", 0, kAfterWork},
        {"waits, a wait past a second", PollKind::Wait, true, 0, "wait 1500\nkey a", 0, 1500},
        {"peeks, a wait past a second", PollKind::Peek, true, 0, "wait 1500\nkey a", 0, kAfterWork},
    };
    for (const Case& c : cases) {
        // -2 means not seen yet, to keep it apart from kAfterWork, which is -1.
        int arrived = -2;
        auto program = [&] {
            Machine& m = machine();
            {
                // Sets the kind of the polls made inside this block. The block closes before the
                // final readKey loop, so the script can go on there and finish also in the Peek
                // rows.
                const PollScope scope(c.kind);
                for (int i = 0; i < kWork; ++i) {
                    if (c.draws) m.touch();
                    if (c.delayMs != 0) m.delay(c.delayMs);
                    m.pollMouse();
                    // Nothing reads keys during the work, so the count grows past `ahead` exactly
                    // when the last key goes in. Keys sent before it by "keynow" do not count.
                    if (arrived == -2 && m.keysBuffered() > c.ahead) arrived = i;
                }
            }
            if (arrived == -2) arrived = kAfterWork;
            for (;;) m.readKey();
            return 0;
        };
        EXPECT_EQ(run(c.script, program), kScriptDone) << c.what << messages_.str();
        EXPECT_EQ(arrived, c.arrives) << c.what;
    }
}

TEST_F(ScriptRun, AReadInsideWorkWaitsForThePerson) {
    // A box the work puts up reads its key as any read does.
    auto program = [] {
        const PollScope working(PollKind::Peek);
        for (int i = 0; i < 5000; ++i) machine().keyWaiting();
        // The scope still says Peek here, yet readKey must count as waiting; otherwise no key
        // would come and the run would stop at the poll limit. 6 would mean that some other key
        // arrived.
        return machine().readKey() == biosKey(0x1E, 'a') ? 5 : 6;
    };
    EXPECT_EQ(run("key a", program, 100'000), 5) << messages_.str();
}

TEST_F(ScriptRun, MouseButtonsAndShiftKeys) {
    struct State {
        int x, y, buttons, shift;
        bool operator==(const State&) const = default;
    };
    std::vector<State> states;  // each change the program saw
    auto program = [&] {
        Machine& m = machine();
        // Limits for the pointer, so that "mouse 500 -3" ends at 100, 20.
        m.mouse.minX = 10;
        m.mouse.maxX = 100;
        m.mouse.minY = 20;
        m.mouse.maxY = 50;
        for (;;) {
            m.pollMouse();
            const State s{m.mouse.x, m.mouse.y, m.mouse.buttons, m.readShiftFlags()};
            // Notes a state just when it differs from the last one; the endless polling would
            // otherwise fill the list with repeats.
            if (states.empty() || !(states.back() == s)) states.push_back(s);
        }
        return 0;
    };
    EXPECT_EQ(run("mouse 500 -3\n"
                  "down left\ndown right\nup left\nup right\n"
                  "click middle 30 40\n"
                  "shift left down\nshift right down\nshift left up\n",
                  program),
              kScriptDone);
    // Left is button bit 1, right 2 and middle 4, so left and right together give 3. A click shows
    // as three states: the move, the press and the release. For the shift keys right is 1 and left
    // is 2.
    const std::vector<State> want = {
        {0, 0, 0, 0},    {100, 20, 0, 0}, {100, 20, 1, 0}, {100, 20, 3, 0}, {100, 20, 2, 0}, {100, 20, 0, 0},
        {30, 40, 0, 0},  {30, 40, 4, 0},  {30, 40, 0, 0},  {30, 40, 0, 2},  {30, 40, 0, 3},  {30, 40, 0, 1},
    };
    // The loop below indexes both lists, so a wrong length has to stop the test.
    ASSERT_EQ(states.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(states[i].x, want[i].x) << i;
        EXPECT_EQ(states[i].y, want[i].y) << i;
        EXPECT_EQ(states[i].buttons, want[i].buttons) << i;
        EXPECT_EQ(states[i].shift, want[i].shift) << i;
    }
}

// Waits for keys with a screen of text on it.
int textScreen() {
    Machine& m = machine();
    put(m, 0, 0, "Hello, w\x94rld", 0x1F);
    // Fills row 3 up to its last column, and "def" starts the next row. Read as one long text the
    // screen would contain "abcdef", which "expect" must not find.
    put(m, 77, 3, "abc", 0x4E);
    put(m, 0, 4, "def");
    put(m, 0, 24, "\xC9\xCD\xBB");
    // A 0 in a cell must come out as a blank, which the dump of row 10 checks.
    m.video.cell(10, 10).ch = 0;  // shows blank
    for (;;) m.readKey();
}

TEST_F(ScriptRun, ExpectMatchesWithinOneRow) {
    struct Case {
        const char* text;
        bool found;
    };
    static constexpr Case kCases[] = {
        {"Hello, w\xC3\xB6rld", true}, {"abc", true}, {"\u2554\u2550\u2557", true}, {"         ", true},
        {"hello", false},              {"abcdef", false}, {"abc def", false},
    };
    for (const Case& c : kCases) {
        // The message is compared as a whole and the picture by its presence, so traces of the row
        // before must go first.
        messages_.str("");
        fs::remove(dir_ / "t.kvs.fail.png");
        const int status = run(std::string("expect ") + c.text, textScreen);
        EXPECT_EQ(status, c.found ? kScriptDone : kExpectFailed) << c.text;
        EXPECT_EQ(fs::exists(dir_ / "t.kvs.fail.png"), !c.found) << c.text;
        if (!c.found) {
            EXPECT_EQ(messages_.str(), "t.kvs:1: expect failed: \"" + std::string(c.text) +
                                           "\" is not on the screen (screen in " +
                                           (dir_ / "t.kvs.fail.png").string() + ")\n");
        }
    }
}

TEST_F(ScriptRun, DumpsTextAttributesAndPictures) {
    // out/ does not exist yet: a script error
    ASSERT_EQ(run("text out/t.txt\nattrs a.txt\nshot s.png", textScreen), kScriptError);
    EXPECT_NE(messages_.str().find("t.kvs:1: cannot write"), std::string::npos);
    messages_.str("");
    fs::create_directory(dir_ / "out");
    EXPECT_EQ(run("text out/t.txt\nattrs a.txt\nshot s.png", textScreen), kScriptDone) << messages_.str();

    std::istringstream text(slurp(dir_ / "out/t.txt"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(text, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 25u);
    // "Hello, wörld" takes 12 columns, so 68 blanks fill the row to 80, even though the ö is two
    // bytes long in UTF-8.
    EXPECT_EQ(lines[0], "Hello, w\u00F6rld" + std::string(68, ' '));
    EXPECT_EQ(lines[3], std::string(77, ' ') + "abc");
    EXPECT_EQ(lines[10], std::string(80, ' '));
    EXPECT_EQ(lines[24], "\u2554\u2550\u2557" + std::string(77, ' '));

    std::istringstream attrs(slurp(dir_ / "a.txt"));
    lines.clear();
    for (std::string l; std::getline(attrs, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 25u);
    // 80 cells of two hex digits with 79 blanks between them make 239 characters.
    for (const auto& l : lines) EXPECT_EQ(l.size(), 80u * 3 - 1);
    // 14 cells of three characters are 42: twelve in the greeting's colour and two with the
    // default attribute.
    EXPECT_EQ(lines[0].substr(0, 42), "1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 07 07 ");
    // Cell 76 starts at 76 * 3; it is the last one before "abc" in columns 77 to 79.
    EXPECT_EQ(lines[3].substr(76 * 3), "07 4E 4E 4E");

    // The eight bytes with which a PNG file begins.
    EXPECT_EQ(slurp(dir_ / "s.png").substr(0, 8), "\x89PNG\r\n\x1A\n");
}

// A dump's name may already be taken: a file or a link there is replaced
// (the link itself, never what it points at), a FIFO is left alone and
// stops the script; nothing else in the folder changes.
TEST_F(ScriptRun, DumpsReplaceLinksAndRefuseFifos) {
    // Tells what to place at the dump's name before the run, and whether the dump should replace
    // it.
    struct Case {
        const char* at;  // what is at the dump's name
        bool written;
    };
    static constexpr Case kCases[] = {{"file", true}, {"link", true}, {"FIFO", false}};
    for (const char* op : {"shot", "text", "attrs"}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(op) + " over a " + c.at);
            // The folder is listed in full below, so it has to start empty for each row.
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            std::ofstream(dir_ / "victim") << "victim";
            const fs::path dump = dir_ / "dump";
            if (c.at == std::string("file")) std::ofstream(dump) << "old";
            // The target is relative and so is found next to the link. A dump written through the
            // link would overwrite "victim".
            if (c.at == std::string("link")) fs::create_symlink("victim", dump);
            if (c.at == std::string("FIFO")) {
                // Opening a FIFO for writing normally blocks until there is a reader, so a dump
                // that simply opened it would hang the test.
                ASSERT_EQ(::mkfifo(dump.c_str(), 0644), 0);
            }
            messages_.str("");
            const int status = run(std::string(op) + " dump", textScreen);
            EXPECT_EQ(slurp(dir_ / "victim"), "victim");
            std::vector<std::string> names;
            for (const fs::directory_entry& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
            std::sort(names.begin(), names.end());
            // Also catches a temporary file left behind by the writing.
            EXPECT_EQ(names, (std::vector<std::string>{"dump", "victim"}));
            if (c.written) {
                EXPECT_EQ(status, kScriptDone) << messages_.str();
                // symlink_status does not follow links, so a link still in place would not pass as
                // a regular file.
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dump)));
                EXPECT_NE(slurp(dump), "old");
                EXPECT_FALSE(slurp(dump).empty());
            } else {
                EXPECT_EQ(status, kScriptError);
                EXPECT_EQ(messages_.str(),
                          "t.kvs:1: cannot write " + dump.string() + " (a FIFO, not a regular file)\n");
                EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dump)));
            }
        }
    }
}

TEST_F(ScriptRun, ExpectPixel) {
    auto program = [] {
        Machine& m = machine();
        m.setGraphicsMode(0x12, PixelLayout::Planar16, 640, 480);
        // Pixels are stored row after row, 640 to a row, so this is x 3, y 4.
        m.video.frame[4 * 640 + 3] = 9;
        m.touch();
        for (;;) m.readKey();
        return 0;
    };
    struct Case {
        const char* line;
        int status;
        const char* says;
    };
    static constexpr Case kCases[] = {
        {"expect-pixel 3 4 9", kScriptDone, ""},
        {"expect-pixel 0 0 0", kScriptDone, ""},
        {"expect-pixel 3 4 8", kExpectFailed, "pixel 3,4 is 9, not 8"},
        {"expect-pixel 640 4 9", kExpectFailed, "640,4 is outside the 640 x 480 screen"},
    };
    for (const Case& c : kCases) {
        messages_.str("");
        EXPECT_EQ(run(c.line, program), c.status) << c.line;
        // An empty text is found in any message, so the rows that succeed pass here.
        EXPECT_NE(messages_.str().find(c.says), std::string::npos) << messages_.str();
    }
    // A pixel check on a text screen fails as an expectation, not as a script error.
    EXPECT_EQ(run("expect-pixel 0 0 0", textScreen), kExpectFailed);
    EXPECT_NE(messages_.str().find("text mode"), std::string::npos);
}

TEST(ScriptFile, RelativeNamesPointNextToTheScript) {
    const fs::path dir = fs::path(::testing::TempDir()) / "kv_script_file";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The first line writes a dump and the second fails, so one run leaves both kinds of file.
    std::ofstream(dir / "s.kvs") << "text dump.txt\nexpect nothing like this\n";
    std::string error;
    // No folder or message stream is passed here, so dump, picture and messages go to their
    // defaults: beside the script and to stderr.
    auto backend = ScriptBackend::fromFile(dir / "s.kvs", &error);
    ASSERT_TRUE(backend) << error;
    installScript(std::move(backend));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runProgram(textScreen), kExpectFailed);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists(dir / "dump.txt"));
    EXPECT_TRUE(fs::exists(dir / "s.kvs.fail.png"));
    // rfind with position 0 can match just at the start, which makes this a test for the prefix.
    EXPECT_EQ(err.rfind((dir / "s.kvs").string() + ":2: expect failed", 0), 0u) << err;

    EXPECT_FALSE(ScriptBackend::fromFile(dir / "missing.kvs", &error));
    EXPECT_EQ(error, "cannot read script " + (dir / "missing.kvs").string());
    std::ofstream(dir / "bad.kvs") << "key a\n\nkey Nope\n";
    EXPECT_FALSE(ScriptBackend::fromFile(dir / "bad.kvs", &error));
    EXPECT_EQ(error, (dir / "bad.kvs").string() + ":3: unknown key 'Nope'");
    installMachine(nullptr);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kv::headless
