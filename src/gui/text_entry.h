// The one-line editor of the text screen and the string operations the
// program uses on its length-limited strings (at most 255 characters,
// positions counted from 1).
#pragma once

#include <cstdint>
#include <string>

#include "gui/gui_parts.h"

namespace kv {

inline uint8_t& LastEntryKey() { return guiState().lastEntryKey; }  // 13 (Enter) or 27 (Esc)

void ReadUpperString(int x, int y, int width, std::string& text);

std::string AlignLeft(const std::string& text, int size, char fill);
std::string AlignRight(const std::string& text, int size, char fill);
std::string AlignCentre(const std::string& text, int size, char fill);
std::string FirstChars(int count, const std::string& text);
std::string LastChars(int count, const std::string& text);
std::string UpperCaseText(const std::string& text);
std::string StripChar(char mode, char ch, const std::string& text);
int LastPosOf(char ch, const std::string& text);
int WordCount(const std::string& text);
int WordPosition(int n, const std::string& text);
std::string ExtractWords(int n, int count, const std::string& text);
std::string IntToText(int16_t value);

}  // namespace kv
