/*
 * Gives the program a DOS view of the mounted drives: paths, current directories, searches,
 * parameters and environment. A path goes through parse, which makes it a drive and upper-case
 * names, then walk, which follows the names directory by directory through listDos and lookup
 * until it has the drive's own path. Opening, changing directory and searching share this route
 * and turn failures into DOS error codes. Everything is kept in one State, which also holds recent
 * listings; drives must be mounted before paths on them can be resolved.
 */
#include "dos/dos.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <utility>

#include "dos/detail.h"
#include "dos/host_drive.h"
#include "dos/names.h"
#include "machine/machine.h"

namespace kv::dos {

namespace fs = std::filesystem;

namespace {

constexpr int kDrives = 26;

std::vector<std::string> defaultWritable() { return {"DUMP", "BGICNF.$$$"}; }

struct DosEntry {
    std::string dosName;
    DriveEntry entry;  // the drive's own name and what it says of it
};

// A folder's listing kept under the stamp its drive gave: a program that
// opens many files of one folder, or looks for each before opening it, lists
// the folder once while it stays unchanged.
struct KeptListing {
    // Serves only to tell drives apart and is not followed, but a new drive could get the same
    // address, so mountDrive empties the list.
    const Drive* drive;
    DrivePath dir;
    ListingStamp stamp;
    std::vector<DosEntry> entries;
};
constexpr size_t kKeptListings = 8;

struct State {
    std::array<std::shared_ptr<Drive>, kDrives> drives;
    // Each drive has its own current directory; an empty list is the root.
    std::array<std::vector<std::string>, kDrives> cwd;  // DOS names from the root
    int current = 2;                                     // C:
    std::string program;
    std::vector<std::string> params;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> writable = defaultWritable();
    std::vector<KeptListing> kept;
};

State& st() {
    static State s;
    return s;
}

bool isSep(char c) { return c == '\\' || c == '/'; }

int letterIndex(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return -1;
}

char letterOf(int index) { return static_cast<char>('A' + index); }

Drive* driveAt(int index) { return index >= 0 && index < kDrives ? st().drives[index].get() : nullptr; }

bool namesDrive(std::string_view text) { return text.size() >= 2 && text[1] == ':'; }

// A path taken apart as DOS does before looking anything up: the drive and
// the names from its root, upper case, "." and ".." applied.
struct Path {
    int drive = 0;
    std::vector<std::string> names;
    bool trailingSep = false;
};

// False when a drive is named by something other than a letter.
bool parse(std::string_view text, Path& out) {
    // Works on the text and the current directories alone, so the drive may turn out not to be
    // mounted; callers check that with driveAt. With C:\GAMES\ONE current, "..\data\x.txt" becomes
    // GAMES, DATA, X.TXT.
    out = Path{};
    out.drive = st().current;
    if (namesDrive(text)) {
        out.drive = letterIndex(text[0]);
        if (out.drive < 0) return false;
        text.remove_prefix(2);
    }
    // A path without a leading separator continues from the current directory of the drive it
    // names: "D:X" starts from D:'s directory, "D:\X" from its root.
    if (text.empty() || !isSep(text[0])) out.names = st().cwd[out.drive];
    out.trailingSep = !text.empty() && isSep(text.back());
    size_t i = 0;
    while (i < text.size()) {
        size_t j = i;
        while (j < text.size() && !isSep(text[j])) ++j;
        const std::string_view part = text.substr(i, j - i);
        if (part == "..") {
            // At the root ".." is dropped, so a path cannot climb above it.
            if (!out.names.empty()) out.names.pop_back();
        } else if (!part.empty() && part != ".") {
            out.names.push_back(toUpper(part));
        }
        // Steps over one separator; a doubled one yields an empty part, which is skipped above.
        i = j + 1;
    }
    return true;
}

// The root gives an empty string, to which callers add the drive and first backslash.
std::string join(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += (i ? "\\" : "") + names[i];
    return out;
}

bool isDotEntry(const DosEntry& e) { return e.dosName == "." || e.dosName == ".."; }

// A directory as DOS shows it: DOS names, "." and ".." first below the root.
std::optional<std::vector<DosEntry>> listDos(Drive& d, const DrivePath& dir) {
    std::vector<KeptListing>& kept = st().kept;
    const auto same = [&](const KeptListing& k) { return k.drive == &d && k.dir == dir; };
    // A kept listing counts only while the drive still gives the same stamp. If the stamp differs
    // or cannot be had, the entry is dropped and the folder is listed again. The caller gets a
    // copy, which later changes to the kept list do not touch.
    if (const auto found = std::find_if(kept.begin(), kept.end(), same); found != kept.end()) {
        const std::optional<ListingStamp> now = d.stamp(dir);
        if (now && *now == found->stamp) return found->entries;
        kept.erase(found);
    }

    auto listing = d.list(dir);
    if (!listing) return std::nullopt;
    std::vector<std::string> hostNames;
    hostNames.reserve(listing->entries.size());
    for (const DriveEntry& e : listing->entries) hostNames.push_back(e.name);
    // The names are shortened for the whole folder in one call, and the results are matched to the
    // entries by index below, so the order must not change in between.
    std::vector<std::string> dos = shortNames(hostNames);

    std::vector<DosEntry> out;
    out.reserve(dos.size() + 2);
    if (!dir.empty())
        for (const char* dot : {".", ".."}) out.push_back(DosEntry{dot, DriveEntry{dot, kDirectory, 0, listing->time}});
    for (size_t i = 0; i < dos.size(); ++i) out.push_back(DosEntry{std::move(dos[i]), std::move(listing->entries[i])});
    // A listing without a stamp could not be checked later, and one that followed links is read
    // afresh each time.
    if (listing->stamp && !listing->followedLinks) {
        // The front entry is the one kept longest. A hit does not move an entry, so this is order
        // of arrival, not of last use.
        if (kept.size() >= kKeptListings) kept.erase(kept.begin());
        kept.push_back(KeptListing{&d, dir, *listing->stamp, out});
    }
    return out;
}

// The pointer goes into `list`, which must outlive it. `dosName` has to be normalised already,
// since the comparison is exact.
const DosEntry* lookup(const std::vector<DosEntry>& list, const std::string& dosName) {
    for (const DosEntry& e : list)
        if (!isDotEntry(e) && e.dosName == dosName) return &e;
    return nullptr;
}

// Follows DOS names, each a directory, to the drive's own path.
int walk(Drive& d, const std::vector<std::string>& names, DrivePath& host,
         std::vector<std::string>* dosNames = nullptr) {
    // `host` collects the drive's own names and `dosNames` the normalised DOS ones. No names at
    // all means the root and succeeds without a listing. After a failure both hold only the part
    // that was reached, so callers must not use them.
    host.clear();
    for (const std::string& n : names) {
        const std::string dn = normalizeName(n);
        if (dn.empty()) return kPathNotFound;
        const auto list = listDos(d, host);
        if (!list) return kPathNotFound;
        const DosEntry* e = lookup(*list, dn);
        // A plain file in the middle of a path is reported like a missing directory.
        if (!e || !(e->entry.attr & kDirectory)) return kPathNotFound;
        host.push_back(e->entry.name);
        if (dosNames) dosNames->push_back(dn);
    }
    return kOk;
}

// Looks at the last name alone, so a listed name may be written in any directory.
bool isWritableName(const std::string& dosName) {
    const auto& w = st().writable;
    return std::find(w.begin(), w.end(), dosName) != w.end();
}

}  // namespace

// --- configuration -------------------------------------------------------

void reset() {
    // Open files are closed while their drives are still mounted; the next line then drops drives,
    // directories, listings and settings together.
    detail::closeAllHandles();
    st() = State{};
}

bool mountHostDrive(char letter, const std::string& hostDir, std::string* error) {
    // Checked here because mountDrive ignores a bad letter without a word, and the caller would be
    // told that the mount succeeded.
    if (letterIndex(letter) < 0) {
        if (error) *error = std::string("'") + letter + "' is not a drive letter";
        return false;
    }
    auto drive = HostDrive::mount(hostDir, error);
    if (!drive) return false;
    mountDrive(letter, std::move(drive));
    return true;
}

void mountDrive(char letter, std::shared_ptr<Drive> drive) {
    const int i = letterIndex(letter);
    if (i < 0) return;
    st().drives[i] = std::move(drive);
    // The old directory may not exist on the new drive, so the letter starts again at its root.
    st().cwd[i].clear();
    // A new drive may take the place of a gone one whose listings were kept.
    st().kept.clear();
}

bool setCurrentPath(const std::string& dosPath, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // Parsed here only to give each failure its own message; changeDir parses the path again and
    // makes the change.
    Path p;
    if (!parse(dosPath, p)) return fail(dosPath + " is not a DOS path");
    if (!driveAt(p.drive)) return fail(std::string("drive ") + letterOf(p.drive) + ": is not mounted");
    if (changeDir(dosPath) != kOk) return fail(fExpand(dosPath) + " is not a directory");
    return true;
}

void setProgramName(const std::string& dosPath) { st().program = dosPath; }

void setCommandLine(const std::vector<std::string>& params) { st().params = params; }

void setEnv(const std::string& name, const std::string& value) {
    auto& env = st().env;
    auto it = std::find_if(env.begin(), env.end(), [&](const auto& kv) { return equalsNoCase(kv.first, name); });
    // An empty value removes the variable, so none is ever stored empty. A known name keeps its
    // place and spelling, and a new one is added in upper case.
    if (value.empty()) {
        if (it != env.end()) env.erase(it);
    } else if (it != env.end()) {
        it->second = value;
    } else {
        env.emplace_back(toUpper(name), value);
    }
}

std::string hostPathToDos(const std::string& hostPath) {
    if (hostPath.empty()) return {};
    std::error_code ec;
    const fs::path abs = fs::absolute(hostPath, ec);
    if (ec) return {};
    // Resolves links and dots in the part that exists and accepts a tail that does not, so that a
    // file yet to be created can be named.
    const fs::path p = fs::weakly_canonical(abs, ec);
    if (ec) return {};

    int best = -1;
    size_t bestLen = 0;
    fs::path rel;
    for (int i = 0; i < kDrives; ++i) {
        Drive* d = driveAt(i);
        if (!d) continue;
        const fs::path root = d->hostRoot();
        if (root.empty()) continue;
        fs::path r = p.lexically_relative(root);
        // An empty result or a leading ".." means the path lies outside this drive's root.
        if (r.empty() || *r.begin() == "..") continue;
        // When roots lie inside each other the longest wins: with C: at /srv/data and D: at
        // /srv/data/games, /srv/data/games/a.txt becomes D:\A.TXT. For equal roots the first
        // letter stays.
        if (best < 0 || root.native().size() > bestLen) {
            best = i;
            bestLen = root.native().size();
            rel = std::move(r);
        }
    }
    if (best < 0) return {};

    Drive& d = *driveAt(best);
    DrivePath host;
    std::vector<std::string> dosNames;
    bool exists = true;
    for (const fs::path& part : rel) {
        const std::string n = part.string();
        if (n.empty() || n == ".") continue;
        // Existing parts are matched by the drive's own name and give the DOS name from the
        // listing. After the first part that is not found, nothing deeper is looked up.
        if (exists) {
            const auto list = listDos(d, host);
            const DosEntry* found = nullptr;
            if (list)
                for (const DosEntry& e : *list)
                    if (!isDotEntry(e) && e.entry.name == n) found = &e;
            if (found) {
                dosNames.push_back(found->dosName);
                host.push_back(n);
                continue;
            }
            exists = false;
        }
        // Beyond what exists, only names DOS could show as they are.
        if (!isShortName(n)) return {};
        dosNames.push_back(toUpper(n));
    }
    return std::string(1, letterOf(best)) + ":\\" + join(dosNames);
}

std::string dosPathToHost(std::string_view dosPath) {
    Path p;
    if (!parse(dosPath, p)) return {};
    Drive* d = driveAt(p.drive);
    if (!d || d->hostRoot().empty()) return {};
    // The last name is set apart because it may be a file, while walk accepts only directories. It
    // must exist all the same; a path to the root alone gives the drive's host root.
    std::string last;
    if (!p.names.empty()) {
        last = normalizeName(p.names.back());
        if (last.empty()) return {};
        p.names.pop_back();
    }
    DrivePath host;
    if (walk(*d, p.names, host) != kOk) return {};
    fs::path out = d->hostRoot();
    for (const std::string& n : host) out /= n;
    if (!last.empty()) {
        const auto list = listDos(*d, host);
        const DosEntry* e = list ? lookup(*list, last) : nullptr;
        if (!e) return {};
        out /= e->entry.name;
    }
    return out.string();
}

// Replaces the whole list, defaults included. The names are upper-cased but not normalised, so
// they must be given in the DOS form that openPath compares.
void setWritableNames(std::vector<std::string> names) {
    for (std::string& n : names) n = toUpper(n);
    st().writable = std::move(names);
}

// Leaves by an exception and does not return to its caller; the handles are closed before the
// stack unwinds.
void halt(int code) {
    detail::closeAllHandles();
    throw RunEnded{code};
}

// --- command line and environment ------------------------------------------

int paramCount() { return static_cast<int>(st().params.size()); }

// Index 0 is the program's name and parameters count from 1; an index out of range gives an empty
// string.
std::string paramStr(int i) {
    if (i == 0) return st().program;
    if (i < 0 || i > paramCount()) return {};
    return st().params[static_cast<size_t>(i - 1)];
}

// An empty result means the variable is not set, since setEnv stores no empty values.
std::string getEnv(std::string_view name) {
    for (const auto& [n, v] : st().env)
        if (equalsNoCase(n, name)) return v;
    return {};
}

int envCount() { return static_cast<int>(st().env.size()); }

std::string envStr(int i) {
    if (i < 1 || i > envCount()) return {};
    const auto& [n, v] = st().env[static_cast<size_t>(i - 1)];
    return n + "=" + v;
}

// --- drives and directories --------------------------------------------------

char getCurrentDrive() { return letterOf(st().current); }

// Anything but a letter becomes index -1, which driveAt answers with null.
bool driveValid(char drive) { return driveAt(letterIndex(drive)) != nullptr; }

bool setCurrentDrive(char drive) {
    if (!driveValid(drive)) return false;
    st().current = letterIndex(drive);
    return true;
}

// A `drive` of 0 asks for the current one; an unmounted drive gives an empty string.
std::string getCurrentDir(char drive) {
    const int i = drive == 0 ? st().current : letterIndex(drive);
    if (!driveAt(i)) return {};
    return std::string(1, letterOf(i)) + ":\\" + join(st().cwd[i]);
}

int changeDir(std::string_view path) {
    if (path.empty()) return kPathNotFound;
    Path p;
    if (!parse(path, p)) return kInvalidDrive;
    Drive* d = driveAt(p.drive);
    if (!d) return kInvalidDrive;
    DrivePath host;
    std::vector<std::string> dosNames;
    // The whole path is followed before any state changes, so a failure leaves the current
    // directory and drive as they were.
    if (int e = walk(*d, p.names, host, &dosNames)) return e;
    st().cwd[p.drive] = std::move(dosNames);
    // With C: current, "D:\DATA" also moves to D:, while "\DATA" changes the directory of C: only.
    if (namesDrive(path)) st().current = p.drive;
    return kOk;
}

// Looks nothing up, so the path need not exist. With C:\GAMES current, "..\a.txt" gives C:\A.TXT.
// A trailing separator is kept below the root; the root ends in one already.
std::string fExpand(std::string_view path) {
    Path p;
    if (!parse(path, p)) return toUpper(path);
    std::string out = std::string(1, letterOf(p.drive)) + ":\\" + join(p.names);
    if (p.trailingSep && !p.names.empty()) out += '\\';
    return out;
}

// The three parts joined give the path back: "C:\GAMES\SAVE.DAT" splits into "C:\GAMES\", "SAVE"
// and ".DAT".
PathParts fSplit(std::string_view path) {
    PathParts out;
    const size_t cut = path.find_last_of("\\/:");
    const std::string_view rest = cut == std::string_view::npos ? path : path.substr(cut + 1);
    out.dir = std::string(path.substr(0, path.size() - rest.size()));
    // The last dot starts the extension, but "." and ".." are names without one.
    const size_t dot = (rest == "." || rest == "..") ? std::string_view::npos : rest.rfind('.');
    out.name = std::string(rest.substr(0, dot));
    if (dot != std::string_view::npos) out.ext = std::string(rest.substr(dot));
    return out;
}

// --- directory search --------------------------------------------------------

int findFirst(std::string_view path, uint8_t attr, SearchRec& rec) {
    rec = SearchRec{};
    size_t cut = path.find_last_of("\\/");
    // With no separator the colon ends the directory part, so "C:*.*" searches C:'s current
    // directory.
    if (cut == std::string_view::npos && namesDrive(path)) cut = 1;
    const std::string_view dirText = cut == std::string_view::npos ? std::string_view() : path.substr(0, cut + 1);
    const std::string pattern = toUpper(cut == std::string_view::npos ? path : path.substr(cut + 1));

    Path p;
    if (!parse(dirText, p)) return kPathNotFound;
    Drive* d = driveAt(p.drive);
    if (!d) return kPathNotFound;
    if (pattern.empty()) return kNoMoreFiles;
    if (!isValidPattern(pattern)) return kPathNotFound;
    DrivePath host;
    if (walk(*d, p.names, host) != kOk) return kPathNotFound;
    const auto list = listDos(*d, host);
    if (!list) return kPathNotFound;

    constexpr uint8_t kAskedFor = kHidden | kSysFile | kVolumeId | kDirectory;
    // The listing tells what a search chooses by; only what it finds is
    // looked at in full.
    std::vector<std::string> dosNames;
    std::vector<DriveEntry> found;
    for (const DosEntry& e : *list) {
        // An entry with one of these attributes is passed over unless `attr` asks for it: a hidden
        // directory needs both bits. Other attributes, such as read-only, do not exclude anything.
        if (e.entry.attr & kAskedFor & ~attr) continue;
        if (!matchesPattern(pattern, e.dosName)) continue;
        if (isDotEntry(e)) {
            // The dot entries are made up by listDos and not known to the drive, so they go
            // straight to the results and are not described.
            rec.pending_.push_back(DirEntry{e.dosName, e.entry.attr, e.entry.time, 0});
            continue;
        }
        dosNames.push_back(e.dosName);
        found.push_back(e.entry);
    }
    std::vector<DriveEntry> full = found;
    // May drop entries that have gone, so the loop pairs the two lists by name and relies on their
    // common order. If A, B, C were found and A, C come back, B is skipped and C still gets its
    // own DOS name.
    d->describe(host, full);
    for (size_t i = 0, j = 0; i < found.size() && j < full.size(); ++i) {
        if (found[i].name != full[j].name) continue;  // gone since it was listed
        const DriveEntry& e = full[j++];
        // Tested again because the full description may show attributes that the listing did not.
        if (e.attr & kAskedFor & ~attr) continue;
        // The size field is signed 32-bit, so a larger file is shown as 2147483647 bytes and not
        // as a negative number.
        rec.pending_.push_back(
            DirEntry{dosNames[i], e.attr, e.time, static_cast<int32_t>(std::min<uint32_t>(e.size, INT32_MAX))});
    }
    return findNext(rec);
}

// Hands out the results findFirst gathered, so later changes on the drive do not show. The cast
// replaces only the entry fields of `rec` and leaves its list and position alone; at the end `rec`
// keeps the last entry.
int findNext(SearchRec& rec) {
    if (rec.next_ >= rec.pending_.size()) return kNoMoreFiles;
    static_cast<DirEntry&>(rec) = rec.pending_[rec.next_++];
    return kOk;
}

// --- standard output -----------------------------------------------------------

void writeStr(std::string_view s) { machine().writeStdout(s); }

void writeLine(std::string_view s) {
    // Joined first so that the text and its line end go out in one write.
    std::string line(s);
    line += '\n';
    machine().writeStdout(line);
}

// --- files -----------------------------------------------------------------------

int detail::openPath(std::string_view text, bool create, bool write, std::unique_ptr<DriveFile>& out) {
    // The directories before the last name must exist even when creating. A path that ends in a
    // separator or names the root cannot be a file.
    Path p;
    if (!parse(text, p)) return kPathNotFound;
    Drive* d = driveAt(p.drive);
    if (!d || p.names.empty() || p.trailingSep) return kPathNotFound;
    const std::string name = normalizeName(p.names.back());
    if (name.empty()) return kPathNotFound;
    p.names.pop_back();
    DrivePath host;
    if (walk(*d, p.names, host) != kOk) return kPathNotFound;
    const auto list = listDos(*d, host);
    if (!list) return kPathNotFound;
    const DosEntry* e = lookup(*list, name);

    if (!e && !create) return kFileNotFound;
    // A directory is refused whatever the mode, and before the name rules are looked at.
    if (e && (e->entry.attr & kDirectory)) return kAccessDenied;
    // Creating counts as writing even when `write` is false. Both need a listed name, and an
    // existing file must not be read-only.
    if (create || write) {
        if (!isWritableName(name)) return kAccessDenied;
        if (e) {
            std::vector<DriveEntry> full{e->entry};
            // The listing may not carry the read-only bit, so the drive is asked for this one
            // entry in full. If the file has gone meanwhile the list can come back empty, and the
            // drive's own call below decides.
            d->describe(host, full);
            if (!full.empty() && (full[0].attr & kReadOnly)) return kAccessDenied;
        }
    }
    // A new file takes its DOS name on the drive.
    host.push_back(e ? e->entry.name : name);
    return create ? d->create(host, out) : d->open(host, write, out);
}

}  // namespace kv::dos
