#include "switches/switches.h"

#include <string>

#include "dos/dos.h"
#include "dos/types.h"

namespace kv {

namespace {

// Only the letters a to z change, as the DOS-era upper-casing did.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

bool hasSwitch(const std::string& text) {
    const std::string wanted = upper(text);
    for (int i = 1; i <= dos::paramCount(); ++i)
        if (upper(dos::paramStr(i)) == wanted) return true;
    return false;
}

bool fileExists(const std::string& name) {
    dos::SearchRec rec;
    return dos::findFirst(name, dos::kAnyFile, rec) == dos::kOk;
}

}  // namespace kv
