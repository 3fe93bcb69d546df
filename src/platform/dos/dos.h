// The DOS the program runs on: drives and their current directories, DOS
// paths, directory search, the environment, the command line, standard
// output and the end of the program. Files are in files.h, the heap in
// heap.h. The program sees only DOS names and paths; the host file system
// is reached only through the mounted drives (drive.h).
//
// Paths: an optional drive letter and colon, then names separated by "\"
// (or "/"). A path that starts with a separator starts at the drive's root,
// any other at the drive's current directory; "/etc/passwd" is therefore
// \ETC\PASSWD on the current drive. "." stays, ".." goes up, and ".." at a
// root stays at the root. Names are compared without regard to case and, as
// DOS does, cut to 8.3 (LONGNAME1.KOM means LONGNAME.KOM). A name with a
// character DOS forbids gives error 3, whatever the operation.
//
// Errors: operations return a code from types.h (0 = success); nothing is
// kept for a later query.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/drive.h"
#include "dos/types.h"

namespace kv::dos {

// --- configuration (the host side) ------------------------------------

// Back to start-up: no drives, no open files, empty environment and command
// line, current drive C:, every current directory the root, the default
// writable names. The heap is left alone.
void reset();
// Mounts a host folder as drive `letter` (its current directory the root).
bool mountHostDrive(char letter, const std::string& hostDir, std::string* error);
void mountDrive(char letter, std::shared_ptr<Drive> drive);
// Current drive and its directory, e.g. C:\MAPS.
bool setCurrentPath(const std::string& dosPath, std::string* error);
void setProgramName(const std::string& dosPath);             // parameter 0
void setCommandLine(const std::vector<std::string>& params);  // parameters 1..n
// Sets a variable (its name upper-cased, as SET does); an empty value removes it.
void setEnv(const std::string& name, const std::string& value);
// The DOS path of a host path inside a mounted folder ("C:\MAPS"), using
// the names the folder lists (aliases included); empty when no mounted
// folder holds it. The innermost mount wins.
std::string hostPathToDos(const std::string& hostPath);
// The other way round: the host path of an existing file or directory a DOS
// path names, under the drive's own (long) names; empty when it does not
// exist or its drive shows no host folder.
std::string dosPathToHost(std::string_view dosPath);
// The only file names that may be created or opened for writing, in any
// directory of any drive (by default DUMP and BGICNF.$$$). Everything else
// opens read-only and gives error 5 when asked for more.
void setWritableNames(std::vector<std::string> names);
// Ends the program: closes every file and throws kv::RunEnded{code}.
[[noreturn]] void halt(int code);

// --- command line and environment -------------------------------------

int paramCount();
std::string paramStr(int i);  // 0 = the program's own name; "" beyond paramCount()
std::string getEnv(std::string_view name);  // "" when not set; name compared without case
int envCount();
std::string envStr(int i);  // 1-based "NAME=value", "" beyond envCount()

// --- drives and directories -------------------------------------------

char getCurrentDrive();     // 'C'
bool driveValid(char drive);  // a mounted drive letter (either case)
bool setCurrentDrive(char drive);  // false (and no change) when not mounted
// "C:\MAPS", or "C:\" at the root; `drive` 0 = the current one. Empty when
// the drive is not mounted.
std::string getCurrentDir(char drive = 0);
// Changes the drive's current directory and, when the path names a drive,
// makes that drive current. 15 for a drive that is not mounted, 3 when the
// directory does not exist.
int changeDir(std::string_view path);
// The full path, upper-cased, "." and ".." applied, relative to the
// drive's current directory; a trailing "\" is kept. Nothing is looked up.
std::string fExpand(std::string_view path);
struct PathParts {
    std::string dir;   // up to and including the last "\" or ":" ("C:\MAPS\")
    std::string name;  // "ALPHA"
    std::string ext;   // ".KOM", with its dot; "" when none
};
PathParts fSplit(std::string_view path);

// --- directory search -------------------------------------------------

struct DirEntry {
    std::string name;  // 8.3, upper case: "ALPHA.KOM", "MAPS", ".."
    uint8_t attr = 0;
    uint32_t time = 0;  // packed date << 16 | time
    int32_t size = 0;
};

// One search in progress. The matching entries are taken when the search
// starts, in the drive's order ("." and ".." first in subdirectories).
struct SearchRec : DirEntry {
    std::vector<DirEntry> pending_;
    size_t next_ = 0;
};

// Looks for `path` (a directory part and a name that may hold "*" and "?")
// with `attr` saying which special entries may match: files without Hidden
// and SysFile (read-only or archived or not) always match; Hidden, SysFile,
// VolumeId and Directory entries only when their bits are in `attr`.
// 0 with the first entry in `rec`; 3 when the directory does not exist or
// the name holds a forbidden character; 18 when nothing matches (DOS also
// says 2 for that in some versions; this DOS always says 18).
int findFirst(std::string_view path, uint8_t attr, SearchRec& rec);
int findNext(SearchRec& rec);  // 0 with the next entry, or 18

// --- standard output --------------------------------------------------

void writeStr(std::string_view s);
// Lines end with "\n" only: they go to the host's terminal.
void writeLine(std::string_view s);

}  // namespace kv::dos
