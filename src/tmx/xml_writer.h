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
    // A part of a document written apart (on another thread, say) and put
    // into it by append(): its elements lie `depth` levels down.
    explicit XmlWriter(int depth);

    void reserve(size_t bytes) { out_.reserve(bytes); }
    void open(std::string_view name);  // <name ...
    // An attribute of the element just opened; before its first child.
    void attribute(std::string_view name, std::string_view value);
    void attribute(std::string_view name, long long value);
    void text(std::string_view text);  // character data inside the open element
    void close();                       // </name>, or /> when it is empty
    // A part made with XmlWriter(depth), its elements all closed, as the
    // next children of the open element (which is `depth` - 1 levels down).
    // The part's text is taken over, not copied.
    void append(XmlWriter&& part);

    // The document, every element closed: whole, or as the pieces it was
    // made of (the parts appended are pieces of their own).
    std::string take();
    std::vector<std::string> takePieces();

private:
    void endStartTag();

    std::string out_;
    std::vector<std::string> pieces_;  // the text before out_
    std::vector<std::string_view> open_;
    size_t depth_ = 0;  // of a part: the levels above it
    bool inStartTag_ = false;
    bool hasChildren_ = false;  // of the innermost open element: elements (indented) rather than text
    bool hasText_ = false;
};

}  // namespace kv::tmx
