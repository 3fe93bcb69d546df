#include "common/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kv {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// zlib's output is cut into IDAT chunks of this size.
constexpr size_t kChunkBytes = 64 * 1024;

void putBig32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

int paethOf(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Filters `raw` against the row above (`up`, zeros for the first row) into
// out[1..], with the filter type in out[0]. Every pixel is at most a byte,
// so the byte to the left is the previous one.
void filterRow(PngFilter f, const uint8_t* raw, const uint8_t* up, size_t n, uint8_t* out) {
    out[0] = static_cast<uint8_t>(f);
    uint8_t* o = out + 1;
    switch (f) {
    case PngFilter::None: std::memcpy(o, raw, n); break;
    case PngFilter::Sub:
        o[0] = raw[0];
        for (size_t i = 1; i < n; ++i) o[i] = static_cast<uint8_t>(raw[i] - raw[i - 1]);
        break;
    case PngFilter::Up:
        for (size_t i = 0; i < n; ++i) o[i] = static_cast<uint8_t>(raw[i] - up[i]);
        break;
    case PngFilter::Paeth:
        o[0] = static_cast<uint8_t>(raw[0] - up[0]);
        for (size_t i = 1; i < n; ++i) o[i] = static_cast<uint8_t>(raw[i] - paethOf(raw[i - 1], up[i], up[i - 1]));
        break;
    case PngFilter::Adaptive: break;
    }
}

// The usual measure of how well a filtered row will compress.
uint64_t costOf(const uint8_t* filtered, size_t n) {
    uint64_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(filtered[i])));
    return sum;
}

}  // namespace

int coloursFor(uint8_t largest) {
    if (largest < 2) return 2;
    if (largest < 4) return 4;
    if (largest < 16) return 16;
    return 256;
}

// Chosen with bench/app png_bench on the demo maps' exports and screens:
// flat areas and thin lines compress best unfiltered at four bits a pixel,
// and level 6 is about as small as 9 at a fraction of the time.
PngSettings defaultPngSettings() { return PngSettings{6, Z_DEFAULT_STRATEGY, PngFilter::None, true}; }

struct PngWriter::Zlib {
    z_stream s{};
    bool open = false;
    ~Zlib() {
        if (open) deflateEnd(&s);
    }
};

PngWriter::PngWriter(std::FILE* out, PngSettings settings) : out_(out), settings_(settings), z_(new Zlib) {}

PngWriter::~PngWriter() = default;

bool PngWriter::fail(int code) {
    failed_ = true;
    if (error_ == 0) error_ = code;
    return false;
}

