// The entries of one directory reading: the directories and matching files
// as DOS lists them, held in blocks of the DOS heap so that the dialog's
// free-memory checks see them, sorted in place, and the text each shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "picker/pick_file.h"

namespace kv::picker {

// A length byte and a fixed number of character places.
template <size_t N>
struct ShortText {
    uint8_t length = 0;
    std::array<char, N> chars{};

    std::string str() const { return std::string(chars.data(), length); }
    void set(const std::string& s) {
        length = static_cast<uint8_t>(s.size() < N ? s.size() : N);
        chars.fill(0);
        for (size_t i = 0; i < length; ++i) chars[i] = s[i];
    }
};

struct FileEntry {
    ShortText<8> name;       // before the dot; ".." for the parent
    ShortText<3> extension;  // after the dot
    int32_t size = 0;
    int32_t time = 0;        // DOS packed date << 16 | time
    uint8_t attribute = 0;
    int16_t sequence = 0;    // 1-based place in reading order

    bool isDirectory() const { return attribute == 0x10; }
    bool isParent() const { return name.str() == ".."; }
    // NAME.EXT, or NAME alone when there is no extension.
    std::string fullName() const;
};

// Entry a sorts after entry b under `key`.
bool sortsAfter(const FileEntry& a, const FileEntry& b, PickSortKey key);

// The entries of one reading, in reading order. Each entry takes a block of
// the DOS heap, as the record with its two list links would; all of them
// go back together.
class FileList {
public:
    static constexpr uint32_t kEntryBytes = 32;

    FileList() = default;
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;
    ~FileList() { release(); }

    // Splits the DOS name at its first dot; false when the heap has no block.
    bool add(const std::string& dosName, int32_t size, uint32_t time, uint8_t attribute);
    void release();

    int count() const { return static_cast<int>(entries_.size()); }
    // 1-based position in the list (reading order until sorted).
    FileEntry& at(int position) { return *entries_[static_cast<size_t>(position - 1)]; }
    const FileEntry& at(int position) const { return *entries_[static_cast<size_t>(position - 1)]; }

    // Always ascending: gaps halving from count / 2, each gap passed over
    // until a pass exchanges nothing. Entries exchange their contents.
    void sort(PickSortKey key);

private:
    std::vector<FileEntry*> entries_;
};

// The text of an entry without its surrounding spaces: the name in 12
// characters and, in the detailed layout, size or <DIR>, date, time and
// attribute letters (51 characters).
std::string entryText(const FileEntry& e, bool detailed);

}  // namespace kv::picker
