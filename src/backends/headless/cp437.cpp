/*
 * Translates between code page 437 bytes, Unicode characters and UTF-8, all from one table indexed
 * by code. The way back is a binary search over pairs sorted by character, which also hold the
 * look-alikes. The UTF-8 strings and the sorted pairs are built together on first use and only
 * read afterwards. Text conversion decodes one character at a time, looks it up and gives up at
 * the first that fails.
 */
#include "headless/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kv::headless {

namespace {

// Row r holds codes 16r .. 16r+15.
constexpr std::array<char16_t, 256> kUnicode = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    ' ', '!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',', '-', '.', '/',  // 20
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', ';', '<', '=', '>', '?',  // 30
    '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',  // 40
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[', '\\', ']', '^', '_', // 50
    '`', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',  // 60
    'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '{', '|', '}', '~', 0x2302,  // 70
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Look-alikes people type for the Greek letters the code page shows.
constexpr std::pair<char16_t, uint8_t> kAlternates[] = {
    {0x03B2, 0xE1},  // beta for sharp s
    {0x03BC, 0xE6},  // Greek mu for micro sign
    {0x2126, 0xEA},  // ohm sign for omega
    {0x2205, 0xED},  // empty set for phi
    {0x2208, 0xEE},  // element of for epsilon
};

// Three bytes are the longest form needed, because the table's entries are char16_t. U+2588
// becomes E2 96 88.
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
            // Code 0 gets a space as its text, while its reverse pair keeps U+0000.
            appendUtf8(utf8[static_cast<size_t>(c)], c == 0 ? U' ' : kUnicode[static_cast<size_t>(c)]);
            reverse[static_cast<size_t>(c)] = {kUnicode[static_cast<size_t>(c)], static_cast<uint8_t>(c)};
        }
        size_t i = 256;
        for (auto [u, c] : kAlternates) reverse[i++] = {u, c};
        // The look-alikes were appended at the end, and lower_bound in unicodeToCp437 needs the
        // whole array in order of character.
        std::sort(reverse.begin(), reverse.end());
    }
};

const Tables& tables() {
    // Built at the first call, so other static objects may use the tables during their own
    // start-up. Initialisation of a local static is also thread-safe.
    static const Tables t;
    return t;
}

// Decodes one UTF-8 character at `pos`; 0 bytes consumed means malformed.
size_t decodeUtf8(std::string_view s, size_t pos, char32_t* out) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    // The leading one bits of the first byte give the length: 110 means two bytes, 1110 three and
    // 11110 four. A continuation byte, 10, cannot start a character and gives 0.
    size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    // A character cut off by the end of the text counts as malformed, which also keeps the loop
    // below inside it.
    if (len == 0 || pos + len > s.size()) return 0;
    // The shift leaves just the payload bits: for three bytes the mask is 0x0F, so E2 gives 2, and
    // 96 88 then extend it to 0x2588.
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

// The view points into the static tables, so it stays valid after the call and the caller need not
// copy it.
std::string_view cp437ToUtf8(uint8_t c) { return tables().utf8[c]; }

std::optional<uint8_t> unicodeToCp437(char32_t u) {
    const auto& r = tables().reverse;
    // Pairs compare by character, then by code, so code 0 places the search at the first entry for
    // the character. When there is none the search stops at the next larger character or the end,
    // hence the check below.
    auto it = std::lower_bound(r.begin(), r.end(), std::pair<char32_t, uint8_t>{u, 0});
    if (it == r.end() || it->first != u) return std::nullopt;
    return it->second;
}

std::optional<std::string> utf8ToCp437(std::string_view utf8, std::string* bad) {
    std::string out;
    // Each character takes at least one byte of UTF-8 and gives exactly one code, so the output
    // never outgrows this.
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t u = 0;
        const size_t len = decodeUtf8(utf8, pos, &u);
        std::optional<uint8_t> c;
        // U+0000 is refused here although the table has it, so a zero byte in the text is reported
        // as bad.
        if (len != 0 && u != 0) c = unicodeToCp437(u);
        if (!c) {
            // A character the code page lacks is reported whole, such as the three bytes of
            // U+20AC; malformed input has no known length, so only its first byte is given.
            if (bad) *bad = std::string(utf8.substr(pos, len ? len : 1));
            return std::nullopt;
        }
        out += static_cast<char>(*c);
        // A code was found, so the length is at least 1 and the loop advances.
        pos += len;
    }
    return out;
}

}  // namespace kv::headless