bool PngWriter::chunk(const char type[4], const uint8_t* data, size_t size) {
    uint8_t head[8];
    putBig32(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    putBig32(tail, static_cast<uint32_t>(crc));
    errno = 0;
    if (std::fwrite(head, 1, 8, out_) != 8 || (size > 0 && std::fwrite(data, 1, size, out_) != size) ||
        std::fwrite(tail, 1, 4, out_) != 4)
        return fail(errno != 0 ? errno : EIO);
    return true;
}

bool PngWriter::begin(int width, int height, const Palette& palette, int colours) {
    if (begun_ || failed_ || done_ || out_ == nullptr) return fail(0);
    begun_ = true;
    if (width < 1 || height < 1 || colours < 1 || colours > 256) return fail(0);
    const int entries = coloursFor(static_cast<uint8_t>(colours - 1));
    bits_ = !settings_.packed || entries == 256 ? 8 : entries == 16 ? 4 : entries == 4 ? 2 : 1;
    width_ = width;
    height_ = height;
    const size_t rowBytes = (static_cast<size_t>(width) * static_cast<size_t>(bits_) + 7) / 8;
    raw_.assign(rowBytes, 0);
    previous_.assign(rowBytes, 0);
    filtered_.assign(rowBytes + 1, 0);
    if (settings_.filter == PngFilter::Adaptive) trial_.assign(rowBytes + 1, 0);
    compressed_.resize(kChunkBytes);
    // Colour numbers past the palette are refused by the rows' check.
    colours_ = entries;

    z_stream& s = z_->s;
    if (deflateInit2(&s, std::clamp(settings_.level, 0, 9), Z_DEFLATED, 15, 9, settings_.strategy) != Z_OK)
        return fail(ENOMEM);
    z_->open = true;
    s.next_out = compressed_.data();
    s.avail_out = static_cast<uInt>(compressed_.size());

    errno = 0;
    if (std::fwrite(kSignature, 1, sizeof kSignature, out_) != sizeof kSignature) return fail(errno != 0 ? errno : EIO);
    uint8_t ihdr[13];
    putBig32(ihdr, static_cast<uint32_t>(width));
    putBig32(ihdr + 4, static_cast<uint32_t>(height));
    ihdr[8] = static_cast<uint8_t>(bits_);
    ihdr[9] = 3;  // colour-mapped
    ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filtering, no interlace
    if (!chunk("IHDR", ihdr, sizeof ihdr)) return false;
    uint8_t plte[256 * 3];
    for (int i = 0; i < entries; ++i) {
        const uint32_t c = palette[static_cast<size_t>(i)];
        plte[i * 3] = static_cast<uint8_t>(c >> 16);
        plte[i * 3 + 1] = static_cast<uint8_t>(c >> 8);
        plte[i * 3 + 2] = static_cast<uint8_t>(c);
    }
    return chunk("PLTE", plte, static_cast<size_t>(entries) * 3);
}

// Feeds one filtered row to zlib and writes each chunk's worth of output.
bool PngWriter::deflateRow(const uint8_t* data, size_t size, bool last) {
    z_stream& s = z_->s;
    s.next_in = const_cast<uint8_t*>(data);
    s.avail_in = static_cast<uInt>(size);
    for (;;) {
        const int r = deflate(&s, last ? Z_FINISH : Z_NO_FLUSH);
        if (r == Z_STREAM_ERROR) return fail(0);
        if (s.avail_out == 0 || (last && r == Z_STREAM_END)) {
            const size_t n = compressed_.size() - s.avail_out;
            if (n > 0 && !chunk("IDAT", compressed_.data(), n)) return false;
            s.next_out = compressed_.data();
            s.avail_out = static_cast<uInt>(compressed_.size());
        }
        if (last ? r == Z_STREAM_END : s.avail_in == 0 && s.avail_out != 0) return true;
    }
}

bool PngWriter::writeRows(const uint8_t* rows, int count, ptrdiff_t stride) {
    if (!begun_ || failed_ || done_) return fail(0);
    if (count < 0 || count > height_ - rowsDone_) return fail(0);
    const size_t n = raw_.size();
    for (int r = 0; r < count; ++r, rows += stride) {
        // Colour numbers are below a power of two, so one OR finds any past it.
        uint8_t all = 0;
        for (int x = 0; x < width_; ++x) all |= rows[x];
        if (all >= colours_) return fail(0);
        if (bits_ == 8) {
            std::memcpy(raw_.data(), rows, n);
        } else if (bits_ == 4) {
            // The usual case (16 colours), a byte at a time.
            const int pairs = width_ / 2;
            for (int i = 0; i < pairs; ++i) raw_[static_cast<size_t>(i)] = static_cast<uint8_t>(rows[2 * i] << 4 | rows[2 * i + 1]);
            if (width_ % 2 != 0) raw_[static_cast<size_t>(pairs)] = static_cast<uint8_t>(rows[width_ - 1] << 4);
        } else {
            // Each byte holds 8 / bits_ pixels, the leftmost in the high bits.
            const int perByte = 8 / bits_;
            for (size_t i = 0; i < n; ++i) {
                const int first = static_cast<int>(i) * perByte;
                unsigned b = 0;
                for (int k = 0; k < perByte; ++k) b = b << bits_ | (first + k < width_ ? rows[first + k] : 0u);
                raw_[i] = static_cast<uint8_t>(b);
            }
        }
        if (settings_.filter != PngFilter::Adaptive) {
            filterRow(settings_.filter, raw_.data(), previous_.data(), n, filtered_.data());
        } else {
            uint64_t best = std::numeric_limits<uint64_t>::max();
            for (PngFilter f : {PngFilter::None, PngFilter::Sub, PngFilter::Up, PngFilter::Paeth}) {
                filterRow(f, raw_.data(), previous_.data(), n, trial_.data());
                const uint64_t cost = costOf(trial_.data() + 1, n);
                if (cost < best) {
                    best = cost;
                    filtered_.swap(trial_);
                }
            }
        }
        previous_.swap(raw_);
        ++rowsDone_;
        if (!deflateRow(filtered_.data(), n + 1, false)) return false;
    }
    return true;
}

bool PngWriter::finish() {
    if (!begun_ || failed_ || done_ || rowsDone_ != height_) return fail(0);
    if (!deflateRow(nullptr, 0, true)) return false;
    if (!chunk("IEND", nullptr, 0)) return false;
    done_ = true;  // the picture is complete: nothing more may be added
    return true;
}

bool writePng(const IndexedImage& image, std::FILE* out, std::string* why, PngSettings settings) {
    PngWriter w(out, settings);
    const bool whole = image.width > 0 && image.height > 0 &&
                       image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (whole && w.begin(image.width, image.height, image.palette, image.colours) &&
        w.writeRows(image.pixels.data(), image.height, image.width) && w.finish())
        return true;
    if (why != nullptr)
        *why = !whole ? "there is no picture" : w.error() != 0 ? std::strerror(w.error()) : "the picture could not be written";
    return false;
}

}  // namespace kv
