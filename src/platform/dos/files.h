// DOS files: handles as the DOS file functions give them, and on top of them
// the two kinds of file the program uses, a file of bytes and a text file.
// Paths are DOS paths (see dos.h). Every operation returns a DOS error code
// (types.h); 0 is success.
//
// Opening for reading works for any listed file. Creating, emptying and
// opening for writing work only for the writable names (setWritableNames in
// dos.h) and give 5 otherwise, and 5 for a ReadOnly file or a directory.
// A file that does not exist gives 2, a directory on the way that does not
// exist 3. Creating a name that is not there makes the file under its DOS
// name (DUMP); an existing file of any case (dump) is emptied instead.
// What is written takes the name when the file is closed; a close gives 29
// when the host could not write it all, and the old file stays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::dos {

enum class OpenMode : uint8_t { Read, Write, ReadWrite };

// --- handles ----------------------------------------------------------
// Files get handles 5 to 19 (0 to 4 are the standard devices), so at most
// 15 files are open at once; one more gives 4. Writes to handles 1 and 2 go
// to standard output. A handle that is not open gives 6.

int openHandle(std::string_view path, OpenMode mode, uint16_t& handle);
int createHandle(std::string_view path, uint16_t& handle);  // create or empty, for reading and writing
int closeHandle(uint16_t handle);
int readHandle(uint16_t handle, void* buf, uint32_t n, uint32_t& got);  // got < n at the end
int writeHandle(uint16_t handle, const void* buf, uint32_t n, uint32_t& written);
int seekHandle(uint16_t handle, uint32_t pos);  // from the start; beyond the end is allowed
int handlePos(uint16_t handle, uint32_t& pos);
int handleSize(uint16_t handle, uint32_t& size);

// --- a file of bytes --------------------------------------------------
// Using a ByteFile that is not open gives 103. Closes itself when destroyed.
class ByteFile {
public:
    ByteFile() = default;
    ~ByteFile();
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;

    int open(std::string_view path, OpenMode mode = OpenMode::Read);
    int create(std::string_view path);  // create or empty; reading and writing
    // Without `got`, fewer than n bytes is error 100 (the bytes that were
    // there are read all the same); with it, *got says how many came.
    int read(void* buf, uint32_t n, uint32_t* got = nullptr);
    // Fewer than n bytes written is error 101.
    int write(const void* buf, uint32_t n);
    int seek(uint32_t pos);
    uint32_t pos() const;   // 0 when not open
    uint32_t size() const;  // 0 when not open
    bool eof() const;       // true when not open
    int close();
    bool isOpen() const;

private:
    uint16_t handle_ = 0;
    uint64_t serial_ = 0;  // tells this file's handle from a later use of the same number
};

// --- a text file ------------------------------------------------------
// Lines end with CR LF, LF or CR; the last line needs no end; Ctrl-Z (26)
// ends the text. A line holds at most 255 characters: the rest of a longer
// line is skipped. Written lines end with CR LF. Reading a file opened for
// writing gives 104, writing one opened for reading 105.
class TextFile {
public:
    static constexpr size_t kMaxLine = 255;

    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    int open(std::string_view path);    // for reading
    int create(std::string_view path);  // create or empty, for writing
    int append(std::string_view path);  // for writing at the end (before a final Ctrl-Z)
    int readLine(std::string& line);    // "" at the end of the text
    bool eof();                         // at the end or at Ctrl-Z; true when not open
    int write(std::string_view s);
    int writeLine(std::string_view s);
    int close();
    bool isOpen() const;

private:
    int fill();  // refills the buffer; 0 or an error
    int peek(int& c);  // next byte, or -1 at the end of the file

    uint16_t handle_ = 0;
    uint64_t serial_ = 0;
    bool output_ = false;
    std::string buf_;
    size_t at_ = 0;
};

}  // namespace kv::dos
