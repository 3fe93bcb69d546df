/*
 * Holds a drive's whole content as a tree of nodes and answers each call by walking that tree one
 * name at a time, comparing names exactly, case included. Paths given as text are split into parts
 * first; the drive calls bring theirs already split. An open file shares its content string with
 * the node it came from, so what is written through it shows at once in the listed size and to
 * other files open on that string.
 */
#include "dos/memory_drive.h"

#include <algorithm>
#include <cstring>

namespace kv::dos {

// The directory bit in attr decides which kind a node is. makeDirs leaves data null, so look at
// isDir before using data.
struct MemoryDrive::Node {
    std::string name;
    uint8_t attr = 0;
    uint32_t time = 0;
    std::shared_ptr<std::string> data;  // files only; shared with open files
    std::vector<std::unique_ptr<Node>> children;

    bool isDir() const { return (attr & kDirectory) != 0; }
    Node* child(const std::string& n) const {
        for (auto& c : children)
            if (c->name == n) return c.get();
        return nullptr;
    }
};

namespace {

// Empty parts are dropped: "/maps//Alpha.kom" gives "maps" and "Alpha.kom", while "" and "/" give
// no parts at all, which stands for the root.
DrivePath splitPath(const std::string& path) {
    DrivePath out;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) out.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return out;
}

class MemoryFile : public DriveFile {
public:
    explicit MemoryFile(std::shared_ptr<std::string> data) : data_(std::move(data)) {}

    int64_t readAt(uint64_t pos, void* buf, size_t n) override {
        // Returning here keeps the subtraction below from wrapping. A read across the end is cut
        // short: 8 bytes asked for at 6 in a 10-byte file give 4.
        if (pos >= data_->size()) return 0;
        const size_t k = std::min<size_t>(n, data_->size() - pos);
        std::memcpy(buf, data_->data() + pos, k);
        return static_cast<int64_t>(k);
    }
    int64_t writeAt(uint64_t pos, const void* buf, size_t n) override {
        // A gap is filled with zeros: 4 bytes written at 12 in a 10-byte file make it 16 long,
        // with bytes 10 and 11 zero.
        if (data_->size() < pos + n) data_->resize(pos + n, '\0');
        std::memcpy(data_->data() + pos, buf, n);
        return static_cast<int64_t>(n);
    }
    int64_t size() override { return static_cast<int64_t>(data_->size()); }

private:
    std::shared_ptr<std::string> data_;
};

}  // namespace

MemoryDrive::MemoryDrive(uint32_t time) : time_(time), root_(std::make_unique<Node>()) {
    root_->attr = kDirectory;
    root_->time = time;
}

// Defined here because the header only declares Node, and unique_ptr needs the complete type to
// delete it.
MemoryDrive::~MemoryDrive() = default;

// An empty path gives the root. A missing name, or a file with more names after it, gives nullptr.
MemoryDrive::Node* MemoryDrive::find(const DrivePath& p) const {
    Node* n = root_.get();
    for (const std::string& name : p) {
        if (!n->isDir() || !(n = n->child(name))) return nullptr;
    }
    return n;
}

// Only directories made here get `time`; those already there keep their own.
MemoryDrive::Node* MemoryDrive::makeDirs(const DrivePath& p, uint32_t time) {
    Node* n = root_.get();
    for (const std::string& name : p) {
        Node* c = n->child(name);
        if (!c) {
            auto made = std::make_unique<Node>();
            made->name = name;
            made->attr = kDirectory;
            made->time = time;
            c = made.get();
            n->children.push_back(std::move(made));
        }
        n = c;
    }
    return n;
}

void MemoryDrive::addDir(const std::string& path, uint8_t attr) { addDir(path, attr, time_); }

void MemoryDrive::addDir(const std::string& path, uint8_t attr, uint32_t time) {
    Node* n = makeDirs(splitPath(path), time);
    n->attr = static_cast<uint8_t>(attr | kDirectory);
    n->time = time;
}

void MemoryDrive::addFile(const std::string& path, std::string content, uint8_t attr) {
    addFile(path, std::move(content), attr, time_);
}

void MemoryDrive::addFile(const std::string& path, std::string content, uint8_t attr, uint32_t time) {
    DrivePath p = splitPath(path);
    if (p.empty()) return;
    const std::string name = p.back();
    p.pop_back();
    // Directories made on the way get the drive's time, not the file's.
    Node* dir = makeDirs(p, time_);
    Node* f = dir->child(name);
    if (!f) {
        auto made = std::make_unique<Node>();
        made->name = name;
        f = made.get();
        dir->children.push_back(std::move(made));
    }
    // Without the directory bit the node counts as a file, whatever the caller passed.
    f->attr = static_cast<uint8_t>(attr & ~kDirectory);
    f->time = time;
    // A new string rather than a change in place: files already open keep the old content.
    f->data = std::make_shared<std::string>(std::move(content));
    f->children.clear();
}

std::optional<std::string> MemoryDrive::content(const std::string& path) const {
    const Node* n = find(splitPath(path));
    if (!n || n->isDir()) return std::nullopt;
    return *n->data;
}

DriveEntry MemoryDrive::entryOf(const Node& c) {
    return DriveEntry{c.name, c.attr, c.isDir() ? 0 : static_cast<uint32_t>(c.data->size()), c.time};
}

std::optional<DriveListing> MemoryDrive::list(const DrivePath& dir) {
    const Node* n = find(dir);
    if (!n || !n->isDir()) return std::nullopt;
    DriveListing out;
    out.time = n->time;
    for (const auto& c : n->children) out.entries.push_back(entryOf(*c));
    return out;
}

void MemoryDrive::describe(const DrivePath& dir, std::vector<DriveEntry>& entries) {
    const Node* d = find(dir);
    std::vector<DriveEntry> found;
    // Entries keep the order they were asked in, and names not found are dropped; without the
    // directory the result is empty.
    for (const DriveEntry& e : entries)
        if (const Node* n = d ? d->child(e.name) : nullptr) found.push_back(entryOf(*n));
    entries = std::move(found);
}

// The write flag is ignored: the file handed out can be read and written either way.
int MemoryDrive::open(const DrivePath& file, bool, std::unique_ptr<DriveFile>& out) {
    const Node* n = find(file);
    if (!n) return kFileNotFound;
    if (n->isDir()) return kAccessDenied;
    out = std::make_unique<MemoryFile>(n->data);
    return kOk;
}

int MemoryDrive::create(const DrivePath& file, std::unique_ptr<DriveFile>& out) {
    if (file.empty()) return kPathNotFound;
    Node* dir = find(DrivePath(file.begin(), file.end() - 1));
    if (!dir || !dir->isDir()) return kPathNotFound;
    Node* f = dir->child(file.back());
    if (f && f->isDir()) return kAccessDenied;
    if (!f) {
        auto made = std::make_unique<Node>();
        made->name = file.back();
        made->attr = kArchive;
        made->data = std::make_shared<std::string>();
        f = made.get();
        dir->children.push_back(std::move(made));
    }
    f->time = time_;
    // Emptied in place, unlike addFile, so files already open on this string see it empty too. A
    // file that existed keeps its attributes.
    f->data->clear();
    out = std::make_unique<MemoryFile>(f->data);
    return kOk;
}

}  // namespace kv::dos
