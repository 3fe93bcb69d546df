// A fresh machine, DOS with an in-memory drive C:, small map capacities and
// every loader module at its start-up state. Files come from map-set
// descriptions built at test time; every message box is answered at once
// and its two lines are kept in `messages`.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crt/console.h"
#include "crt/crt.h"
#include "crt/screen.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "dos/memory_drive.h"
#include "gui/message_box.h"
#include "input/pointer.h"
#include "kvmake/mapset_writer.h"
#include "machine/machine.h"
#include "mapdata/big_notes.h"
#include "mapdata/key_file.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "mapdata/map_loader.h"
#include "picker/pick_file.h"
#include "render/view_state.h"
#include "shell/map_actions.h"
#include "shell/settings.h"
#include "support/fresh_program.h"
#include "viewer/open_map.h"

namespace kv::mapdata::test {

inline std::vector<std::string>& shownMessages() {
    static std::vector<std::string> m;
    return m;
}

// A message as the box shows it: its two lines, joined by " | " when there is a second.
inline std::string boxed(const std::string& message) {
    const BoxLines l = SplitBoxMessage(message);
    return l.second.empty() ? l.first : l.first + " | " + l.second;
}

class LoaderTest : public ::testing::Test {
protected:
    static constexpr uint16_t kLocations = 400, kNotes = 20, kLinks = 10;

    // Also called again by tests that go through several cases: each case
    // starts with a fresh program object, as a fresh program would.
    void SetUp() override {
        kv::test::startFreshProgram();
        installMachine(makeBareMachine());
        machine().setStdoutSink(&stdout_);
        crt::resetCrt();
        dos::heap().reset(1'100'000);
        dos::reset();
        drive = std::make_shared<dos::MemoryDrive>();
        dos::mountDrive('C', drive);
        ASSERT_TRUE(dos::setCurrentPath("C:\\", nullptr));
        dos::setProgramName("C:\\KORVIEW.EXE");
        readMessageBoxSwitches();
        resetSettings();
        clearLibraries();
        giveBackMapBlocks();
        choosePickerColours();
        setCapacities(kLocations, kNotes, kLinks);
        shownMessages().clear();
        setIdleHook(answerBox);
    }
    void TearDown() override {
        setIdleHook(nullptr);
        giveBackMapBlocks();
    }

    static void setCapacities(uint16_t locations, uint16_t notes, uint16_t links) {
        map().maxLocations = locations;
        map().maxNoteEntries = notes;
        map().maxLinkEntries = links;
        ASSERT_TRUE(resetMap());
    }

public:
    // Builds the description and puts its files on drive C: (under `dir`).
    void addFiles(const std::string& description, const std::string& dir = "") {
        const mapset::BuildResult r = mapset::buildMapSet(description);
        ASSERT_TRUE(r.ok()) << r.error;
        for (const auto& f : r.files) drive->addFile(dir + f.name, f.bytes);
    }
    void addRaw(const std::string& name, const std::string& bytes) { drive->addFile(name, bytes); }

protected:
    static std::vector<std::string>& messages() { return shownMessages(); }

public:

    std::shared_ptr<dos::MemoryDrive> drive;
    std::string stdout_;

private:
    // While a box waits for a key: note what it says and answer it.
    static void answerBox() {
        if (BoxShownFlag()) {
            const crt::TextWindow w = crt::textWindow();  // the inside of the box
            auto line = [&](int row) {
                std::string s = crt::textAt(w.x1, row, w.x2 - w.x1 + 1);
                s.erase(s.find_last_not_of(' ') + 1);
                s.erase(0, s.find_first_not_of(' '));
                return s;
            };
            const std::string first = line(11), second = line(12);
            shownMessages().push_back(second.empty() ? first : first + " | " + second);
        }
        machine().pushKey(biosKey(28, 13));
    }
};

}  // namespace kv::mapdata::test
