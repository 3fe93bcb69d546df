// A fresh machine and DOS for the key file and library loaders: in-memory
// drives C: and D:, the program at C:\PROG\KORVIEW.EXE, the current
// directory C:\WORK, and the loaders' tables at their start-up state.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "crt/crt.h"
#include "dos/dos.h"
#include "dos/heap.h"
#include "dos/memory_drive.h"
#include "gui/message_box.h"
#include "machine/machine.h"
#include "mapdata/key_file.h"
#include "mapdata/libraries.h"
#include "mapdata/map_data.h"

namespace kv::mapdata::test {

template <typename T>
std::string bytesOf(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// A stored library name as a key file holds it.
inline std::string storedName(const std::string& name) {
    PString<255> s;
    s.set(name);
    return bytesOf(s);
}

// The user fill patterns 12..48 as the fill library file holds them.
inline std::string fillImage() {
    return std::string(reinterpret_cast<const char*>(FillPatternSet()[kFirstUserFill].data()), kFillLibraryBytes);
}

// A library file whose every byte is `marker`.
inline std::string markedLibrary(uint32_t size, char marker) { return std::string(size, marker); }

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        installMachine(makeBareMachine());
        crt::resetCrt();
        dos::heap().reset(1'000'000);
        dos::reset();
        c = std::make_shared<dos::MemoryDrive>();
        d = std::make_shared<dos::MemoryDrive>();
        c->addDir("WORK");
        dos::mountDrive('C', c);
        dos::mountDrive('D', d);
        ASSERT_TRUE(dos::setCurrentPath("C:\\WORK", nullptr));
        dos::setProgramName("C:\\PROG\\KORVIEW.EXE");
        readMessageBoxSwitches();
        clearLibraries();
        map() = MapData{};
    }
    void TearDown() override {
        // Every loader takes its "Please Wait" box down again.
        EXPECT_EQ(BoxShownFlag(), 0);
        map() = MapData{};
        clearLibraries();
    }

    // Puts a file on a drive by its DOS path ("C:\MAPS\X.KOF").
    void put(const std::string& dosPath, const std::string& bytes) {
        std::string rel = dosPath.substr(3);
        for (char& ch : rel)
            if (ch == '\\') ch = '/';
        (dosPath[0] == 'D' ? d : c)->addFile(rel, bytes);
    }

    std::shared_ptr<dos::MemoryDrive> c, d;
};

}  // namespace kv::mapdata::test
