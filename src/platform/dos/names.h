// DOS 8.3 names: which names DOS accepts, the short names a host listing is
// shown under, and wildcard matching.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::dos {

std::string toUpper(std::string_view s);  // ASCII letters only, as DOS does
bool equalsNoCase(std::string_view a, std::string_view b);

// Characters a DOS file name may hold (either case): letters, digits and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~.
bool isNameChar(char c);

// A host name that DOS could list as it is (ignoring case): 1 to 8 name
// characters, optionally a dot and 1 to 3 more.
bool isShortName(std::string_view hostName);

// A name as a program writes it, turned into the DOS name it means: upper
// case, the part before the dot cut to 8 characters and the extension to 3
// (DOS truncates silently). Empty when DOS forbids the name (a bad
// character, no name before the dot, more than one dot).
std::string normalizeName(std::string_view name);

// The DOS names of one directory's host entries, in the order given.
// Names that are valid 8.3 names keep them (upper-cased); when two differ
// only in case, the first in byte order keeps the name. Every other host
// name gets an alias such as LONGNA~1.KOM: the first six name characters
// (after the leading dots, without the characters DOS forbids) and the first
// three of the extension (after the last dot), numbered ~1, ~2, ... in byte
// order of the host names, so a listing gives the same aliases on every run.
std::vector<std::string> shortNames(const std::vector<std::string>& hostNames);

// Wildcards as DOS matches them: name and extension are compared separately,
// each padded with blanks; "?" matches any character or a blank, "*" fills
// the rest of its part with "?". So "*" matches only names without an
// extension, "AB??" matches AB and ABCD, "A?C.*" matches ABC.KOM but not
// AC.KOM. "." and ".." match only themselves and the all-"?" patterns.
// A pattern is invalid when it holds a character DOS forbids or two dots.
bool isValidPattern(std::string_view pattern);
bool matchesPattern(std::string_view pattern, std::string_view dosName);

}  // namespace kv::dos
