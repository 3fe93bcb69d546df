/*
 * Keeps one process-wide table of open drive files, indexed by handle number, and builds two file
 * objects on top of it. detail::openPath turns a path into a DriveFile, which goes into a free
 * slot with its position and a serial number; reads and writes run at that position and move it
 * on. ByteFile and TextFile hold just a handle and its serial and check both against the table, so
 * a handle closed underneath them makes them count as not open. TextFile also buffers what it
 * reads, so its slot's position can be ahead of the text handed out.
 */
#include "dos/files.h"

#include <array>
#include <memory>

#include "dos/detail.h"
#include "dos/types.h"
#include "machine/machine.h"

namespace kv::dos {

namespace {

// Slots 0 to 4 stay empty, so a handle is the array index itself.
constexpr uint16_t kFirstFileHandle = 5, kHandleCount = 20;
constexpr uint8_t kCtrlZ = 26;

// In use exactly when file is set; an empty slot has serial 0, which no open file gets.
struct Slot {
    std::unique_ptr<DriveFile> file;
    OpenMode mode = OpenMode::Read;
    uint32_t pos = 0;
    uint64_t serial = 0;
};

struct Table {
    std::array<Slot, kHandleCount> slots;
    uint64_t nextSerial = 1;  // never reused, not even across reset()
};

Table& table() {
    static Table t;
    return t;
}

Slot* slotOf(uint16_t h) {
    if (h < kFirstFileHandle || h >= kHandleCount) return nullptr;
    Slot& s = table().slots[h];
    return s.file ? &s : nullptr;
}

// Gives the lowest free number: with 5 and 7 open, the next file gets 6. Nothing is reserved until
// install fills the slot.
bool freeHandle(uint16_t& h) {
    for (h = kFirstFileHandle; h < kHandleCount; ++h)
        if (!table().slots[h].file) return true;
    return false;
}

int install(std::unique_ptr<DriveFile> file, OpenMode mode, uint16_t h) {
    table().slots[h] = Slot{std::move(file), mode, 0, table().nextSerial++};
    return kOk;
}

bool isStdout(uint16_t h) { return h == 1 || h == 2; }

}  // namespace

void detail::closeAllHandles() {
    // nextSerial keeps counting, so file objects that outlive this cannot match a file opened
    // later.
    for (Slot& s : table().slots) s = Slot{};
}

// --- handles -------------------------------------------------------------------

int openHandle(std::string_view path, OpenMode mode, uint16_t& handle) {
    uint16_t h;
    if (!freeHandle(h)) return kTooManyOpenFiles;
    std::unique_ptr<DriveFile> f;
    if (int e = detail::openPath(path, false, mode != OpenMode::Read, f)) return e;
    handle = h;
    return install(std::move(f), mode, h);
}

int createHandle(std::string_view path, uint16_t& handle) {
    uint16_t h;
    // Looked for first, so that a full table fails the call before openPath can create or empty
    // anything.
    if (!freeHandle(h)) return kTooManyOpenFiles;
    std::unique_ptr<DriveFile> f;
    if (int e = detail::openPath(path, true, true, f)) return e;
    handle = h;
    return install(std::move(f), OpenMode::ReadWrite, h);
}

int closeHandle(uint16_t handle) {
    Slot* s = slotOf(handle);
    if (!s) return kInvalidHandle;
    // The slot is emptied even when this fails, so the handle is gone either way and the returned
    // code is the one notice of the failure.
    const int e = s->file->close();
    *s = Slot{};
    return e;
}

int readHandle(uint16_t handle, void* buf, uint32_t n, uint32_t& got) {
    got = 0;
    Slot* s = slotOf(handle);
    if (!s) return kInvalidHandle;
    if (s->mode == OpenMode::Write) return kAccessDenied;
    const int64_t r = s->file->readAt(s->pos, buf, n);
    if (r < 0) return kReadFault;
    got = static_cast<uint32_t>(r);
    // Moves by what came, not by n: a short read stops at the end, and the next one succeeds with
    // got 0.
    s->pos += got;
    return kOk;
}

int writeHandle(uint16_t handle, const void* buf, uint32_t n, uint32_t& written) {
    written = 0;
    // Must come before slotOf, which rejects every handle below 5.
    if (isStdout(handle)) {
        machine().writeStdout(std::string_view(static_cast<const char*>(buf), n));
        written = n;
        return kOk;
    }
    Slot* s = slotOf(handle);
    if (!s) return kInvalidHandle;
    if (s->mode == OpenMode::Read) return kAccessDenied;
    // Added in 64 bits: position 4294967290 plus 10 is 4294967300 and is refused, where 32 bits
    // would wrap to 4.
    if (uint64_t{s->pos} + n > UINT32_MAX) return kWriteFault;  // beyond what a DOS file can hold
    const int64_t r = s->file->writeAt(s->pos, buf, n);
    if (r < 0) return kWriteFault;
    written = static_cast<uint32_t>(r);
    s->pos += written;
    return kOk;
}

int seekHandle(uint16_t handle, uint32_t pos) {
    Slot* s = slotOf(handle);
    if (!s) return kInvalidHandle;
    s->pos = pos;
    return kOk;
}

int handlePos(uint16_t handle, uint32_t& pos) {
    Slot* s = slotOf(handle);
    if (!s) return kInvalidHandle;
    pos = s->pos;
    return kOk;
}

int handleSize(uint16_t handle, uint32_t& size) {
    Slot* s = slotOf(handle);
    if (!s) return kInvalidHandle;
    const int64_t n = s->file->size();
    if (n < 0) return kReadFault;
    // A file of 5000000000 bytes reports 4294967295; a bare cast would give 705032704.
    size = n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
    return kOk;
}

// --- ByteFile --------------------------------------------------------------------

namespace {

// The handle a file object holds, when it still belongs to that object.
bool owns(uint16_t handle, uint64_t serial) {
    // If handle 5 was closed and given out again, its slot has a newer serial, so the old object
    // neither uses nor closes the new file.
    const Slot* s = slotOf(handle);
    return s && serial != 0 && s->serial == serial;
}

uint64_t serialOf(uint16_t handle) { return table().slots[handle].serial; }

}  // namespace

ByteFile::~ByteFile() {
    // The result of the close is lost here; a caller that must know whether the data was kept
    // calls close() itself.
    if (isOpen()) closeHandle(handle_);
}

bool ByteFile::isOpen() const { return owns(handle_, serial_); }

int ByteFile::open(std::string_view path, OpenMode mode) {
    if (isOpen()) close();
    uint16_t h;
    if (int e = openHandle(path, mode, h)) return e;
    handle_ = h;
    serial_ = serialOf(h);
    return kOk;
}

int ByteFile::create(std::string_view path) {
    if (isOpen()) close();
    uint16_t h;
    if (int e = createHandle(path, h)) return e;
    handle_ = h;
    serial_ = serialOf(h);
    return kOk;
}

int ByteFile::read(void* buf, uint32_t n, uint32_t* got) {
    if (got) *got = 0;
    if (!isOpen()) return kFileNotOpen;
    uint32_t g = 0;
    if (int e = readHandle(handle_, buf, n, g)) return e;
    if (got) *got = g;
    // With 4 bytes left, a read of 10 gives kReadPastEnd without got, and kOk with *got = 4
    // otherwise; both move the position by 4.
    return (!got && g < n) ? kReadPastEnd : kOk;
}

int ByteFile::write(const void* buf, uint32_t n) {
    if (!isOpen()) return kFileNotOpen;
    uint32_t w = 0;
    if (int e = writeHandle(handle_, buf, n, w)) return e;
    return w < n ? kDiskWriteError : kOk;
}

int ByteFile::seek(uint32_t pos) { return isOpen() ? seekHandle(handle_, pos) : kFileNotOpen; }

uint32_t ByteFile::pos() const {
    uint32_t p = 0;
    if (isOpen()) handlePos(handle_, p);
    return p;
}

uint32_t ByteFile::size() const {
    uint32_t n = 0;
    if (isOpen()) handleSize(handle_, n);
    return n;
}

// When the host cannot tell the size, size() is 0 and this is true, so a loop on eof() ends.
bool ByteFile::eof() const { return !isOpen() || pos() >= size(); }

int ByteFile::close() {
    if (!isOpen()) return kFileNotOpen;
    serial_ = 0;
    return closeHandle(handle_);
}

// --- TextFile --------------------------------------------------------------------

TextFile::~TextFile() {
    if (isOpen()) closeHandle(handle_);
}

bool TextFile::isOpen() const { return owns(handle_, serial_); }

int TextFile::open(std::string_view path) {
    if (isOpen()) close();
    uint16_t h;
    if (int e = openHandle(path, OpenMode::Read, h)) return e;
    handle_ = h;
    serial_ = serialOf(h);
    output_ = false;
    // close() was skipped above if the handle had been closed from outside, so text of the earlier
    // file may still be here.
    buf_.clear();
    at_ = 0;
    return kOk;
}

int TextFile::create(std::string_view path) {
    if (isOpen()) close();
    uint16_t h;
    if (int e = createHandle(path, h)) return e;
    handle_ = h;
    serial_ = serialOf(h);
    output_ = true;
    return kOk;
}

int TextFile::append(std::string_view path) {
    if (isOpen()) close();
    uint16_t h;
    // Reading is needed too, for the look at the last byte.
    if (int e = openHandle(path, OpenMode::ReadWrite, h)) return e;
    handle_ = h;
    serial_ = serialOf(h);
    output_ = true;
    uint32_t size = 0, got = 0;
    char last = 0;
    handleSize(h, size);
    // For an empty file size - 1 would wrap round.
    if (size > 0) {
        seekHandle(h, size - 1);
        readHandle(h, &last, 1, got);
    }
    // A 10-byte file ending in Ctrl-Z is continued at 9, so the first write replaces the mark; any
    // other at 10.
    return seekHandle(h, (got == 1 && last == kCtrlZ) ? size - 1 : size);
}

// Leaves the buffer empty at the end of the file and on an error, so the next peek tries again.
int TextFile::fill() {
    buf_.resize(512);
    uint32_t got = 0;
    const int e = readHandle(handle_, buf_.data(), static_cast<uint32_t>(buf_.size()), got);
    buf_.resize(got);
    at_ = 0;
    return e;
}

int TextFile::peek(int& c) {
    c = -1;
    if (at_ >= buf_.size())
        if (int e = fill()) return e;
    // Through unsigned char, so that a byte of 255 is not taken for the -1 that means the end.
    if (at_ < buf_.size()) c = static_cast<unsigned char>(buf_[at_]);
    return kOk;
}

int TextFile::readLine(std::string& line) {
    line.clear();
    if (!isOpen()) return kFileNotOpen;
    if (output_) return kFileNotOpenForInput;
    for (;;) {
        int c;
        if (int e = peek(c)) return e;
        if (c < 0 || c == kCtrlZ) break;  // Ctrl-Z stays, so the text stays ended
        ++at_;
        if (c == '\r') {
            // This peek may refill the buffer, so a CR LF split between two fills still ends one
            // line. An error here is passed over because the line is already complete.
            if (peek(c) == kOk && c == '\n') ++at_;
            break;
        }
        if (c == '\n') break;
        if (line.size() < kMaxLine) line += static_cast<char>(c);
    }
    return kOk;
}

bool TextFile::eof() {
    if (!isOpen() || output_) return true;
    int c;
    // A read error counts as the end, so loops on eof() stop.
    if (peek(c) != kOk) return true;
    return c < 0 || c == kCtrlZ;
}

int TextFile::write(std::string_view s) {
    if (!isOpen()) return kFileNotOpen;
    if (!output_) return kFileNotOpenForOutput;
    uint32_t w = 0;
    if (int e = writeHandle(handle_, s.data(), static_cast<uint32_t>(s.size()), w)) return e;
    return w < s.size() ? kDiskWriteError : kOk;
}

int TextFile::writeLine(std::string_view s) {
    std::string line(s);
    line += "\r\n";
    return write(line);
}

int TextFile::close() {
    if (!isOpen()) return kFileNotOpen;
    serial_ = 0;
    buf_.clear();
    at_ = 0;
    return closeHandle(handle_);
}

}  // namespace kv::dos
