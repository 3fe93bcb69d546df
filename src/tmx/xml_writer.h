// A small XML writer: elements, attributes and text, every value escaped,
// so that no name or note from a map can break the document it goes into.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::tmx {

// `text` with &, <, >, " and ' written as references, and tabs, line breaks
// and carriage returns in attribute values as character references (an XML
// reader would turn them into spaces). Characters XML 1.0 cannot carry at
// all (other C0 controls, U+FFFE, U+FFFF) become U+FFFD; the text is taken
// to be UTF-8.
std::string xmlEscaped(std::string_view text, bool attribute);

class XmlWriter {
public:
    XmlWriter();  // starts with the XML declaration (UTF-8)

    void open(std::string_view name);  // <name ...
    // An attribute of the element just opened; before its first child.
    void attribute(std::string_view name, std::string_view value);
    void attribute(std::string_view name, long long value);
    void text(std::string_view text);  // character data inside the open element
    void close();                       // </name>, or /> when it is empty

    // The document; every element must be closed.
    const std::string& str() const { return out_; }

private:
    void endStartTag();

    std::string out_;
    std::vector<std::string> open_;
    bool inStartTag_ = false;
    bool hasChildren_ = false;  // of the innermost open element: elements (indented) rather than text
    bool hasText_ = false;
};

}  // namespace kv::tmx
