#include "shell/settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dos/dos.h"
#include "dos/files.h"
#include "gui/message_box.h"
#include "mapdata/map_data.h"
#include "render/view_state.h"
#include "switches/switches.h"

namespace kv {

namespace {

constexpr int32_t kMaxCapacity = 32767;

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The whole text as a signed decimal number; false for anything else
// (spaces, a fraction, trailing letters, too many digits).
bool toWhole(std::string_view s, int32_t& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Whether `s` is a whole decimal number: [-]digits[.digits][e[+-]digits],
// with digits on at least one side of the point.
bool decimalNumber(std::string_view s) {
    size_t i = 0;
    const auto digits = [&] {
        const size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == s.size();
}

bool toReal(std::string_view s, double& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // strtod rather than from_chars, which not every C++ library has for
    // doubles; the form is checked first, as from_chars would.
    if (!decimalNumber(s)) return false;
    const std::string text(s);
    errno = 0;
    const double v = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// `yes` -> 1, `no` -> 2, anything else: not accepted.
bool twoWay(const std::string& value, const char* yes, const char* no, uint8_t& pref) {
    if (value == yes) pref = 1;
    else if (value == no) pref = 2;
    else return false;
    return true;
}

bool flag(const std::string& value) { return value == "TRUE" || value == "FALSE"; }

bool capacity(const std::string& value, int32_t& out) {
    int32_t n = 0;
    if (!toWhole(value, n) || n < 1 || n > kMaxCapacity) return false;
    out = n;
    return true;
}

bool positiveReal(const std::string& value) {
    double v = 0;
    return toReal(value, v) && v > 0;
}

bool modRemap(const std::string& value) {
    int32_t modifier = 0;
    if (value.size() != 3 || !toWhole(std::string_view(value).substr(0, 2), modifier) || modifier < 1) return false;
    return true;
}

bool destination(const std::string& value) {
    static constexpr std::string_view kPlaces[] = {"LPT1", "LPT2", "COM1", "COM2", "FILE"};
    return std::find(std::begin(kPlaces), std::end(kPlaces), value) != std::end(kPlaces);
}

bool containsUpper(const std::string& text, std::string_view part) {
    return upper(text).find(part) != std::string::npos;
}

// The directory the settings file is looked for in, without a final "\";
// empty when there is none (a program name without a directory part).
std::string settingsDirectory() {
    std::string dir = dos::getEnv("KORMAP");
    if (!dir.empty()) {
        if (dir.back() == '\\') dir.pop_back();
        if (fileExists(dir + "\\kormap.ini")) return dir;
    }
    const std::string program = dos::paramStr(0);
    const size_t end = program.find_last_of("\\:");
    if (end == std::string::npos) return {};
    dir = program.substr(0, end + 1);
    if (dir.back() == '\\') dir.pop_back();
    return dir;
}

}  // namespace

bool applySettingLine(const std::string& line) {
    const size_t first = line.find('=');
    if (first == std::string::npos || first == 0) return false;
    const std::string key = upper(std::string_view(line).substr(0, first));
    const std::string value = upper(std::string_view(line).substr(line.rfind('=') + 1));

    if (key == "ONSCREENNOTES") return twoWay(value, "ON", "OFF", notesPreference());
    if (key == "DISPLAYBIGNOTES") return twoWay(value, "ON", "OFF", bigNotesPreference());
    if (key == "ROADWIDTH") return twoWay(value, "WIDE", "NARROW", roadWidthPreference());
    if (key == "RIVERWIDTH") return twoWay(value, "WIDE", "NARROW", riverWidthPreference());
    if (key == "MONOMODE") return twoWay(value, "ON", "OFF", monoPreference());
    // N and L are the short forms the map loader's messages tell the user to give.
    if (key == "NOTES" || key == "N") return capacity(value, notesSetting());
    if (key == "LINKS" || key == "L") return capacity(value, linksSetting());
    // The print program's keys are checked, so that a bad one is reported,
    // but nothing here uses their values.
    if (key == "MIN-SIZE" || key == "FORCE-SIZE") return positiveReal(value);
    if (key == "PRINT-BLANK" || key == "PRINT-LABELS" || key == "OVERLAP" || key == "SHOW-TITLE" ||
        key == "SHOW-SCALE" || key == "PRINT-LEGEND")
        return flag(value);
    if (key == "DESTINATION") return destination(value);
    if (key == "MODREMAP") return modRemap(value);
    return false;
}

uint16_t readSettingsFile(const std::string& fileName, bool quiet) {
    dos::TextFile file;
    if (const int err = file.open(fileName)) return static_cast<uint16_t>(err);
    bool good = true;
    while (!file.eof()) {
        std::string line;
        if (file.readLine(line) != 0) break;
        if (!applySettingLine(line) && (line.empty() || line.front() != '#')) good = false;
    }
    file.close();
    if (!good && !quiet) ShowError("Bad settings have been detected in your " + fileName + " file.");
    return 0;
}

void readSettings(bool quiet) {
    resetSettings();
    view().notesOn = true;
    view().bigNotesOn = true;
    view().labelsOn = false;
    view().gridOn = true;
    view().redrawAll = true;
    view().alphaLabels = true;
    map().roadWidth = 3;
    map().riverWidth = 3;

    // Without a settings directory there is no file to read, but the
    // parameters the user typed still count.
    const std::string dir = settingsDirectory();
    if (!dir.empty() && fileExists(dir + "\\kormap.ini")) {
        readSettingsFile(dir + "\\kormap.ini", quiet);
        const std::string program = dos::paramStr(0);
        if (containsUpper(program, "KORPRINT")) readSettingsFile(dir + "\\korprint.ini", quiet);
        if (containsUpper(program, "KORCONV")) readSettingsFile(dir + "\\korCONV.ini", quiet);
    }

    for (int i = 1; i <= dos::paramCount(); ++i) {
        std::string param = dos::paramStr(i);
        if (!param.empty() && param.front() == '/') param.erase(0, 1);
        applySettingLine(param);
    }
}

void resetSettings() {
    notesPreference() = 1;
    bigNotesPreference() = 1;
    roadWidthPreference() = 1;
    riverWidthPreference() = 1;
    monoPreference() = 0;
    notesSetting() = linksSetting() = 0;
}

}  // namespace kv
