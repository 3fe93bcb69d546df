// String operations on the program's length-limited strings: at most 255
// characters, positions counted from 1.
#include <algorithm>
#include <string>
#include <vector>

#include "gui/text_entry.h"

namespace kv {

namespace {

// Aligns, cuts and strips strings and picks words out of them, working on the first 255 characters
// and ignoring the rest. The functions keep no state and return their results as new values; the
// aligning ones clamp the size to 0..255, and positions count from 1 with 0 for nothing found. The
// word functions share wordStarts, so they agree on what a word is.
constexpr int kMaxLength = 255;

int lengthOf(const std::string& text) { return static_cast<int>(std::min<size_t>(text.size(), kMaxLength)); }
int clampSize(int size) { return std::clamp(size, 0, kMaxLength); }

// Only a to z change; codes above 127 stay as they are.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// 0-based index of the first character of each word.
std::vector<size_t> wordStarts(const std::string& text) {
    std::vector<size_t> starts;
    const size_t n = static_cast<size_t>(lengthOf(text));
    // Only a space parts words, so a tab belongs to a word, and a run of spaces makes no empty
    // one.
    for (size_t i = 0; i < n; ++i)
        if (text[i] != ' ' && (i == 0 || text[i - 1] == ' ')) starts.push_back(i);
    return starts;
}

}  // namespace

std::string AlignLeft(const std::string& text, int size, char fill) {
    size = clampSize(size);
    std::string out = text.substr(0, static_cast<size_t>(size));
    out.resize(static_cast<size_t>(size), fill);
    return out;
}

std::string AlignRight(const std::string& text, int size, char fill) {
    size = clampSize(size);
    const int len = lengthOf(text);
    // Text too long keeps its left part here too: ABCDE at size 3 gives ABC.
    if (len >= size) return text.substr(0, static_cast<size_t>(size));
    return std::string(static_cast<size_t>(size - len), fill) + text.substr(0, static_cast<size_t>(len));
}

std::string AlignCentre(const std::string& text, int size, char fill) {
    size = clampSize(size);
    const int len = lengthOf(text);
    // Text too long loses both ends: ABCDE at size 2 starts at (5 - 2) / 2 = 1 and gives BC.
    if (len >= size) return text.substr(static_cast<size_t>((len - size) / 2), static_cast<size_t>(size));
    // An odd blank goes to the right: ABC in 6 gets 1 before and 2 after.
    const int left = (size - len) / 2;
    std::string out(static_cast<size_t>(left), fill);
    out += text.substr(0, static_cast<size_t>(len));
    out.resize(static_cast<size_t>(size), fill);
    return out;
}

std::string FirstChars(int count, const std::string& text) {
    return text.substr(0, static_cast<size_t>(std::clamp(count, 0, lengthOf(text))));
}

std::string LastChars(int count, const std::string& text) {
    const int len = lengthOf(text);
    const int n = std::clamp(count, 0, len);
    return text.substr(static_cast<size_t>(len - n), static_cast<size_t>(n));
}

std::string UpperCaseText(const std::string& text) {
    std::string out = text.substr(0, kMaxLength);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

std::string StripChar(char mode, char ch, const std::string& text) {
    std::string out = text.substr(0, kMaxLength);
    switch (upper(mode)) {
    // With nothing but ch in the text the search gives npos, and erase(0, npos) empties it.
    case 'L': out.erase(0, out.find_first_not_of(ch)); break;
    case 'R': out.erase(out.find_last_not_of(ch) + 1); break;  // npos + 1 == 0: all of it
    case 'B': return StripChar('L', ch, StripChar('R', ch, out));
    case 'A': std::erase(out, ch); break;
    // An unknown mode leaves the text unstripped.
    default: break;
    }
    return out;
}

int LastPosOf(char ch, const std::string& text) {
    const size_t at = text.substr(0, kMaxLength).rfind(ch);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

int WordCount(const std::string& text) { return static_cast<int>(wordStarts(text).size()); }

int WordPosition(int n, const std::string& text) {
    const auto starts = wordStarts(text);
    if (n < 1 || n > static_cast<int>(starts.size())) return 0;
    return static_cast<int>(starts[static_cast<size_t>(n - 1)]) + 1;
}

std::string ExtractWords(int n, int count, const std::string& text) {
    const auto starts = wordStarts(text);
    const int words = static_cast<int>(starts.size());
    if (n < 1 || n > words || count < 1) return "";
    const size_t from = starts[static_cast<size_t>(n - 1)];
    const std::string limited = text.substr(0, kMaxLength);
    // The run reaches the last word: take the rest, trailing spaces included.
    if (n + count > words) return limited.substr(from);
    // Word n + count exists, so a space precedes it; stop at the last word character before that.
    const size_t next = starts[static_cast<size_t>(n + count - 1)];
    // With ONE at index 0, TWO at 4 and, after two spaces, SIX at 9, n = 1 and count = 2 give next
    // = 9 and last = 6: 7 characters, ONE TWO.
    const size_t last = limited.find_last_not_of(' ', next - 1);
    return limited.substr(from, last - from + 1);
}

std::string IntToText(int16_t value) { return std::to_string(value); }

}  // namespace kv
