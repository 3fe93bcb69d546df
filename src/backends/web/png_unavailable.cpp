// The PNG writer of the page's build, which has no zlib: every picture the
// page makes goes through the browser's own encoder (canvas.toBlob), so a
// PNG file asked of the program itself (a script's "shot") is refused with
// a reason instead.
#include "common/png_writer.h"

#include <cerrno>

namespace kv {

namespace {

constexpr const char* kNoPng = "the page writes PNG files only through the browser";

}  // namespace

int coloursFor(uint8_t largest) {
    if (largest < 2) return 2;
    if (largest < 4) return 4;
    if (largest < 16) return 16;
    return 256;
}

PngSettings defaultPngSettings() { return PngSettings{6, 0, PngFilter::None, true}; }

struct PngWriter::Zlib {};

PngWriter::PngWriter(std::FILE* out, PngSettings settings) : out_(out), settings_(settings), z_(new Zlib) {}

PngWriter::~PngWriter() = default;

bool PngWriter::fail(int code) {
    failed_ = true;
    if (error_ == 0) error_ = code;
    return false;
}

bool PngWriter::begin(int, int, const Palette&, int) { return fail(ENOSYS); }
bool PngWriter::writeRows(const uint8_t*, int, ptrdiff_t) { return fail(ENOSYS); }
bool PngWriter::finish() { return fail(ENOSYS); }

bool writePng(const IndexedImage&, std::FILE*, std::string* why, PngSettings) {
    if (why != nullptr) *why = kNoPng;
    return false;
}

}  // namespace kv
