// The settings the user gives in "kormap.ini" (shared by the programs of the
// KORMap family) and, in the same KEY=VALUE form, on the command line: the
// note and link capacities and the display preferences every loaded map is
// shown with. Read once at start-up.
#pragma once

#include <cstdint>
#include <string>

#include "render/view_state.h"  // the display preferences the settings set
#include "shell/program_object.h"

namespace kv {

// Capacities from NOTES (or N) and LINKS (or L): 1 to 32767, 0 = not given.
inline int32_t& notesSetting() { return shellState().notesSetting; }
inline int32_t& linksSetting() { return shellState().linksSetting; }

// Sets the defaults (the preferences and the view's display switches),
// reads the settings file of the settings directory (KORMAP, else the
// program's own directory) and then each command-line parameter as a
// setting, a leading "/" dropped. A later value wins. With `quiet` nobody
// is at the keyboard, and bad lines give no box.
void readSettings(bool quiet = false);
// Applies every line of `fileName`. 0 when it was read, else the DOS error
// of opening it (and no message). Bad lines other than "#" comments give
// one ShowError box once the whole file has been read; the good lines stay.
uint16_t readSettingsFile(const std::string& fileName, bool quiet = false);
// One KEY=VALUE line: stores what it sets; true when it was a valid setting.
bool applySettingLine(const std::string& line);

// The defaults of the preferences and capacities. The view is
// left alone (readSettings sets its display defaults).
void resetSettings();

}  // namespace kv
