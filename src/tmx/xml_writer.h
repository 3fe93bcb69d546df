// A small XML writer: elements, attributes and text, every value escaped,
// so that no name or note from a map can break the document it goes into.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv::tmx {

// `text` with &, <, >, " and ' written as references, and tabs, line breaks
// and carriage returns in attribute values as character references (an XML
// reader would turn them into spaces). Characters XML 1.0 cannot carry at
// all (other C0 controls, U+FFFE, U+FFFF) become U+FFFD; the text is taken
// to be UTF-8.
std::string xmlEscaped(std::string_view text, bool attribute);
// The same, appended to `out`.
void appendEscaped(std::string& out, std::string_view text, bool attribute);

// Element and attribute names are the writer's own words, never a map's:
// they are not escaped, and the element names are kept as given (string
// literals) until closed.
class XmlWriter {
public:
    XmlWriter();  // starts with the XML declaration (UTF-8)

    void reserve(size_t bytes) { out_.reserve(bytes); }
    void open(std::string_view name);  // <name ...
    // An attribute of the element just opened; before its first child.
    void attribute(std::string_view name, std::string_view value);
    void attribute(std::string_view name, long long value);
    void text(std::string_view text);  // character data inside the open element
    void close();                       // </name>, or /> when it is empty

    // The document; every element must be closed.
    const std::string& str() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void endStartTag();

    std::string out_;
    std::vector<std::string_view> open_;
    bool inStartTag_ = false;
    bool hasChildren_ = false;  // of the innermost open element: elements (indented) rather than text
    bool hasText_ = false;
};

}  // namespace kv::tmx
