// kvpick: the directory list dialog on the host set-up of korview, for
// scripted end-to-end runs. It opens the dialog with the mask given as
// parameter 1 over a dotted backdrop, then shows the status and the name on
// the bottom rows, waits for a key and ends with 100 + the status.
#include <string>

#include "app/hosted.h"
#include "crt/crt.h"
#include "dos/dos.h"
#include "gui/text_entry.h"
#include "input/pointer.h"
#include "machine/machine.h"
#include "picker/pick_file.h"
#include "picker/picker_parts.h"

namespace {

int pickMain() {
    // The list's own program object, made as the program makes its own.
    const kv::PickerParts program;
    kv::machine().setTextMode();
    kv::crt::resetCrt();
    kv::choosePickerColours();

    // Something to see behind the dialog, so that putting it back shows.
    kv::crt::fillRect(1, 1, kv::crt::kScreenCols, kv::crt::kScreenRows, '.', 0x07);
    kv::crt::writeAt(1, 1, 0x70, " kvpick ");

    std::string name;
    int16_t status = -1;
    kv::PickFileSort() = kv::PickSortKey::Name;
    kv::PickFile(name, kv::dos::paramStr(1), status);

    kv::crt::writeAt(1, 24, 0x0F, "status " + std::to_string(status));
    kv::crt::writeAt(1, 25, 0x0F, "name [" + name + "]");
    kv::readKey();
    return 100 + status;
}

}  // namespace

int main(int argc, char** argv) { return kv::host::runHosted(argc, argv, pickMain); }
