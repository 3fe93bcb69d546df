// A fresh DOS for every test, with a temporary host folder to mount.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "machine/machine.h"

namespace kv::dos::test {

namespace fs = std::filesystem;

class DosFixture : public ::testing::Test {
protected:
    // The machine is replaced before the reset, so each test starts on a bare one. ASSERT_NE
    // returns from SetUp when it fails, and tmp_ is then left empty.
    void SetUp() override {
        installMachine(makeBareMachine());
        reset();
        std::string tmpl = (fs::temp_directory_path() / "kv_dos_XXXXXX").string();
        // mkdtemp replaces the trailing X's in the string's own buffer, so tmpl must be writable
        // and holds the real folder name only after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        tmp_ = tmpl;
    }
    void TearDown() override {
        reset();
        std::error_code ec;
        // A test may have taken rights away from the folder. The owner's bits are put back so that
        // remove_all can list and delete it. Both calls report through ec and do not throw for
        // file errors.
        fs::permissions(tmp_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(tmp_, ec);
    }

    fs::path host(const std::string& rel) const { return tmp_ / rel; }

    void put(const std::string& rel, const std::string& content) {
        fs::create_directories(host(rel).parent_path());
        std::ofstream(host(rel), std::ios::binary) << content;
    }
    std::string slurp(const std::string& rel) const {
        std::ifstream in(host(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void mount(char letter, const std::string& rel) {
        fs::create_directories(host(rel));
        std::string error;
        ASSERT_TRUE(mountHostDrive(letter, host(rel).string(), &error)) << error;
    }

    // Every name a search reports, in order.
    static std::vector<std::string> names(const std::string& pattern, uint8_t attr) {
        std::vector<std::string> out;
        SearchRec r;
        // Any code but kOk ends the loop, so a failed search gives an empty list.
        for (int e = findFirst(pattern, attr, r); e == kOk; e = findNext(r)) out.push_back(r.name);
        return out;
    }

private:
    fs::path tmp_;
};

}  // namespace kv::dos::test
