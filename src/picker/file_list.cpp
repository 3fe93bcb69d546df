/*
 * Holds what one directory reading found and turns an entry into its line of text. add() gives
 * every entry its own heap block and keeps a pointer to it, sort() exchanges the contents of those
 * blocks as sortsAfter() decides, and release() gives the blocks back. entryText() only reads an
 * entry, so it works the same before and after sorting.
 */
#include "picker/file_list.h"

#include <cstdio>
#include <new>
#include <type_traits>
#include <utility>

#include "dos/heap.h"
#include "dos/types.h"
#include "gui/text_entry.h"

namespace kv::picker {

// release() hands the blocks back without running destructors, so an entry must need none, and it
// must fit the fixed block size that add() asks for.
static_assert(std::is_trivially_destructible_v<FileEntry> && sizeof(FileEntry) <= FileList::kEntryBytes);

std::string FileEntry::fullName() const {
    const std::string ext = extension.str();
    return ext.empty() ? name.str() : name.str() + "." + ext;
}

// Equal keys give false, and sort() relies on that: if they gave true, its passes would exchange
// equal entries without end.
bool sortsAfter(const FileEntry& a, const FileEntry& b, PickSortKey key) {
    // std::string compares by unsigned character code, a prefix first.
    switch (key) {
    case PickSortKey::Dos: return a.sequence > b.sequence;
    case PickSortKey::Name: {
        const std::string an = a.name.str(), bn = b.name.str();
        return an != bn ? an > bn : a.extension.str() > b.extension.str();
    }
    case PickSortKey::Ext: {
        const std::string ae = a.extension.str(), be = b.extension.str();
        return ae != be ? ae > be : a.name.str() > b.name.str();
    }
    case PickSortKey::Size: return a.size > b.size;
    case PickSortKey::Time: return a.time > b.time;
    }
    return false;
}

bool FileList::add(const std::string& dosName, int32_t size, uint32_t time, uint8_t attribute) {
    void* block = dos::heap().getMem(kEntryBytes);
    if (!block) return false;
    auto* e = new (block) FileEntry;
    // The parent entry is exempt from the split, since its first dot is at 0 and would leave an
    // empty name. MAP.KOM splits into MAP and KOM.
    const size_t dot = dosName == ".." ? std::string::npos : dosName.find('.');
    e->name.set(dosName.substr(0, dot));
    e->extension.set(dot == std::string::npos ? std::string() : dosName.substr(dot + 1));
    e->size = size;
    e->time = static_cast<int32_t>(time);
    e->attribute = attribute;
    e->sequence = static_cast<int16_t>(count() + 1);
    entries_.push_back(e);
    return true;
}

void FileList::release() {
    for (FileEntry* e : entries_) dos::heap().freeMem(e);
    entries_.clear();
}

// With 4 entries the gaps are 2 and 1. Sizes 5, 5, 3, 9 become 3, 5, 5, 9 at gap 2 by moving the
// first 5 behind the second, so equal keys need not keep their reading order.
void FileList::sort(PickSortKey key) {
    const size_t n = entries_.size();
    for (size_t gap = n / 2; gap > 0; gap /= 2) {
        bool exchanged;
        do {
            exchanged = false;
            for (size_t i = 0; i + gap < n; ++i) {
                if (sortsAfter(*entries_[i], *entries_[i + gap], key)) {
                    std::swap(*entries_[i], *entries_[i + gap]);
                    exchanged = true;
                }
            }
        } while (exchanged);
    }
}

namespace {

constexpr const char* kMonths[] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                   "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};

std::string formatted(const char* fmt, auto... args) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

std::string nameField(const FileEntry& e) { return AlignLeft(e.fullName(), 12, ' '); }

}  // namespace

// The detailed widths add up as 12 + 8 + 4 + 4 + 11 + 8 + 4 = 51 with a four-digit year; the
// dialog's box width counts on this sum.
std::string entryText(const FileEntry& e, bool detailed) {
    std::string s = nameField(e);
    if (!detailed) return s;

    // A size of more than eight digits keeps its first eight, so that the
    // columns after it stay in their places.
    s += AlignRight(e.isDirectory() ? std::string("<DIR>") : std::to_string(e.size), 8, ' ');
    s += "    ";

    // A month outside the calendar leaves its four places blank.
    const dos::DateTime t = dos::unpackTime(static_cast<uint32_t>(e.time));
    s += t.month >= 1 && t.month <= 12 ? kMonths[t.month - 1] : "    ";
    s += formatted("%02u,%u    ", unsigned{t.day}, unsigned{t.year});
    // The 12-hour dial: 13..23 are afternoon hours; 0..12 keep their number and "a".
    const bool afternoon = t.hour > 12;
    s += formatted("%2u:%02u%c  ", unsigned(afternoon ? t.hour - 12 : t.hour), unsigned{t.min},
                   afternoon ? 'p' : 'a');

    s += e.attribute & dos::kReadOnly ? 'R' : ' ';
    s += e.attribute & dos::kHidden ? 'H' : ' ';
    s += e.attribute & dos::kSysFile ? 'S' : ' ';
    s += e.attribute & dos::kArchive ? 'A' : ' ';
    return s;
}

}  // namespace kv::picker
