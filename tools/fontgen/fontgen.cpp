// Builds the character generator (code page 437 in 8 x 16 and 8 x 8) from
// the Debian console fonts, which carry a Unicode table for every glyph.
//
//   fontgen OUT.cpp FONT16.psf.gz FONT8.psf.gz [FALLBACK.psf.gz ...]
//
// A code point missing from a font is looked up in the fallbacks of the same
// height; a glyph found nowhere is drawn as a hollow box so the gap shows.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "machine/cp437.h"

namespace {

struct Font {
    int height = 0;
    std::vector<uint8_t> glyphs;          // height bytes each
    std::map<char32_t, int> byCodePoint;  // Unicode -> glyph index
};

bool readGz(const std::string& path, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    gzclose(f);
    return true;
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

bool loadPsf(const std::string& path, Font& font) {
    std::vector<uint8_t> d;
    if (!readGz(path, d) || d.size() < 4) return false;
    size_t count, size, tableAt;
    bool unicode, utf8;
    if (d[0] == 0x36 && d[1] == 0x04) {  // PSF1
        count = (d[2] & 1) ? 512 : 256;
        size = d[3];
        font.height = d[3];
        unicode = d[2] & 2;
        utf8 = false;
        tableAt = 4 + count * size;
        font.glyphs.assign(d.begin() + 4, d.begin() + static_cast<long>(tableAt));
    } else if (le32(d, 0) == 0x864ab572) {  // PSF2
        const uint32_t header = le32(d, 8), flags = le32(d, 12);
        count = le32(d, 16);
        size = le32(d, 20);
        font.height = static_cast<int>(le32(d, 24));
        if (le32(d, 28) != 8) return false;
        unicode = flags & 1;
        utf8 = true;
        tableAt = header + count * size;
        font.glyphs.assign(d.begin() + header, d.begin() + static_cast<long>(tableAt));
    } else {
        return false;
    }
    if (!unicode) return false;
    size_t at = tableAt;
    for (size_t g = 0; g < count && at < d.size(); ++g) {
        bool inSequence = false;
        while (at < d.size()) {
            char32_t cp;
            if (utf8) {
                const uint8_t b = d[at];
                if (b == 0xFF) { ++at; break; }
                if (b == 0xFE) { inSequence = true; ++at; continue; }
                int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
                cp = extra ? (b & (0x3F >> extra)) : b;
                ++at;
                for (int i = 0; i < extra && at < d.size(); ++i) cp = cp << 6 | (d[at++] & 0x3F);
            } else {
                if (at + 1 >= d.size()) { at = d.size(); break; }
                const uint16_t v = static_cast<uint16_t>(d[at] | d[at + 1] << 8);
                at += 2;
                if (v == 0xFFFF) break;
                if (v == 0xFFFE) { inSequence = true; continue; }
                cp = v;
            }
            if (!inSequence && !font.byCodePoint.count(cp)) font.byCodePoint[cp] = static_cast<int>(g);
        }
    }
    return true;
}

bool findGlyph(char32_t cp, const std::vector<Font>& fonts, int height, std::vector<uint8_t>& out) {
    for (const Font& f : fonts) {
        if (f.height != height) continue;
        auto it = f.byCodePoint.find(cp);
        if (it == f.byCodePoint.end()) continue;
        auto begin = f.glyphs.begin() + static_cast<long>(it->second) * height;
        out.assign(begin, begin + height);
        return true;
    }
    return false;
}

// Fonts of today often have the pointer triangles only under their newer names.
char32_t alternative(char32_t cp) {
    switch (cp) {
    case 0x25BA: return 0x25B6;
    case 0x25C4: return 0x25C0;
    default: return 0;
    }
}

std::vector<uint8_t> glyphFor(char32_t cp, const std::vector<Font>& fonts, int height, int& missing) {
    std::vector<uint8_t> g;
    if (findGlyph(cp, fonts, height, g)) return g;
    if (char32_t alt = alternative(cp); alt && findGlyph(alt, fonts, height, g)) return g;
    // An 8-line glyph can be made from a 16-line one by merging row pairs.
    if (height == 8 && (findGlyph(cp, fonts, 16, g) || (alternative(cp) && findGlyph(alternative(cp), fonts, 16, g)))) {
        std::vector<uint8_t> half(8);
        for (size_t r = 0; r < 8; ++r) half[r] = g[2 * r] | g[2 * r + 1];
        return half;
    }
    ++missing;
    if (std::getenv("FONTGEN_VERBOSE")) std::fprintf(stderr, "missing U+%04X (%d)\n", static_cast<unsigned>(cp), height);
    std::vector<uint8_t> box(static_cast<size_t>(height), 0x42);
    box[1] = box[static_cast<size_t>(height) - 2] = 0x7E;
    box[0] = box[static_cast<size_t>(height) - 1] = 0;
    return box;
}

void emit(std::ofstream& out, const char* name, const std::vector<Font>& fonts, int height) {
    int missing = 0;
    out << "const uint8_t " << name << "[256][" << height << "] = {\n";
    for (int ch = 0; ch < 256; ++ch) {
        // Code 0 and 255 are blank on the PC whatever the font's table says.
        std::vector<uint8_t> g = (ch == 0 || ch == 32 || ch == 255)
                                     ? std::vector<uint8_t>(static_cast<size_t>(height), 0)
                                     : glyphFor(kv::kCp437ToUnicode[ch], fonts, height, missing);
        out << "    {";
        for (int r = 0; r < height; ++r) out << (r ? ", " : "") << static_cast<int>(g[static_cast<size_t>(r)]);
        out << "},\n";
    }
    out << "};\n\n";
    if (missing) std::fprintf(stderr, "fontgen: %d glyphs of height %d drawn as boxes\n", missing, height);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: fontgen OUT.cpp FONT16.psf.gz FONT8.psf.gz [FALLBACK.psf.gz ...]\n");
        return 2;
    }
    std::vector<Font> fonts;
    for (int i = 2; i < argc; ++i) {
        Font f;
        if (!loadPsf(argv[i], f)) {
            std::fprintf(stderr, "fontgen: cannot read %s\n", argv[i]);
            return 1;
        }
        fonts.push_back(std::move(f));
    }
    std::ofstream out(argv[1]);
    out << "// Generated by tools/fontgen from the Debian console fonts. Do not edit.\n"
           "#include \"machine/charrom.h\"\n\nnamespace kv::charrom {\nnamespace {\n\n";
    emit(out, "kFont16", fonts, 16);
    emit(out, "kFont8", fonts, 8);
    out << "}  // namespace\n\n"
           "const uint8_t* glyph8x16(uint8_t ch) { return kFont16[ch]; }\n"
           "const uint8_t* glyph8x8(uint8_t ch) { return kFont8[ch]; }\n\n"
           "}  // namespace kv::charrom\n";
    return out ? 0 : 1;
}
