/*
 * Turns a map-set description into the names and bytes of the files it defines. parse cuts each
 * line into tokens, wraps them in Args and either starts a new section or hands the command to the
 * section started last, so the order of lines matters. Sections gather their state while lines are
 * read; encode lays it out as bytes once parsing has finished, and the cut and poke edits go on
 * top. A wrong line throws DescriptionError through fail, parse adds the line number, and the
 * public functions turn that into an error text or -1.
 */
#include "kvmake/mapset_writer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace kv::mapset {

namespace {

// ---------------------------------------------------------------- errors

struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets callers use a value right after a failed check without a fallback
// branch.
[[noreturn]] void fail(const std::string& what) { throw DescriptionError(what); }

// ---------------------------------------------------------------- tokens

// One word of a line: a bare or quoted value, or key=value.
struct Token {
    std::string key;    // lower case; empty for a positional word
    std::string value;
    bool quoted = false;
};

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Returns 0 to 15, or -1 for any other character, so callers test for a negative result before
// they combine digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted string starting at line[i] == '"'; escapes \" \\ \xNN.
std::string readQuoted(std::string_view line, size_t& i) {
    std::string out;
    // Steps over the opening quote. i is the caller's own position and ends up just past the
    // closing quote, where tokenize carries on.
    ++i;
    while (i < line.size() && line[i] != '"') {
        char c = line[i++];
        if (c == '\\') {
            // A backslash as the last character leaves i at the end of the line, so the check
            // after the loop reports the text as not closed.
            if (i >= line.size()) break;
            const char e = line[i++];
            if (e == 'x') {
                // Both digits are bounds-checked before they are read. With \x41 the digits are 4
                // and 1, giving 4 * 16 + 1 = 65; \x00 is accepted too, so a value may hold zero
                // bytes.
                const int h = i < line.size() ? hexDigit(line[i]) : -1;
                const int l = i + 1 < line.size() ? hexDigit(line[i + 1]) : -1;
                if (h < 0 || l < 0) fail("\\x needs two hex digits");
                c = static_cast<char>(h * 16 + l);
                i += 2;
            } else if (e == '"' || e == '\\') {
                c = e;
            } else {
                fail(std::string("unknown escape \\") + e);
            }
        }
        out += c;
    }
    // The loop stops either on a closing quote or at the end of the line; only the second case
    // fails.
    if (i >= line.size()) fail("a quoted text is not closed");
    ++i;
    return out;
}

// Splits one line into tokens; a blank or comment line gives an empty vector. For example, tile 5
// name="Deep sea" becomes the positional words tile and 5 and one token with key name.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> out;
    size_t i = 0;
    auto space = [&](size_t k) { return std::isspace(static_cast<unsigned char>(line[k])) != 0; };
    for (;;) {
        while (i < line.size() && space(i)) ++i;
        // A "#" starts a comment only where a new token would begin; inside a word, as in a#b, it
        // is an ordinary character.
        if (i >= line.size() || line[i] == '#') break;
        Token t;
        if (line[i] == '"') {
            t.value = readQuoted(line, i);
            t.quoted = true;
        } else {
            std::string word;
            while (i < line.size() && !space(i) && line[i] != '=' && line[i] != '"') word += line[i++];
            if (i < line.size() && line[i] == '=') {
                if (word.empty()) fail("a value without a name before its \"=\"");
                t.key = lower(word);
                ++i;
                // An unquoted value runs to the next space and may itself contain "=" or quotes,
                // so name=a=b gives the value a=b. With a space straight after the "=", the value
                // is empty.
                if (i < line.size() && line[i] == '"') {
                    t.value = readQuoted(line, i);
                    t.quoted = true;
                } else {
                    while (i < line.size() && !space(i)) t.value += line[i++];
                }
            } else {
                if (i < line.size() && line[i] == '"') fail("a quote inside a word");
                t.value = word;
            }
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Reads a decimal or 0x number with an optional sign and checks it against lo..hi, both inclusive.
// Callers rely on that range when they cast the result to a narrower type.
int64_t parseNumber(const std::string& text, int64_t lo, int64_t hi, const std::string& what) {
    std::string_view s = text;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // At least one digit must follow the prefix; a bare 0x stays decimal, stops at the x and is
    // refused below.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // from_chars stops at the first character it cannot use, so comparing end with the end of the
    // text is what refuses input such as 12abc. A value too large for 64 bits arrives as an error
    // code.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) fail(what + ": \"" + text + "\" is not a number");
    if (negative) v = -v;
    if (v < lo || v > hi)
        fail(what + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
}

// The words of a command after its name, split into positional values and
// key=value options that are checked off as they are used.
class Args {
public:
    // Sorts the tokens by whether they have a key, keeping the order of the positional ones. A
    // quoted word without a key is positional even when its text contains "=".
    Args(std::string command, std::vector<Token> tokens) : command_(std::move(command)) {
        for (auto& t : tokens) {
            if (t.key.empty()) {
                positional_.push_back(std::move(t.value));
            } else {
                // Without this check the later of two equal options would silently replace the
                // first. Keys are already in lower case, so Fill= and fill= count as the same one.
                if (options_.count(t.key)) fail("\"" + t.key + "\" is given twice");
                options_[t.key] = std::move(t.value);
            }
        }
    }
    size_t count() const { return positional_.size(); }
    const std::string& at(size_t i) const {
        if (i >= positional_.size()) fail(command_ + " needs more values");
        return positional_[i];
    }
    int64_t number(size_t i, int64_t lo, int64_t hi, const std::string& what) const {
        return parseNumber(at(i), lo, hi, what);
    }
    void exactly(size_t n) const {
        if (positional_.size() != n)
            fail(command_ + " takes " + std::to_string(n) + " value" + (n == 1 ? "" : "s") + " before its options");
    }
    void atMost(size_t n) const {
        if (positional_.size() > n) fail(command_ + " has too many values");
    }
    // Takes the option out of the map as it returns it, so a second request for the same key finds
    // nothing. Whatever remains at the end is what done reports as unknown.
    std::optional<std::string> option(const std::string& key) {
        auto it = options_.find(key);
        if (it == options_.end()) return std::nullopt;
        std::string v = std::move(it->second);
        options_.erase(it);
        return v;
    }
    // An absent option gives nullopt, which lets callers keep the present value; an option that is
    // present but not a number in the range fails.
    std::optional<int64_t> optionNumber(const std::string& key, int64_t lo, int64_t hi) {
        auto v = option(key);
        if (!v) return std::nullopt;
        return parseNumber(*v, lo, hi, key);
    }
    // Must run after the command has asked for every option it knows, since anything still in the
    // map counts as a mistake. Without it a misspelt option would be ignored.
    void done() const {
        if (!options_.empty()) fail(command_ + " does not know \"" + options_.begin()->first + "=\"");
    }

private:
    std::string command_;
    std::vector<std::string> positional_;
    std::map<std::string, std::string> options_;
};

// ---------------------------------------------------------------- bytes

void putByte(std::string& out, int64_t v) { out += static_cast<char>(static_cast<uint8_t>(v)); }
// Low byte first, whatever the byte order of the machine. Negative values wrap to 16 bits: -2
// becomes 0xFFFE and is written as FE FF.
void putWord(std::string& out, int64_t v) {
    const auto w = static_cast<uint16_t>(v);
    out += static_cast<char>(w & 0xFF);
    out += static_cast<char>(w >> 8);
}
// A string field of 1 + n bytes: length byte, characters, zero padding.
std::string pstring(const std::string& s, size_t n) {
    // The text must be at most n bytes long, and n at most 255 to fit the length byte; a longer
    // text would be copied past the end of out. For "ab" with n = 4 the result is 02 61 62 00 00.
    std::string out(1 + n, '\0');
    out[0] = static_cast<char>(s.size());
    std::copy(s.begin(), s.end(), out.begin() + 1);
    return out;
}
// Enforces the length that pstring takes for granted, at the point where the text is read, so that
// the error carries the right line number. The length is counted in bytes.
std::string checkedText(const std::string& s, size_t n, const std::string& what) {
    if (s.size() > n) fail(what + " \"" + s + "\" is longer than " + std::to_string(n) + " characters");
    return s;
}

// `end`, `cut` and `poke`, which every file kind takes.
struct Edits {
    // Unset means no cut, which differs from a cut at 0 that empties the file. A second cut line
    // replaces the first.
    std::optional<size_t> cut;
    // Pairs of file offset and bytes, kept in the order of the lines, so where two pokes overlap
    // the later one wins.
    std::vector<std::pair<size_t, std::string>> pokes;

    // Returns false before it touches the arguments when the name is neither of its two, so parse
    // can report an unknown command.
    bool command(const std::string& name, Args& a) {
        if (name == "cut") {
            a.exactly(1);
            cut = static_cast<size_t>(a.number(0, 0, 1 << 30, "cut"));
        } else if (name == "poke") {
            if (a.count() < 2) fail("poke needs an offset and at least one byte");
            std::string bytes;
            // Bytes may be written signed or unsigned: -1 and 255 both give FF.
            for (size_t i = 1; i < a.count(); ++i) putByte(bytes, a.number(i, -128, 255, "byte"));
            pokes.emplace_back(static_cast<size_t>(a.number(0, 0, 1 << 30, "offset")), bytes);
        } else {
            return false;
        }
        a.done();
        return true;
    }
    void apply(std::string& bytes) const {
        // A cut can only shorten. Cuts come before all pokes, wherever their lines stand, so a
        // poke can write beyond the cut again.
        if (cut && *cut < bytes.size()) bytes.resize(*cut);
        for (const auto& [at, b] : pokes) {
            // A poke past the end grows the file and fills the gap with zeros: two bytes at offset
            // 10 of a 4-byte file give 12 bytes, with 4 to 9 zero.
            if (bytes.size() < at + b.size()) bytes.resize(at + b.size(), '\0');
            std::copy(b.begin(), b.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
};

// ---------------------------------------------------------------- sections

class Section {
public:
    explicit Section(std::string name) : name_(std::move(name)) {}
    // Sections are owned and destroyed through unique_ptr<Section>, which needs a virtual
    // destructor.
    virtual ~Section() = default;
    const std::string& name() const { return name_; }
    virtual std::string kind() const = 0;
    virtual std::string fileName() const = 0;
    // Handles one command of the section; false when it does not know it.
    virtual bool command(const std::string& name, Args& a) = 0;
    // Gives the file as its kind lays it out, without the cut and poke edits, which bytes() adds.
    virtual std::string encode() const = 0;
    std::string bytes() const {
        std::string b = encode();
        edits.apply(b);
        return b;
    }
    // Public because parse offers it each command that the section itself has turned down.
    Edits edits;

private:
    std::string name_;
};

// One key entry. In the file it takes 20 bytes: a 16-byte name field and the four numbers in the
// order declared here.
struct Tile {
    std::string name;
    uint8_t fill = 0, symbol = 0, fillColour = 0, fgColour = 0;
};
using Key = std::array<Tile, 101>;

// Changes one of the 101 tiles, numbered from 0, and only in the options given, so a map can
// adjust single values of a key it took with keyfrom. It calls done itself, and callers need not.
void tileCommand(Key& key, Args& a) {
    a.exactly(1);
    Tile& t = key[static_cast<size_t>(a.number(0, 0, 100, "tile number"))];
    if (auto v = a.option("name")) t.name = checkedText(*v, 15, "tile name");
    if (auto v = a.optionNumber("fill", 0, 255)) t.fill = static_cast<uint8_t>(*v);
    if (auto v = a.optionNumber("symbol", 0, 255)) t.symbol = static_cast<uint8_t>(*v);
    if (auto v = a.optionNumber("fillcolour", 0, 255)) t.fillColour = static_cast<uint8_t>(*v);
    if (auto v = a.optionNumber("fgcolour", 0, 255)) t.fgColour = static_cast<uint8_t>(*v);
    a.done();
}

// The result is the same size for any key, 101 * 20 = 2020 bytes, so the fields that follow it in
// a map start at a fixed offset.
std::string encodeKey(const Key& key) {
    std::string out;
    for (const Tile& t : key) {
        out += pstring(t.name, 15);
        putByte(out, t.fill);
        putByte(out, t.symbol);
        putByte(out, t.fillColour);
        putByte(out, t.fgColour);
    }
    return out;
}

// A key file is the tile table, optionally followed by one or two library names. It is also the
// source from which a later map's keyfrom copies.
class KeySection : public Section {
public:
    using Section::Section;
    std::string kind() const override { return "key"; }
    std::string fileName() const override { return name() + ".kok"; }
    bool command(const std::string& c, Args& a) override {
        if (c == "tile") {
            tileCommand(key, a);
        } else if (c == "fglib") {
            a.exactly(1);
            fgLib = checkedText(a.at(0), 255, "library name");
            a.done();
        } else if (c == "filllib") {
            a.exactly(1);
            fillLib = checkedText(a.at(0), 255, "library name");
            a.done();
        } else {
            return false;
        }
        return true;
    }
    std::string encode() const override {
        std::string out = encodeKey(key);
        // The names are told apart only by position. If just the fill library is given, an empty
        // 256-byte field is written first to hold the place of the other one, making 2020 + 512 =
        // 2532 bytes.
        if (fgLib || fillLib) out += pstring(fgLib.value_or(""), 255);
        if (fillLib) out += pstring(*fillLib, 255);
        return out;
    }
    Key key;
    // Unset keeps the field out of the file, which is not the same as a name set to an empty text.
    std::optional<std::string> fgLib, fillLib;
};

// The field names that the end command accepts and mapFieldNames hands out, in file order. Each
// must match a name added in pieces(), or fieldEnd finds no position for it; keep the two lists in
// step.
const std::vector<std::string> kMapFields = {
    "width", "height", "gridkind", "northlink", "southlink", "eastlink", "westlink", "editor", "lefttile",
    "righttile", "key", "tiles", "foregrounds", "linkrefs", "linkcount", "linknames", "noterefs", "notecount",
    "notes", "roads", "rivers", "borders", "modifiers",
    // the optional tail
    "outlink", "labelx", "labely", "northdir", "keyfile", "filllib", "fglib", "title", "caption", "roadwidth",
    "riverwidth", "bignotecount", "defaulttile"};

using Sections = std::vector<std::unique_ptr<Section>>;

// Holds one map: a header, a key, layers with one value for each location, link and note tables
// and a tail of settings. pieces() is the one place that fixes the file order; the file's length,
// fieldEnd and the end command all derive from it.
class MapSection : public Section {
public:
    MapSection(std::string name, uint16_t w, uint16_t h, const Sections& all)
        : Section(std::move(name)), width(w), height(h), all_(all) {
        // The product is computed as size_t, and parse has limited it to a million, so the layers
        // below stay at ten bytes a location in the file.
        const size_t n = static_cast<size_t>(w) * h;
        for (auto* l : {&tile, &fg, &mod, &road, &river, &border}) l->assign(n, 0);
        linkRef.assign(n, 0);
        noteRef.assign(n, 0);
        // The title a map made by hand would carry: its own base name.
        const size_t slash = this->name().find_last_of('/');
        // this->name() is needed, since the parameter called name has been moved from. For
        // "sets/isle" the title becomes "isle"; the limit of 30 matches the title field, which
        // pstring does not check.
        title = this->name().substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 30);
    }
    std::string kind() const override { return "map"; }
    std::string fileName() const override { return name() + ".kom"; }

    // Branches that hand over to tileCommand or cells return at once, because those call done
    // themselves; the others fall through to the done at the end. An unknown name returns false
    // with the arguments unused, ready for the common edits.
    bool command(const std::string& c, Args& a) override {
        if (c == "grid") {
            a.exactly(1);
            grid = static_cast<uint8_t>(a.number(0, 0, 255, "grid kind"));
        } else if (c == "link") {
            a.exactly(0);
            static const char* dirs[5] = {"north", "south", "east", "west", "out"};
            // Only the directions named on the line change, so several link lines add up. Index 4,
            // out, is stored with the rest here but written in the tail of the file.
            for (int d = 0; d < 5; ++d)
                if (auto v = a.option(dirs[d])) edges[d] = checkedText(*v, 8, "link name");
        } else if (c == "linkname") {
            if (a.count() == 0) fail("linkname needs at least one name");
            // Names are appended in order and without a check for duplicates. This fixes their
            // numbers ahead of any cell that refers to them.
            for (size_t i = 0; i < a.count(); ++i) links.push_back(checkedText(a.at(i), 8, "link name"));
        } else if (c == "note") {
            a.exactly(1);
            notes.push_back(checkedText(a.at(0), 60, "note"));
        } else if (c == "editor") {
            a.exactly(1);
            editor = static_cast<uint8_t>(a.number(0, 0, 255, "editor byte"));
        } else if (c == "buttons") {
            a.exactly(2);
            left = static_cast<uint8_t>(a.number(0, 0, 255, "left tile"));
            right = static_cast<uint8_t>(a.number(1, 0, 255, "right tile"));
        } else if (c == "tile") {
            tileCommand(key, a);
            return true;
        } else if (c == "keyfrom") {
            a.exactly(1);
            const Section* s = findKey(a.at(0));
            if (!s) fail("no key \"" + a.at(0) + "\" has been described before this line");
            // The cast is sound because findKey returns only sections of kind "key". The tiles are
            // copied, so tile lines after this one change the map alone, while those before it are
            // overwritten.
            key = static_cast<const KeySection*>(s)->key;
        } else if (c == "cell") {
            a.exactly(2);
            // Columns and rows count from 1, and the limits are the true size of the map, not the
            // one a size line puts in the header.
            const int64_t x = a.number(0, 1, width, "column"), y = a.number(1, 1, height, "row");
            cells(a, x, y, x, y);
            return true;
        } else if (c == "area") {
            a.exactly(4);
            const int64_t x1 = a.number(0, 1, width, "column"), y1 = a.number(1, 1, height, "row");
            // The second corner may not lie left of or above the first, so the loops in cells
            // cover at least one location.
            const int64_t x2 = a.number(2, x1, width, "column"), y2 = a.number(3, y1, height, "row");
            cells(a, x1, y1, x2, y2);
            return true;
        } else if (c == "labels") {
            a.exactly(2);
            labelX = static_cast<int16_t>(a.number(0, -32768, 32767, "label offset"));
            labelY = static_cast<int16_t>(a.number(1, -32768, 32767, "label offset"));
        } else if (c == "north") {
            a.exactly(1);
            northDir = static_cast<uint8_t>(a.number(0, 0, 255, "north direction"));
        } else if (c == "keyfile" || c == "filllib" || c == "fglib") {
            a.exactly(1);
            (c == "keyfile" ? keyFile : c == "filllib" ? fillLib : fgLib) = checkedText(a.at(0), 255, "file name");
        } else if (c == "title" || c == "caption") {
            a.exactly(1);
            (c == "title" ? title : caption) = checkedText(a.at(0), 30, c);
        } else if (c == "widths") {
            a.exactly(2);
            roadWidth = static_cast<uint8_t>(a.number(0, 0, 255, "road width"));
            riverWidth = static_cast<uint8_t>(a.number(1, 0, 255, "river width"));
        } else if (c == "bignotecount") {
            a.exactly(1);
            bigNotes = static_cast<int16_t>(a.number(0, -32768, 32767, "big note count"));
        } else if (c == "defaulttile") {
            a.exactly(1);
            defaultTile = static_cast<uint8_t>(a.number(0, 0, 255, "default tile"));
        } else if (c == "count") {
            a.exactly(0);
            // Replaces only the count written in the file; the table of names or notes keeps its
            // real length.
            if (auto v = a.optionNumber("links", 0, 255)) rawLinks = *v;
            if (auto v = a.optionNumber("notes", -32768, 32767)) rawNotes = *v;
        } else if (c == "size") {
            a.exactly(2);
            // Replaces only the width and height in the header. The layers keep the size from the
            // map line, so the two can differ on purpose.
            rawWidth = static_cast<uint16_t>(a.number(0, 0, 65535, "width"));
            rawHeight = static_cast<uint16_t>(a.number(1, 0, 65535, "height"));
        } else if (c == "end") {
            if (a.count() < 1 || a.count() > 2) fail("end takes a field name and an optional +bytes");
            const std::string f = lower(a.at(0));
            // Checked here so that a wrong name is reported with its line; encode relies on the
            // stored field being one that fieldEnd knows.
            if (std::find(kMapFields.begin(), kMapFields.end(), f) == kMapFields.end())
                fail("end: no field \"" + a.at(0) + "\"");
            endField = f;
            // The extra bytes may be written as +3, since parseNumber takes a leading plus. Each
            // end line sets both values afresh, so an earlier amount does not linger.
            endExtra = a.count() == 2 ? static_cast<size_t>(a.number(1, 0, 1 << 20, "end bytes")) : 0;
        } else {
            return false;
        }
        a.done();
        return true;
    }

    // The file in its pieces, one per field, before any edits.
    std::vector<std::pair<std::string, std::string>> pieces() const {
        // Built anew on each call from the present state. A map with n locations, L link names and
        // T notes adds up to 2916 + 10n + 8L + 60T bytes, of which the tail from outlink onwards
        // is 849.
        std::vector<std::pair<std::string, std::string>> p;
        auto add = [&](const char* f, std::string b) { p.emplace_back(f, std::move(b)); };
        auto word = [](int64_t v) {
            std::string s;
            putWord(s, v);
            return s;
        };
        auto byte = [](int64_t v) {
            std::string s;
            putByte(s, v);
            return s;
        };
        auto bytes = [](const std::vector<uint8_t>& l) { return std::string(l.begin(), l.end()); };
        auto words = [&](const std::vector<uint16_t>& l) {
            std::string s;
            for (uint16_t v : l) putWord(s, v);
            return s;
        };
        add("width", word(rawWidth.value_or(width)));
        add("height", word(rawHeight.value_or(height)));
        add("gridkind", byte(grid));
        static const char* edgeFields[4] = {"northlink", "southlink", "eastlink", "westlink"};
        for (int d = 0; d < 4; ++d) add(edgeFields[d], pstring(edges[d], 8));
        add("editor", byte(editor));
        add("lefttile", byte(left));
        add("righttile", byte(right));
        add("key", encodeKey(key));
        add("tiles", bytes(tile));
        add("foregrounds", bytes(fg));
        add("linkrefs", words(linkRef));
        // Without a count line the number of names is used; the value given there wins even when
        // it is 0, because the optional tells unset from zero.
        add("linkcount", byte(rawLinks.value_or(static_cast<int64_t>(links.size()))));
        add("linknames", block(links, 8));
        add("noterefs", words(noteRef));
        add("notecount", word(rawNotes.value_or(static_cast<int64_t>(notes.size()))));
        add("notes", block(notes, 60));
        add("roads", bytes(road));
        add("rivers", bytes(river));
        add("borders", bytes(border));
        add("modifiers", bytes(mod));
        add("outlink", pstring(edges[4], 8));
        add("labelx", word(labelX));
        add("labely", word(labelY));
        add("northdir", byte(northDir));
        add("keyfile", pstring(keyFile, 255));
        add("filllib", pstring(fillLib, 255));
        add("fglib", pstring(fgLib, 255));
        add("title", pstring(title, 30));
        add("caption", pstring(caption, 30));
        add("roadwidth", byte(roadWidth));
        add("riverwidth", byte(riverWidth));
        add("bignotecount", word(bigNotes));
        add("defaulttile", byte(defaultTile));
        return p;
    }

    // Gives the offset just after the field by adding up the sizes of the pieces. For gridkind
    // that is 2 + 2 + 1 = 5. It leaves end, cut and poke out of account, and an unknown field
    // gives -1.
    int64_t fieldEnd(std::string_view field) const {
        int64_t at = 0;
        for (const auto& [f, b] : pieces()) {
            at += static_cast<int64_t>(b.size());
            if (f == field) return at;
        }
        return -1;
    }

    std::string encode() const override {
        std::string out;
        for (const auto& piece : pieces()) out += piece.second;
        // The position is worked out here and not at the end line, so notes or links added after
        // that line still count. The minimum keeps extra bytes from making the file longer than it
        // would be in full.
        if (!endField.empty()) out.resize(std::min(out.size(), static_cast<size_t>(fieldEnd(endField)) + endExtra));
        return out;
    }

    // The true size of the grid, which bounds the coordinates and gives the row length for the
    // layers.
    uint16_t width, height;

private:
    // Searches only the sections completed before this map, because parse adds a section to the
    // list after its constructor has run. Names must match exactly, including case.
    const Section* findKey(const std::string& n) const {
        for (const auto& s : all_)
            if (s->kind() == "key" && s->name() == n) return s.get();
        return nullptr;
    }

    // The first 8 x L (or 60 x T) bytes of the entries laid out one after
    // the other with their length bytes: the way the editor stores them.
    static std::string block(const std::vector<std::string>& entries, size_t n) {
        std::string layout;
        for (const auto& e : entries) layout += pstring(e, n);
        // Each entry takes n + 1 bytes, but only n for each are kept, so the end of the last
        // entries is cut off. Two link names lay out as 18 bytes, of which 16 stay: the second
        // loses its final two.
        layout.resize(entries.size() * n);
        return layout;
    }

    // Finds the number of a link name, adding the name if it is new. Numbers start at 1, and a
    // name listed twice resolves to its first place.
    uint16_t linkNumber(const std::string& name) {
        for (size_t i = 0; i < links.size(); ++i)
            if (links[i] == name) return static_cast<uint16_t>(i + 1);
        links.push_back(checkedText(name, 8, "link name"));
        if (links.size() > 255) fail("more than 255 link names");
        return static_cast<uint16_t>(links.size());
    }

    // Shared by cell and area; a cell is an area of one location. All options are read and checked
    // before the first location is written.
    void cells(Args& a, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        struct ByteLayer {
            const char* key;
            std::vector<uint8_t>* layer;
        };
        const ByteLayer layers[] = {{"tile", &tile}, {"fg", &fg},         {"mod", &mod},
                                    {"road", &road}, {"river", &river}, {"border", &border}};
        // Holds just the layers named on the line, so a location keeps its earlier value in all
        // the others.
        std::vector<std::pair<std::vector<uint8_t>*, uint8_t>> set;
        for (const auto& l : layers)
            if (auto v = a.optionNumber(l.key, 0, 255)) set.emplace_back(l.layer, static_cast<uint8_t>(*v));
        std::optional<uint16_t> link, note;
        if (auto v = a.option("link")) link = linkNumber(*v);
        // Read after link=, so a raw number wins when both are given, though the name has still
        // been added to the table.
        if (auto v = a.optionNumber("linkref", 0, 65535)) link = static_cast<uint16_t>(*v);
        if (auto v = a.option("note")) {
            // The note is stored once, before the loops, so every location of an area refers to
            // the same one. Equal texts on separate lines are not merged, unlike link names.
            notes.push_back(checkedText(*v, 60, "note"));
            note = static_cast<uint16_t>(notes.size());
        }
        if (auto v = a.optionNumber("noteref", 0, 65535)) note = static_cast<uint16_t>(*v);
        // Big notes share the 16-bit reference with ordinary ones and are stored from 32000 up:
        // bignote=5 gives 32005. The upper limit of 33535 keeps the sum within 65535. As the last
        // of the three options, it wins.
        if (auto v = a.optionNumber("bignote", 0, 65535 - 32000)) note = static_cast<uint16_t>(32000 + *v);
        a.done();
        for (int64_t y = y1; y <= y2; ++y)
            for (int64_t x = x1; x <= x2; ++x) {
                // Layers are stored row by row. In a map 10 wide, column 3 of row 2 has the index
                // (2 - 1) * 10 + 2 = 12.
                const size_t i = static_cast<size_t>((y - 1) * width + (x - 1));
                for (auto& [layer, v] : set) (*layer)[i] = v;
                if (link) linkRef[i] = *link;
                if (note) noteRef[i] = *note;
            }
    }

    // Refers to the list inside parse and is used only by findKey, while commands are being
    // handled. It must not be read after parse has returned.
    const Sections& all_;

public:
    // Unset means that the header carries the true size.
    std::optional<uint16_t> rawWidth, rawHeight;
    uint8_t grid = 1;
    std::array<std::string, 5> edges;  // north, south, east, west, out
    uint8_t editor = 0, left = 1, right = 2;
    Key key;
    std::vector<uint8_t> tile, fg, mod, road, river, border;
    std::vector<uint16_t> linkRef, noteRef;
    std::vector<std::string> links, notes;
    std::optional<int64_t> rawLinks, rawNotes;
    int16_t labelX = 0, labelY = 0;
    uint8_t northDir = 1;
    std::string keyFile = "DEFAULT", fillLib = "DEFAULT", fgLib = "DEFAULT";
    std::string title, caption;
    uint8_t roadWidth = 1, riverWidth = 1;
    int16_t bigNotes = 0;
    uint8_t defaultTile = 0;
    // Empty when no end line was given, in which case the file is written in full.
    std::string endField;
    size_t endExtra = 0;
};

// Keeps the 37 patterns, numbered 12 to 48, as the finished file image: 37 * 8 = 296 bytes.
// Patterns that are not described stay zero.
class FillsSection : public Section {
public:
    using Section::Section;
    std::string kind() const override { return "fills"; }
    std::string fileName() const override { return name() + ".kob"; }
    bool command(const std::string& c, Args& a) override {
        if (c != "pattern") return false;
        a.exactly(9);
        const auto n = static_cast<size_t>(a.number(0, 12, 48, "fill number"));
        for (size_t r = 0; r < 8; ++r)
            bytes_[(n - 12) * 8 + r] = static_cast<char>(parseNumber("0x" + a.at(r + 1), 0, 255, "pattern row"));
        a.done();
        return true;
    }
    std::string encode() const override { return bytes_; }

private:
    std::string bytes_ = std::string(296, '\0');
};

// Holds 81 symbols of 30 slots with 5 bytes each, 12150 in all, written directly into the file
// image. The drawing commands depend on the symbol line before them, which selects where they go.
class SymbolsSection : public Section {
public:
    using Section::Section;
    std::string kind() const override { return "symbols"; }
    std::string fileName() const override { return name() + ".kof"; }
    bool command(const std::string& c, Args& a) override {
        if (c == "symbol") {
            a.exactly(1);
            symbol_ = static_cast<int>(a.number(0, 1, 81, "symbol number"));
            // Choosing a symbol starts again at its first slot. Naming the same symbol twice
            // therefore overwrites its earlier shapes from the start instead of adding to them.
            slot_ = 0;
            a.done();
            return true;
        }
        int kind = 0;
        size_t values = 4;
        if (c == "line") kind = 1;
        // Circle and flood take three values, so the fifth byte of their slot is not written.
        if (c == "circle") kind = 2, values = 3;
        if (c == "rect") kind = 3;
        if (c == "flood") kind = 4, values = 3;
        // Returns before the arguments are looked at, since cut and poke also arrive here and
        // still have to be tried.
        if (!kind) return false;
        if (!symbol_) fail(c + " before any \"symbol\" line");
        if (slot_ >= 30) fail("symbol " + std::to_string(symbol_) + " has only 30 slots");
        a.exactly(values);
        const int64_t colour = a.optionNumber("colour", 0, 15).value_or(15);
        a.done();
        // Symbol 2 with three slots already filled gives (30 + 3) * 5 = 165 as the start of its
        // next slot.
        const size_t at = (static_cast<size_t>(symbol_ - 1) * 30 + static_cast<size_t>(slot_)) * 5;
        // The shape goes into the upper four bits and the colour into the lower four: a rect in
        // colour 4 gives 0x34. Colour is limited to 15 so that it cannot spill into the shape.
        bytes_[at] = static_cast<char>(kind << 4 | colour);
        for (size_t i = 0; i < values; ++i) bytes_[at + 1 + i] = static_cast<char>(a.number(i, 0, 255, "coordinate"));
        ++slot_;
        return true;
    }
    std::string encode() const override { return bytes_; }

private:
    std::string bytes_ = std::string(12150, '\0');
    // Symbol numbers start at 1, so 0 stands for none chosen yet.
    int symbol_ = 0, slot_ = 0;
};

// Collects numbered records of six text lines and writes them as fixed blocks of 6 * 61 = 366
// bytes. Numbers that were skipped come out as zero blocks.
class BigNotesSection : public Section {
public:
    using Section::Section;
    std::string kind() const override { return "bignotes"; }
    std::string fileName() const override { return name() + ".kon"; }
    bool command(const std::string& c, Args& a) override {
        if (c == "record") {
            if (a.count() < 1 || a.count() > 7) fail("record takes a number and up to six lines");
            const auto k = static_cast<size_t>(a.number(0, 1, 33535, "record number"));
            std::array<std::string, 6> lines;
            for (size_t i = 1; i < a.count(); ++i) lines[i - 1] = checkedText(a.at(i), 60, "big note line");
            // A record given again is replaced as a whole; lines left out become empty and are not
            // taken from the earlier one.
            records_[k] = lines;
            count_ = std::max(count_, k);
        } else if (c == "records") {
            a.exactly(1);
            // Sets the count outright, up or down, but a later record line with a higher number
            // raises it again. After record 3, records 2 gives a file of 732 bytes and records 5
            // one of 1830.
            count_ = static_cast<size_t>(a.number(0, 0, 33535, "record count"));
        } else {
            return false;
        }
        a.done();
        return true;
    }
    std::string encode() const override {
        std::string out(count_ * 366, '\0');
        for (const auto& [k, lines] : records_) {
            // Records above a lowered count stay in the map but have no room in out; copying them
            // would write past its end.
            if (k > count_) continue;
            for (size_t l = 0; l < 6; ++l) {
                const std::string s = pstring(lines[l], 60);
                std::copy(s.begin(), s.end(), out.begin() + static_cast<std::ptrdiff_t>((k - 1) * 366 + l * 61));
            }
        }
        return out;
    }

private:
    std::map<size_t, std::array<std::string, 6>> records_;
    size_t count_ = 0;
};

// Four 16-colour images in the graphics library's image layout: width - 1,
// height - 1, rows of four bit planes (intensity first), a spare word.
class SplashSection : public Section {
public:
    // The exact encoded size of each image, by which a width and height given on a block line are
    // judged.
    static constexpr size_t kBlockBytes[4] = {15054, 4142, 6870, 3834};
    // Width and height for each image, chosen to match the sizes above: 176 x 171 needs 22 bytes a
    // plane row, so 6 + 4 * 22 * 171 = 15054.
    static constexpr int kDefault[4][2] = {{176, 171}, {176, 47}, {416, 33}, {264, 29}};

    // Gives all four images their default size and colour 0, so a block that is never described is
    // still written in full.
    explicit SplashSection(std::string file) : Section(std::move(file)) {
        for (int b = 0; b < 4; ++b) resize(b, kDefault[b][0], kDefault[b][1]);
    }
    std::string kind() const override { return "splash"; }
    std::string fileName() const override { return name(); }
    bool command(const std::string& c, Args& a) override {
        if (c == "block") {
            if (a.count() != 1 && a.count() != 3) fail("block takes a number, or a number, a width and a height");
            // Numbered from 1 in the description and from 0 here. The choice holds for the box and
            // row lines that follow, until the next block line.
            block_ = static_cast<int>(a.number(0, 1, 4, "block")) - 1;
            if (a.count() == 3) {
                const int w = static_cast<int>(a.number(1, 1, 2000, "width"));
                const int h = static_cast<int>(a.number(2, 1, 2000, "height"));
                // Different sizes can pass, because widths are rounded up to whole bytes: 170 x
                // 171 also needs 22 bytes a plane row and fits the first block.
                if (imageBytes(w, h) != kBlockBytes[block_])
                    fail("a " + std::to_string(w) + " x " + std::to_string(h) + " image is not " +
                         std::to_string(kBlockBytes[block_]) + " bytes");
                // Clears the image, so a block line with a size must come before its box and row
                // lines.
                resize(block_, w, h);
            }
        } else if (c == "box") {
            a.exactly(5);
            Image& im = need();
            const int64_t colour = a.number(4, 0, 15, "colour");
            const int64_t x1 = a.number(0, 0, im.w - 1, "x"), y1 = a.number(1, 0, im.h - 1, "y");
            // Both corners belong to the box, and the second may not come before the first.
            const int64_t x2 = a.number(2, x1, im.w - 1, "x"), y2 = a.number(3, y1, im.h - 1, "y");
            for (int64_t y = y1; y <= y2; ++y)
                for (int64_t x = x1; x <= x2; ++x) im.px[static_cast<size_t>(y * im.w + x)] = static_cast<uint8_t>(colour);
        } else if (c == "row") {
            a.exactly(3);
            Image& im = need();
            const int64_t y = a.number(0, 0, im.h - 1, "y");
            int64_t x = a.number(1, 0, im.w - 1, "x");
            for (char ch : a.at(2)) {
                // Checked for every character before the pixel is written, dots included; without
                // it the text would run on into the next row of the image.
                if (x >= im.w) fail("row runs past the image's right edge");
                // A dot leaves the pixel as it was, so a row can be drawn over an earlier box.
                if (ch != '.') {
                    const int d = hexDigit(ch);
                    if (d < 0) fail("row pixels are hex digits or \".\"");
                    im.px[static_cast<size_t>(y * im.w + x)] = static_cast<uint8_t>(d);
                }
                ++x;
            }
        } else {
            return false;
        }
        a.done();
        return true;
    }
    // Writes the images one after the other, each row as four planes with the highest colour bit
    // first. Colour 9 is 1001 in binary, so such a pixel sets its bit in the first and the last
    // plane.
    std::string encode() const override {
        std::string out;
        for (const Image& im : images_) {
            const int planeBytes = (im.w + 7) / 8;
            putWord(out, im.w - 1);
            putWord(out, im.h - 1);
            for (int y = 0; y < im.h; ++y)
                for (int plane = 3; plane >= 0; --plane)
                    for (int bx = 0; bx < planeBytes; ++bx) {
                        uint8_t v = 0;
                        for (int bit = 0; bit < 8; ++bit) {
                            const int x = bx * 8 + bit;
                            // The last byte of a plane row may reach past the image; those bits
                            // stay 0. Within a byte the leftmost pixel is the highest bit, so x =
                            // 10 falls in byte 1 with the mask 0x20.
                            if (x < im.w && (im.px[static_cast<size_t>(y * im.w + x)] >> plane & 1))
                                v = static_cast<uint8_t>(v | 0x80 >> bit);
                        }
                        putByte(out, v);
                    }
            putWord(out, 0);
        }
        return out;
    }

private:
    // Pixels are held one colour a byte, row by row, and are packed into planes only in encode.
    struct Image {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
    };
    // Must agree with what encode writes: two words before the rows and one after them make the 6,
    // and each row has four planes of whole bytes.
    static size_t imageBytes(int w, int h) { return 6 + 4 * static_cast<size_t>((w + 7) / 8) * static_cast<size_t>(h); }
    void resize(int b, int w, int h) {
        images_[b].w = w;
        images_[b].h = h;
        images_[b].px.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    }
    // Gives the image that the last block line chose; drawing before any such line fails instead
    // of indexing with -1.
    Image& need() {
        if (block_ < 0) fail("choose a block first");
        return images_[block_];
    }
    std::array<Image, 4> images_;
    int block_ = -1;
};

// ---------------------------------------------------------------- parsing

std::string checkedFileName(const std::string& n) {
    // Slashes inside the name are allowed, so files can go into subdirectories. Two dots in a row
    // are refused anywhere, which also rules out a name like a..b.
    if (n.empty() || n.front() == '/' || n.find("..") != std::string::npos || n.find('\\') != std::string::npos)
        fail("\"" + n + "\" is not a plain relative file name");
    return n;
}

// Reads the whole text and returns the sections in the order described. The words that open a
// section are tried first, so inside a map a key line starts a new key file.
Sections parse(std::string_view text) {
    Sections sections;
    size_t lineNo = 0;
    size_t at = 0;
    // The <= lets the text after the last newline be handled as a line, even when it is empty; at
    // then becomes size + 1 and ends the loop.
    while (at <= text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(at, nl - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = nl + 1;
        ++lineNo;
        try {
            std::vector<Token> tokens = tokenize(line);
            if (tokens.empty()) continue;
            // Refuses lines such as name=x or "map", where the first word has a key or is quoted.
            if (!tokens[0].key.empty() || tokens[0].quoted) fail("a line starts with a command word");
            const std::string cmd = lower(tokens[0].value);
            Args a(cmd, std::vector<Token>(tokens.begin() + 1, tokens.end()));
            std::unique_ptr<Section> made;
            if (cmd == "map") {
                a.exactly(3);
                const auto w = static_cast<uint16_t>(a.number(1, 1, 65535, "width"));
                const auto h = static_cast<uint16_t>(a.number(2, 1, 65535, "height"));
                // Worked out in 32 bits, which is enough: 65535 * 65535 = 4294836225 still fits.
                if (static_cast<uint32_t>(w) * h > 1000000u) fail("more than a million locations");
                made = std::make_unique<MapSection>(checkedFileName(a.at(0)), w, h, sections);
            } else if (cmd == "key" || cmd == "fills" || cmd == "symbols" || cmd == "bignotes") {
                a.exactly(1);
                const std::string n = checkedFileName(a.at(0));
                if (cmd == "key") made = std::make_unique<KeySection>(n);
                if (cmd == "fills") made = std::make_unique<FillsSection>(n);
                if (cmd == "symbols") made = std::make_unique<SymbolsSection>(n);
                if (cmd == "bignotes") made = std::make_unique<BigNotesSection>(n);
            } else if (cmd == "splash") {
                a.atMost(1);
                made = std::make_unique<SplashSection>(checkedFileName(a.count() ? a.at(0) : "kormap.scr"));
            }
            if (made) {
                a.done();
                // Compares complete file names, so a map and a key may share a base name, as their
                // endings differ. It also means that one description never yields the same name
                // twice.
                for (const auto& s : sections)
                    if (s->fileName() == made->fileName()) fail("\"" + made->fileName() + "\" is described twice");
                // The list holds pointers, so growing it does not move the sections themselves.
                // From here on, commands go to this one until another is added.
                sections.push_back(std::move(made));
                continue;
            }
            if (sections.empty()) fail("\"" + cmd + "\" before any map, key, fills, symbols, bignotes or splash line");
            Section& s = *sections.back();
            // The section comes first, and the common edits are tried only if it returned false;
            // both therefore have to leave the arguments alone when they do not know a name.
            if (!s.command(cmd, a) && !s.edits.command(cmd, a))
                fail("a " + s.kind() + " has no command \"" + cmd + "\"");
        } catch (const DescriptionError& e) {
            // Wraps the message with the line number, counted from 1 and including blank and
            // comment lines.
            throw DescriptionError("line " + std::to_string(lineNo) + ": " + e.what());
        }
    }
    return sections;
}

}  // namespace

// The pointer leads into this result's own file list, so it holds only as long as the result lives
// and the list is unchanged; nullptr means no such file.
const std::string* BuildResult::find(std::string_view name) const {
    for (const auto& f : files)
        if (f.name == name) return &f.bytes;
    return nullptr;
}

// Gives either all files of the description or an error text, never a part of them.
BuildResult buildMapSet(std::string_view description) {
    BuildResult r;
    try {
        // The sections returned by parse live until the loop ends, so encoding can use them here.
        for (const auto& s : parse(description)) r.files.push_back({s->fileName(), s->bytes()});
    } catch (const DescriptionError& e) {
        r.files.clear();
        r.error = e.what();
    }
    return r;
}

// Parses the description again and reports where a field of the named map ends. A bad description,
// an unknown map and an unknown field all give -1, so callers cannot tell these apart.
int64_t mapFieldEnd(std::string_view description, std::string_view mapName, std::string_view field) {
    try {
        // mapName is the name from the map line without the .kom ending. The kind is compared
        // first, which makes the cast to MapSection valid.
        for (const auto& s : parse(description))
            if (s->kind() == "map" && s->name() == mapName) return static_cast<const MapSection&>(*s).fieldEnd(field);
    } catch (const DescriptionError&) {
    }
    return -1;
}

// Returns a reference to the one constant list, in file order, so each name can be passed to
// mapFieldEnd.
const std::vector<std::string>& mapFieldNames() { return kMapFields; }

}  // namespace kv::mapset
