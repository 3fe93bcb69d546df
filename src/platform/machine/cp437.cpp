/*
 * Converts between code page 437 bytes and Unicode, both as single characters and as UTF-8 text. A
 * byte to code point lookup reads the forward table directly, while UTF-8 output and reverse
 * lookups share two tables built together on first use. Strings are decoded one character at a
 * time, and the first one that is malformed or has no byte fails the whole conversion.
 */
#include "machine/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kv {

namespace {

const auto& kUnicode = kCp437ToUnicode;

// Look-alikes people type for the Greek letters the code page shows.
constexpr std::pair<char16_t, uint8_t> kAlternates[] = {
    {0x03B2, 0xE1},  // beta for sharp s
    {0x03BC, 0xE6},  // Greek mu for micro sign
    {0x2126, 0xEA},  // ohm sign for omega
    {0x2205, 0xED},  // empty set for phi
    {0x2208, 0xEE},  // element of for epsilon
};

// Writes at most three bytes, enough for code points below 0x10000. U+03B2 takes two: 0x3B2 >> 6
// is 0x0E, giving 0xCE, and the low six bits, 0x32, give 0xB2.
void appendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

struct Tables {
    std::array<std::string, 256> utf8;
    std::array<std::pair<char32_t, uint8_t>, 256 + std::size(kAlternates)> reverse;
    Tables() {
        for (int c = 0; c < 256; ++c) {
            appendUtf8(utf8[static_cast<size_t>(c)], c == 0 ? U' ' : kUnicode[static_cast<size_t>(c)]);
            reverse[static_cast<size_t>(c)] = {kUnicode[static_cast<size_t>(c)], static_cast<uint8_t>(c)};
        }
        size_t i = 256;
        for (auto [u, c] : kAlternates) reverse[i++] = {u, c};
        // Sorted by code point, then byte, as the binary search in unicodeToCp437 requires.
        std::sort(reverse.begin(), reverse.end());
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// Decodes one UTF-8 character at `pos`; 0 bytes consumed means malformed.
size_t decodeUtf8(std::string_view s, size_t pos, char32_t* out) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (len == 0 || pos + len > s.size()) return 0;
    // The mask drops the length bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t u = len == 1 ? b0 : b0 & (0x7F >> len);
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return 0;
        u = u << 6 | (b & 0x3F);
    }
    *out = u;
    return len;
}

}  // namespace

char32_t cp437ToUnicode(uint8_t c) { return kUnicode[c]; }

std::string_view cp437ToUtf8(uint8_t c) { return tables().utf8[c]; }

std::optional<uint8_t> unicodeToCp437(char32_t u) {
    const auto& r = tables().reverse;
    // Byte 0 is the lowest partner, so the search lands on the first entry for `u`.
    auto it = std::lower_bound(r.begin(), r.end(), std::pair<char32_t, uint8_t>{u, 0});
    if (it == r.end() || it->first != u) return std::nullopt;
    return it->second;
}

std::optional<std::string> utf8ToCp437(std::string_view utf8, std::string* bad) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t u = 0;
        const size_t len = decodeUtf8(utf8, pos, &u);
        std::optional<uint8_t> c;
        if (len != 0 && u != 0) c = unicodeToCp437(u);
        if (!c) {
            // A malformed sequence has length 0 and is reported as its first byte; an unmappable
            // character is reported whole.
            if (bad) *bad = std::string(utf8.substr(pos, len ? len : 1));
            return std::nullopt;
        }
        out += static_cast<char>(*c);
        pos += len;
    }
    return out;
}

}  // namespace kv
