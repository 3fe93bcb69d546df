// The directory list dialog through which every file is chosen: a framed
// list of the subdirectories and matching files of a directory on the text
// screen, with sorting, two layouts, typed names and masks.
#pragma once

#include <cstdint>
#include <string>

#include "picker/picker_parts.h"

namespace kv {

// The sort key the next dialog opens with; the loaders set it to Name just
// before calling, and the sort keys of the dialog change it.
inline PickSortKey& PickFileSort() { return pickerState().sort; }

// `mask`: a wildcard, optionally with a drive and directory ("*.kom",
// "A:*.KOM", "C:\MAPS\"). `status`: 0 a file was chosen and `name` holds it;
// 1 left with Esc; 2 not enough memory; 3 nothing matched and the "No files"
// prompt was left; 99 DOS did not report the current directory. `name` is
// empty unless the status is 0.
void PickFile(std::string& name, const std::string& mask, int16_t& status);

// At program start, once the text screen is set: the colours for the kind
// of text screen in use (monochrome in video mode 7).
void choosePickerColours();

}  // namespace kv
