/*
 * Builds XML as growing text: open() leaves the start tag unfinished so that attributes can
 * follow, and the next child, text or close() ends it. out_ holds the text being written and
 * pieces_ what comes before it, which lets append() move a finished part in without joining
 * strings. The stack open_ gives the indentation and the closing names, while the flags describe
 * the innermost open element only. Text and string attributes go through appendEscaped(), which
 * decodes UTF-8 only when a plain copy will not do.
 */
#include "tmx/xml_writer.h"

#include <charconv>

namespace kv::tmx {

namespace {

// The code point at `i` of UTF-8 text and its length; a malformed byte is
// taken alone as U+FFFD.
char32_t decode(std::string_view s, size_t i, size_t* length) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    // The lead byte's high bits give the length, 0 for a continuation byte or an impossible lead.
    // Checking i + n against the size keeps a sequence cut off at the end of the text from being
    // read past it.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        *length = 1;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload: for E2 82 AC, n is 3 and 0x7F >> 3 is 0x0F, which
    // leaves 2; the two rounds below give 0x82 and then 0x20AC.
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            *length = 1;
            return 0xFFFD;
        }
        c = c << 6 | (byte(i + k) & 0x3F);
    }
    *length = n;
    return c;
}

bool xmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

std::string xmlEscaped(std::string_view text, bool attribute) {
    std::string out;
    appendEscaped(out, text, attribute);
    return out;
}

void appendEscaped(std::string& out, std::string_view text, bool attribute) {
    // Most texts are plain printable ASCII: taken whole.
    bool plain = true;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out.append(text);
        return;
    }
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        const char32_t c = decode(text, i, &n);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        case '\r': out += "&#13;"; break;
        default:
            // Length 1 tells a malformed byte from a real U+FFFD, which takes three bytes and is
            // copied as it stands.
            if (!xmlChar(c) || (c == 0xFFFD && n == 1))
                out += "\xEF\xBF\xBD";
            else
                out.append(text.substr(i, n));
        }
        i += n;
    }
}

XmlWriter::XmlWriter() : out_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {}

XmlWriter::XmlWriter(int depth) : depth_(static_cast<size_t>(depth)) {}

void XmlWriter::append(XmlWriter&& part) {
    endStartTag();
    std::vector<std::string> taken = part.takePieces();
    for (std::string& piece : taken) {
        // An empty piece must not set hasChildren_, or close() would break the line in an element
        // without children.
        if (piece.empty()) continue;
        hasChildren_ = true;
        pieces_.push_back(std::move(out_));
        out_.clear();
        pieces_.push_back(std::move(piece));
    }
}

std::string XmlWriter::take() {
    std::string whole;
    size_t size = out_.size();
    for (const std::string& p : pieces_) size += p.size();
    whole.reserve(size);
    for (const std::string& p : pieces_) whole += p;
    whole += out_;
    pieces_.clear();
    out_.clear();
    return whole;
}

std::vector<std::string> XmlWriter::takePieces() {
    std::vector<std::string> all = std::move(pieces_);
    all.push_back(std::move(out_));
    pieces_.clear();
    out_.clear();
    return all;
}

void XmlWriter::endStartTag() {
    if (inStartTag_) out_ += ">";
    inStartTag_ = false;
}

void XmlWriter::open(std::string_view name) {
    endStartTag();
    // A part begins even its first element with a line break, since it follows a start tag or a
    // sibling. The root of a whole document needs none: the declaration ends with one.
    if (!open_.empty() || depth_ > 0) {
        hasChildren_ = true;
        out_ += "\n";
    }
    out_.append(depth_ + open_.size(), ' ');
    out_ += "<";
    out_ += name;
    open_.emplace_back(name);
    inStartTag_ = true;
    hasChildren_ = hasText_ = false;
}

void XmlWriter::attribute(std::string_view name, std::string_view value) {
    out_ += " ";
    out_ += name;
    out_ += "=\"";
    appendEscaped(out_, value, true);
    out_ += '"';
}

void XmlWriter::attribute(std::string_view name, long long value) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_.append(digits, end);
    out_ += '"';
}

void XmlWriter::text(std::string_view text) {
    endStartTag();
    appendEscaped(out_, text, false);
    hasText_ = true;
}

void XmlWriter::close() {
    // At least one element must be open. The name survives pop_back() because the view points at
    // the caller's characters, not into open_.
    const std::string_view name = open_.back();
    open_.pop_back();
    if (inStartTag_) {
        out_ += "/>";
        inStartTag_ = false;
    } else {
        if (hasChildren_ && !hasText_) {
            out_ += "\n";
            out_.append(depth_ + open_.size(), ' ');
        }
        out_ += "</";
        out_ += name;
        out_ += '>';
    }
    // The parent has children now.
    hasChildren_ = true;
    hasText_ = false;
    if (open_.empty() && depth_ == 0) out_ += "\n";
}

}  // namespace kv::tmx
