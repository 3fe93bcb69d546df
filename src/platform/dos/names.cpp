/*
 * Turns host file names into DOS names of up to eight characters and a three-character extension,
 * and checks and matches DOS names and wildcard patterns. Matching brings pattern and name to the
 * same 11-character form, so they compare position by position. Aliases are made for a whole
 * folder at once, since each must differ from every other name given out there. Nothing is kept
 * between calls.
 */
#include "dos/names.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kv::dos {

namespace {

constexpr size_t kNameLen = 8, kExtLen = 3;

// Only ASCII letters change, whatever the locale; other bytes pass through.
char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Name and extension of a pattern or DOS name, each padded to its field
// width with blanks, "*" spread over the rest of its field as "?".
std::string field(std::string_view part, size_t width) {
    std::string out(width, ' ');
    for (size_t i = 0; i < width && i < part.size(); ++i) {
        if (part[i] == '*') {
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(i), out.end(), '?');
            break;
        }
        out[i] = upperChar(part[i]);
    }
    return out;
}

std::string template11(std::string_view name) {
    // Split at the first dot, these two would lose their dots and leave a blank name, so they go
    // whole into the name field.
    if (name == "." || name == "..") return field(name, kNameLen) + field("", kExtLen);
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return field(name, kNameLen) + field("", kExtLen);
    return field(name.substr(0, dot), kNameLen) + field(name.substr(dot + 1), kExtLen);
}

std::string nameCharsOnly(std::string_view s) {
    std::string out;
    for (char c : s)
        if (isNameChar(c)) out += upperChar(c);
    return out;
}

}  // namespace

std::string toUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upperChar(c);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first, because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return upperChar(x) == upperChar(y);
           });
}

bool isNameChar(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool isShortName(std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > kNameLen || ext.size() > kExtLen) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;  // "name." is another host file than "name"
    // A second dot fails here, as a dot is no name character: "a.b.c" has the extension "b.c",
    // short enough but refused.
    return std::all_of(base.begin(), base.end(), isNameChar) && std::all_of(ext.begin(), ext.end(), isNameChar);
}

// Long parts are cut, not refused: "longfilename.html" becomes "LONGFILE.HTM", and "name." becomes
// "NAME". Characters are checked before the cut, so a bad one refuses the name even where it would
// have been cut off. An empty result means refused.
std::string normalizeName(std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || ext.find('.') != std::string_view::npos) return {};
    if (!std::all_of(base.begin(), base.end(), isNameChar) || !std::all_of(ext.begin(), ext.end(), isNameChar))
        return {};
    std::string out = toUpper(base.substr(0, kNameLen));
    if (!ext.empty()) out += "." + toUpper(ext.substr(0, kExtLen));
    return out;
}

std::vector<std::string> shortNames(const std::vector<std::string>& hostNames) {
    std::vector<size_t> order(hostNames.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Names are handed out in byte order, so distinct host names get the same aliases however the
    // caller ordered them; results still go back in the caller's order.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });

    std::vector<std::string> out(hostNames.size());
    std::unordered_set<std::string> taken;
    // Names DOS can show as they are come first, so that no alias takes one.
    for (size_t i : order) {
        if (!isShortName(hostNames[i])) continue;
        std::string dos = toUpper(hostNames[i]);
        // When names differ only in case, the first in byte order wins: "README" keeps its name
        // and "readme" is left empty here, to become "README~1" below.
        if (taken.insert(dos).second) out[i] = std::move(dos);
    }
    std::unordered_map<std::string, int> nextNumber;  // per stem, so large folders stay linear
    for (size_t i : order) {
        if (!out[i].empty()) continue;
        std::string_view host = hostNames[i];
        // Leading dots are no extension mark: ".bashrc" becomes "BASHRC~1". A name of dots alone
        // ends up empty and takes "_" as its base.
        host.remove_prefix(std::min(host.find_first_not_of('.'), host.size()));
        const size_t dot = host.rfind('.');
        // Unusable characters go before the cut to six, which leaves room for "~" and one digit:
        // "My Long File.text" gives "MYLONG~1.TEX".
        std::string base = nameCharsOnly(host.substr(0, dot)).substr(0, 6);
        const std::string ext =
            dot == std::string_view::npos ? std::string() : nameCharsOnly(host.substr(dot + 1)).substr(0, kExtLen);
        if (base.empty()) base = "_";
        const std::string suffix = ext.empty() ? std::string() : "." + ext;
        int& n = nextNumber[base + suffix];
        for (;;) {
            const std::string tail = "~" + std::to_string(++n);
            // The base shrinks as the number grows: "MYLONG" with 10 gives "MYLON~10". The stem
            // "MYLON" can reach that alias too, so each one is still checked against those taken.
            std::string alias = base.substr(0, std::min(base.size(), kNameLen - tail.size())) + tail + suffix;
            if (taken.insert(alias).second) {
                out[i] = std::move(alias);
                break;
            }
        }
    }
    return out;
}

// Allows one dot at most, and not in front. Length is not checked, as matching cuts each field to
// its width.
bool isValidPattern(std::string_view pattern) {
    if (pattern == "." || pattern == "..") return true;
    const size_t dot = pattern.find('.');
    if (pattern.empty() || dot == 0) return false;
    if (dot != std::string_view::npos && pattern.find('.', dot + 1) != std::string_view::npos) return false;
    return std::all_of(pattern.begin(), pattern.end(),
                       [](char c) { return c == '.' || c == '*' || c == '?' || isNameChar(c); });
}

// "?" also matches the blank padding, so "A?.TXT" matches "A.TXT". "*" without a dot leaves the
// extension blank and matches only names without one, while "*.*" matches every name.
bool matchesPattern(std::string_view pattern, std::string_view dosName) {
    if (pattern == "." || pattern == "..") return dosName == pattern;
    const std::string p = template11(pattern), n = template11(dosName);
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

}  // namespace kv::dos
