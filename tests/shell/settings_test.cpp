/*
 * Tests how setting lines are read, from a single line up to the search for the settings file and
 * the typed parameters. Each test starts on a fresh machine with an empty drive and default
 * settings. Results are judged by comparing named copies of the settings, so that a value changed
 * by mistake shows as well as one left out. A key hook copies the screen whenever an error box
 * waits for its key, which lets the tests count the boxes and read their text.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crt/crt.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "dos/memory_drive.h"
#include "gui/message_box.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/map_data.h"
#include "render/view_state.h"
#include "shell/settings.h"

namespace kv::test {
namespace {

// Every value the settings can change, by name, so that a case can say
// exactly what a line changed and that nothing else moved.
std::map<std::string, std::string> settingsState() {
    std::map<std::string, std::string> s;
    // The five preferences hold 1 for ON or WIDE and 2 for OFF or NARROW; N and L hold the numbers
    // themselves.
    s["notes"] = std::to_string(notesPreference());
    s["big"] = std::to_string(bigNotesPreference());
    s["road"] = std::to_string(roadWidthPreference());
    s["river"] = std::to_string(riverWidthPreference());
    s["mono"] = std::to_string(monoPreference());
    s["N"] = std::to_string(notesSetting());
    s["L"] = std::to_string(linksSetting());
    return s;
}

// "name=value" for each value that differs from `before`, in name order.
std::string changes(const std::map<std::string, std::string>& before) {
    std::string out;
    // The map is sorted by character code, so the capitals L and N come before the lower-case
    // names.
    for (const auto& [name, value] : settingsState()) {
        auto it = before.find(name);
        // A name that `before` lacks counts as changed.
        if (it != before.end() && it->second == value) continue;
        if (!out.empty()) out += ' ';
        out += name + "=" + value;
    }
    return out;
}

// Each ShowError box seen while it waits for its key.
std::vector<std::string>& boxesSeen() {
    // Static, because the key hook captures nothing and needs a place it can reach. It outlives a
    // test, so the set-up empties it.
    static std::vector<std::string> seen;
    return seen;
}

std::string screenText() {
    std::string all;
    // Rows are joined with line ends, so a text can be found only if it stands within a single
    // row.
    for (int row = 1; row <= crt::kScreenRows; ++row) all += crt::textAt(1, row, crt::kScreenCols) + "\n";
    return all;
}

// Gives each test an empty drive C, the program in C:\PROG, default settings and a hook that
// records error boxes.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        installMachine(makeBareMachine());
        machine().setStdoutSink(&stdout_);
        crt::resetCrt();
        dos::heap().reset(1'000'000);
        dos::reset();
        drive_ = std::make_shared<dos::MemoryDrive>();
        dos::mountDrive('C', drive_);
        // The folder of the program is searched for the settings file, so a test that puts one in
        // PROG needs no further set-up.
        dos::setProgramName("C:\\PROG\\KORVIEW.EXE");
        readMessageBoxSwitches();
        resetSettings();
        boxesSeen().clear();
        // Called while a box waits for a key, so the box is still on the screen when the copy is
        // made.
        setKeyHook([](uint8_t&) { boxesSeen().push_back(screenText()); });
        // A spare key: a second box would take it, and none would hang.
        machine().pushKey(biosKey(0, ' '));
        machine().pushKey(biosKey(0, ' '));
    }
    void TearDown() override {
        // Takes the recording hook out again, so it does not stay installed after the test.
        setKeyHook(nullptr);
        crt::resetCrt();
    }

    std::string stdout_;
    std::shared_ptr<dos::MemoryDrive> drive_;
};

// A valid line with empty `changes` is accepted but moves none of the seven values watched here,
// as with MIN-SIZE or DESTINATION.
struct LineCase {
    const char* line;
    bool valid;
    const char* changes;  // what the line sets, from a state where nothing is given
};

TEST_F(SettingsTest, EachLineSetsOnlyWhatItNames) {
    // Keys and words are matched without regard to case. Counts run from 1 to 32767, so 0 and
    // 32768 are both refused. In "ONSCREENNOTES=X=OFF" the key is ONSCREENNOTES and the value OFF,
    // which gives notes=2; in "ONSCREENNOTES=OFF=X" the value is X and the line is refused.
    const LineCase cases[] = {
        {"ONSCREENNOTES=ON", true, "notes=1"},
        {"ONSCREENNOTES=OFF", true, "notes=2"},
        {"displaybignotes=off", true, "big=2"},
        {"DISPLAYBIGNOTES=On", true, "big=1"},
        {"ROADWIDTH=WIDE", true, "road=1"},
        {"roadwidth=narrow", true, "road=2"},
        {"RIVERWIDTH=WIDE", true, "river=1"},
        {"RiverWidth=Narrow", true, "river=2"},
        {"MONOMODE=ON", true, "mono=1"},
        {"MONOMODE=OFF", true, "mono=2"},
        {"ROADWIDTH=ON", false, ""},
        {"MONOMODE=WIDE", false, ""},
        {"NOTES=500", true, "N=500"},
        {"notes=1", true, "N=1"},
        {"NOTES=32767", true, "N=32767"},
        {"NOTES=+20", true, "N=20"},
        {"NOTES=32768", false, ""},
        {"NOTES=0", false, ""},
        {"NOTES=-5", false, ""},
        {"NOTES=5.5", false, ""},
        {"NOTES=12x", false, ""},
        {"NOTES= 12", false, ""},
        {"NOTES=", false, ""},
        {"NOTES=99999999999999999999", false, ""},
        {"LINKS=255", true, "L=255"},
        {"LINKS=0", false, ""},
        // The short forms the loader's "too many notes / links" messages ask for.
        {"N=600", true, "N=600"},
        {"l=40", true, "L=40"},
        {"N=0", false, ""},
        {"MIN-SIZE=1.5", true, ""},
        {"FORCE-SIZE=2", true, ""},
        {"MIN-SIZE=0", false, ""},
        {"FORCE-SIZE=-1", false, ""},
        {"MIN-SIZE=big", false, ""},
        {"MIN-SIZE=inf", false, ""},
        // Reals in every decimal form, and nothing else: no blanks, no hex, nothing out of range.
        {"MIN-SIZE=.5", true, ""},
        {"MIN-SIZE=2.", true, ""},
        {"MIN-SIZE=25e-1", true, ""},
        {"MIN-SIZE=+1E+1", true, ""},
        {"MIN-SIZE=1e", false, ""},
        {"MIN-SIZE=.", false, ""},
        {"MIN-SIZE= 1", false, ""},
        {"MIN-SIZE=0x10", false, ""},
        {"MIN-SIZE=1e999", false, ""},
        {"MIN-SIZE=nan", false, ""},
        {"PRINT-BLANK=TRUE", true, ""},
        {"PRINT-LABELS=true", true, ""},
        {"OVERLAP=TRUE", true, ""},
        {"SHOW-TITLE=TRUE", true, ""},
        {"SHOW-TITLE=FALSE", true, ""},
        {"SHOW-SCALE=TRUE", true, ""},
        {"PRINT-LEGEND=TRUE", true, ""},
        {"PRINT-LEGEND=FALSE", true, ""},
        {"PRINT-BLANK=YES", false, ""},
        {"DESTINATION=LPT2", true, ""},
        {"destination=Com1", true, ""},
        {"DESTINATION=FILE", true, ""},
        {"DESTINATION=LPT3", false, ""},
        {"MODREMAP=123", true, ""},
        {"MODREMAP=05X", true, ""},
        {"MODREMAP=005", false, ""},
        {"MODREMAP=1234", false, ""},
        {"MODREMAP=AB1", false, ""},
        // The key ends at the first "=", the value starts after the last.
        {"ONSCREENNOTES=X=OFF", true, "notes=2"},
        {"ONSCREENNOTES=OFF=X", false, ""},
        {"A=B=NOTES", false, ""},
        {"ONSCREENNOTES = OFF", false, ""},
        {"ONSCREENNOTES=OFF ", false, ""},
        {"", false, ""},
        {"NOTES", false, ""},
        {"=500", false, ""},
        {"# colours", false, ""},
        {"SVGA", false, ""},
        {"NOTESX=5", false, ""},
        {"COLOURS=5", false, ""},
    };
    for (const LineCase& c : cases) {
        resetSettings();
        // The defaults are not enough here: notes already stands at 1, so "ONSCREENNOTES=ON" would
        // show no change. From 0, both 1 and 2 are visible.
        notesPreference() = bigNotesPreference() = roadWidthPreference() = riverWidthPreference() = monoPreference() = 0;
        // Taken after the zeroing, or the zeroing itself would be reported as a change.
        const auto before = settingsState();
        // The return value and the effect are checked separately: a refused line must also leave
        // all seven values alone.
        EXPECT_EQ(applySettingLine(c.line), c.valid) << c.line;
        EXPECT_EQ(changes(before), c.changes) << c.line;
    }
}

TEST_F(SettingsTest, MissingFileGivesItsErrorAndNoBox) {
    // The results are DOS error codes: 3 when the folder does not exist, 2 when the folder is
    // there but the file is not.
    EXPECT_EQ(readSettingsFile("C:\\NONE\\kormap.ini"), 3);
    EXPECT_EQ(readSettingsFile("C:\\kormap.ini"), 2);
    EXPECT_TRUE(boxesSeen().empty());
}

TEST_F(SettingsTest, BadLinesGiveOneBoxAfterTheWholeFile) {
    // Two lines are bad, "NOTES=0" and the one with blanks around "=". Good lines stand between
    // and after them, to show that reading goes on past an error.
    drive_->addFile("kormap.ini",
                    "# colours\r\n"
                    "NOTES=0\r\n"
                    "\r\n"
                    "ROADWIDTH=NARROW\r\n"
                    "ONSCREENNOTES = OFF\r\n"
                    "LINKS=77\r\n");
    // Bad lines are no read error: the result is still 0, and the box alone reports them.
    EXPECT_EQ(readSettingsFile("C:\\kormap.ini"), 0);
    // One box for two bad lines. ASSERT, since the text of the first box is read next.
    ASSERT_EQ(boxesSeen().size(), 1u);
    EXPECT_NE(boxesSeen()[0].find("Bad settings have been detected in your C:\\kormap.ini file."), std::string::npos)
        << boxesSeen()[0];
    // The box came after the last line; the good lines stay in force.
    EXPECT_EQ(roadWidthPreference(), 2);
    EXPECT_EQ(linksSetting(), 77);
    // The refused lines leave the defaults in place, 0 for the number and 1 for the preference.
    EXPECT_EQ(notesSetting(), 0);
    EXPECT_EQ(notesPreference(), 1);
}

TEST_F(SettingsTest, GoodLinesAndCommentsGiveNoBox) {
    // `applySettingLine` returns false for a comment, so the file reader has to tell comments from
    // bad lines itself; otherwise this file would bring up the box.
    drive_->addFile("kormap.ini", "# print settings follow\r\nDESTINATION=LPT1\r\nSHOW-TITLE=TRUE\r\n#\r\nNOTES=300\r\n");
    EXPECT_EQ(readSettingsFile("C:\\kormap.ini"), 0);
    EXPECT_TRUE(boxesSeen().empty());
    EXPECT_EQ(notesSetting(), 300);
}

// One way of finding the settings folder. Every file on the drive sets a different number, so the
// number shows which one was used; 0 means none.
struct DirectoryCase {
    const char* name;
    const char* kormap;   // the variable's value; "" = not set
    const char* program;  // parameter 0
    int32_t notes;        // which file was read: each says a different NOTES
};

TEST_F(SettingsTest, FileIsFoundThroughKormapOrNextToTheProgram) {
    // The variable is tried first and the program's folder second. A program in EMPTY gives 0
    // although the root has a file, so the search does not climb to the parent folder. KORPRINT
    // reads kormap.ini with 200 and then korprint.ini, whose 400 replaces it.
    const DirectoryCase cases[] = {
        {"variable with a final backslash", "C:\\MAPS\\", "C:\\PROG\\KORVIEW.EXE", 100},
        {"variable without one", "c:\\maps", "C:\\PROG\\KORVIEW.EXE", 100},
        {"variable naming a folder without the file", "C:\\EMPTY", "C:\\PROG\\KORVIEW.EXE", 200},
        {"variable naming nothing", "C:\\NOWHERE", "C:\\PROG\\KORVIEW.EXE", 200},
        {"no variable", "", "C:\\PROG\\KORVIEW.EXE", 200},
        {"program in the root", "", "C:\\KORVIEW.EXE", 300},
        {"program on a drive without a folder", "", "C:KORVIEW.EXE", 300},
        {"program folder without the file", "", "C:\\EMPTY\\KORVIEW.EXE", 0},
        {"program without a directory", "", "KORVIEW.EXE", 0},
        {"variable wins over a program without a directory", "C:\\MAPS", "KORVIEW.EXE", 100},
        {"the print program reads its own file after", "", "C:\\PROG\\KORPRINT.EXE", 400},
    };
    drive_->addFile("MAPS/kormap.ini", "NOTES=100\n");
    drive_->addFile("PROG/kormap.ini", "NOTES=200\n");
    drive_->addFile("PROG/korprint.ini", "NOTES=400\n");
    drive_->addFile("kormap.ini", "NOTES=300\n");
    // An existing folder without the file, as opposed to C:\NOWHERE, which does not exist at all.
    drive_->addDir("EMPTY");
    for (const DirectoryCase& c : cases) {
        dos::setEnv("KORMAP", c.kormap);
        dos::setProgramName(c.program);
        // Has to start from the defaults each time, or the cases that expect 0 would still show
        // the number of the case before.
        readSettings();
        EXPECT_EQ(notesSetting(), c.notes) << c.name;
    }
    // A settings file that is not found is no reason for a box.
    EXPECT_TRUE(boxesSeen().empty());
}

TEST_F(SettingsTest, ParametersFollowTheFileAndBadOnesAreIgnored) {
    drive_->addFile("PROG/kormap.ini", "NOTES=300\nLINKS=30\nONSCREENNOTES=OFF\n");
    // One leading slash is optional, as the plain ROADWIDTH shows. "//LINKS=1" comes after "/L=60"
    // and must not count: with one slash removed its key is still "/LINKS". The rest match no
    // setting and are passed over without a box, unlike bad lines in a file.
    dos::setCommandLine({"/NOTES=400", "/SVGA", "nonsense", "ROADWIDTH=NARROW", "/L=60", "//LINKS=1", "/"});
    readSettings();
    EXPECT_EQ(notesSetting(), 400);
    EXPECT_EQ(linksSetting(), 60);
    EXPECT_EQ(notesPreference(), 2);
    EXPECT_EQ(roadWidthPreference(), 2);
    EXPECT_TRUE(boxesSeen().empty());

    // Without any settings directory the typed parameters still count.
    dos::setProgramName("KORVIEW.EXE");
    readSettings();
    EXPECT_EQ(notesSetting(), 400);
    // Back at the default, because the file that said OFF is no longer found.
    EXPECT_EQ(notesPreference(), 1);
}

TEST_F(SettingsTest, ReadingStartsFromTheDefaults) {
    // Everything is moved away from its default first, so that a value the reading forgets to
    // reset is noticed.
    notesPreference() = bigNotesPreference() = roadWidthPreference() = riverWidthPreference() = 2;
    monoPreference() = 1;
    notesSetting() = linksSetting() = 9;
    view().notesOn = view().bigNotesOn = view().gridOn = view().redrawAll = view().alphaLabels = false;
    view().labelsOn = true;
    map().roadWidth = map().riverWidth = 1;
    view().monoMode = true;
    // The drive is empty and no parameters are given, so what remains afterwards is the defaults
    // alone.
    readSettings();
    // The list names all seven values with their defaults; an empty result means that none of them
    // differs.
    EXPECT_EQ(changes({{"notes", "1"}, {"big", "1"}, {"road", "1"}, {"river", "1"}, {"mono", "0"}, {"N", "0"},
                       {"L", "0"}}),
              "");
    EXPECT_TRUE(view().notesOn && view().bigNotesOn && view().gridOn && view().redrawAll && view().alphaLabels);
    EXPECT_FALSE(view().labelsOn);
    // The widths in the map are set along with the preferences, from 1 back to 3.
    EXPECT_EQ(map().roadWidth, 3);
    EXPECT_EQ(map().riverWidth, 3);
    EXPECT_TRUE(view().monoMode);  // start-up chose it from the screen and "/m"
}

}  // namespace
}  // namespace kv::test
