/*
 * Sets up one bare machine with an in-memory drive C: on first use, then hands the same drive to
 * each later caller. Machine, drive and map live on between inputs, so a file stays until
 * something replaces it. After a map is read, its counts, references and text lengths can be
 * checked against the limits set here; a broken one traps, which ends the run as a crash.
 */
#include "reader_fixture.h"

#include <cstdlib>
#include <memory>

#include "crt/crt.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "mapdata/big_notes.h"
#include "mapdata/key_file.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"
#include "render/view_state.h"
#include "shell/program_object.h"
#include "shell/settings.h"

namespace kv::fuzz {

namespace {

std::shared_ptr<dos::MemoryDrive> setUp() {
    installMachine(makeBareMachine());
    // Static because the machine keeps its address after this function returns, and the idle hook
    // empties it so that it does not grow.
    static std::string out;
    machine().setStdoutSink(&out);
    crt::resetCrt();
    dos::heap().reset(1'100'000);
    dos::reset();
    auto drive = std::make_shared<dos::MemoryDrive>();
    dos::mountDrive('C', drive);
    dos::setCurrentPath("C:\\", nullptr);
    dos::setProgramName("C:\\KORVIEW.EXE");
    resetSettings();
    clearLibraries();
    giveBackMapBlocks();
    // These limits must stand before resetMap runs; checkMapInvariants later measures the map
    // against the same fields.
    map().maxLocations = 1000;
    map().maxNoteEntries = 40;
    map().maxLinkEntries = 20;
    if (!resetMap()) std::abort();
    // Every box that waits for a key gets one.
    setIdleHook([] {
        out.clear();
        machine().pushKey(biosKey(28, 13));
    });
    return drive;
}

void require(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

dos::MemoryDrive& readerDrive() {
    // The run's one program object, made before anything reaches its state.
    static const auto program = std::make_unique<shell::Program>();
    // Declared after the program object, because setUp already touches program state.
    static std::shared_ptr<dos::MemoryDrive> drive = setUp();
    return *drive;
}

void checkMapInvariants() {
    require(map().linkCount <= map().maxLinkEntries);
    require(map().noteCount >= 0 && map().noteCount <= static_cast<int16_t>(map().maxNoteEntries));
    if (map().mapName.empty()) return;
    const uint32_t n = uint32_t{map().width} * map().height;
    // This must hold before the loop, which uses n as the last index into the tables, counted from
    // 1.
    require(n >= 1 && n <= map().maxLocations);
    require(map().defaultTile <= 100);
    for (uint32_t i = 1; i <= n; ++i) {
        require(map().tile[i] <= 100);
        require(map().linkRef[i] <= map().linkCount);
        const uint16_t r = map().noteRef[i];
        // References of 0 or from 32000 up are not looked up in notes; the count is tested first,
        // so notes[r] is read only within it.
        if (r != 0 && r < 32000) require(r <= map().noteCount && map().notes[r].length > 0);
    }
    for (int i = 1; i <= map().linkCount; ++i) require(map().linkNames[i].length <= 8);
    for (int i = 1; i <= map().noteCount; ++i) require(map().notes[i].length <= 60);
    for (const auto& e : map().edgeLinks) require(e.length <= 8);
    for (const auto& t : map().tileKey) require(t.name.length <= 15);
    require(map().title.size() <= 30 && map().caption.size() <= 30);
}

}  // namespace kv::fuzz
