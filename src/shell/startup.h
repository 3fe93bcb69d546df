// The program's entry and outermost control: start-up in its fixed order,
// the main despatcher, and the two small services the loaders share.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

extern std::string programVersion;
extern std::string graphicsDriverName;
extern int32_t memoryReserve;
extern bool debugEnabled;

// True when a command-line parameter equals `text`, letters compared in upper case.
bool hasSwitch(const std::string& text);
// True when DOS finds an entry matching `name` with every attribute allowed.
bool fileExists(const std::string& name);

void startUp();
void mainDespatch(uint16_t code, uint8_t& action);

}  // namespace kv
