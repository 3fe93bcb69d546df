// Any bytes as a settings file, and its first line as a command-line
// setting: the reader must neither crash nor set a capacity outside its range.
#include <cstdlib>
#include <string>

#include "reader_fixture.h"
#include "shell/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    kv::dos::MemoryDrive& drive = kv::fuzz::readerDrive();
    kv::resetSettings();
    kv::applySettingLine(text.substr(0, text.find('\n')));
    drive.addFile("KORMAP.INI", text);
    kv::readSettingsFile("C:\\KORMAP.INI");
    if (kv::notesSetting() < 0 || kv::notesSetting() > 32767 || kv::linksSetting() < 0 || kv::linksSetting() > 32767)
        __builtin_trap();
    return 0;
}
