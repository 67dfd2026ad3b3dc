#pragma once

#include <QString>
#include <cstring>

class XmlScanner;
class ZipContainer;
struct XML_ParserStruct;

// Reads one XML part of an office file, a piece at a time as it unpacks from the ZIP
// container, handing its elements and characters to the reader derived from it. An element's
// name comes as its namespace, kSeparator and its local name ("local" alone outside any
// namespace), so that names are matched by their namespace whatever prefix the writer chose.
// The part is read by XmlScanner, several times quicker than expat on the large sheets; a
// part that declares a document type or an encoding other than UTF-8 (no spreadsheet writes
// either) is handed to expat from its first byte. Nothing outside the part is ever loaded
// (expat opens no external entity or DTD without a handler for them, and none is set), and a
// part that declares entities of its own is refused: no spreadsheet writes them, and their
// expansion is how a few bytes are made to stand for gigabytes. With two processor cores or
// more the part unpacks on a thread of its own while the calling thread reads it.
//
// What one part can cost is bounded: a tag, a comment or any other token longer than
// kMaxToken bytes, or elements nested deeper than kMaxDepth, refuse the part. Both readers
// hand characters on as they come but see a token only whole, and read the whole unfinished
// token again with each new piece (expat before version 2.6; Debian 12 has 2.5), so that one
// attribute of a few hundred megabytes would take minutes; and both keep every open element.
class XmlPart
{
public:
    // No XML name holds this character, nor can a document spell it.
    static constexpr char kSeparator = '\001';
    // A cell's value in an attribute (32 767 characters, each as a character reference at
    // worst) and a formula fit many times over.
    static constexpr qint64 kMaxToken = 1024 * 1024;
    // Spreadsheets nest a dozen levels.
    static constexpr int kMaxDepth = 1000;

    virtual ~XmlPart();
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    // Parses the part `name` of `zip` from its start. Every byte of the part is unpacked (and
    // so checked against its checksum) unless the reader abandons it; false when the part is
    // missing, damaged, too large or its XML is not well formed, with the reason in `error`
    // ("xl/worksheets/sheet1.xml danneggiato (riga 3: un elemento chiuso da un altro)").
    bool parse(const ZipContainer& zip, const QString& name, QString* error);

protected:
    XmlPart();

    // `local` is the element's local name, the end of `name`. `attributes` are name, value,
    // name, value, ..., nullptr, in UTF-8; every text is UTF-8.
    virtual void startElement(const char* name, const char* local, const char** attributes) = 0;
    virtual void endElement(const char* name, const char* local) = 0;
    // A piece of the characters of the element that is open; one run of text may come in
    // several pieces.
    virtual void characters(const char* text, int length);
    // After each piece of the part: its bytes parsed so far, and the size it claims (-1 when
    // it claims none).
    virtual void progress(qint64 done, qint64 total);

    // Called from a handler: the rest of the part is not parsed. With `abandon` it is not
    // unpacked either (the reading is cancelled or refused); without, it is only checked.
    void stop(bool abandon = false);
    // Called from a handler: the part is refused for `reason`, which parse gives as its error;
    // the rest of it is neither parsed nor unpacked.
    void refuse(const QString& reason);

private:
    // The handlers of expat and of the scanner, which gives the local name with the name.
    static void onStart(void* self, const char* name, const char** attributes);
    static void onEnd(void* self, const char* name);
    static void onOpen(void* self, const char* name, const char* local, const char** attributes);
    static void onClose(void* self, const char* name, const char* local);
    static void onCharacters(void* self, const char* text, int length);
    static void onEntity(void* self, const char* name, int parameter, const char* value, int valueLength,
                         const char* base, const char* systemId, const char* publicId, const char* notation);

    // The line of the token being read, for a refusal.
    unsigned long currentLine() const;

    XmlScanner* m_scanner = nullptr; // while the scanner reads the part
    XML_ParserStruct* m_parser = nullptr; // when expat has taken it over
    QString m_name; // of the part being parsed
    QString m_refusal;
    bool m_stopped = false;
    bool m_abandoned = false;
    bool m_entities = false;
    int m_depth = 0;
};

namespace xml_part {

// The local name of an element or attribute name, without its namespace.
const char* localName(const char* name);
// Inline, so that a comparison with a short literal is a few instructions.
inline bool is(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}
// The value of the attribute `name` (with its namespace as in an element's name); nullptr
// when the element has none.
const char* attribute(const char** attributes, const char* name);
// The value of the first attribute in any namespace with the local name `local`.
const char* namespacedAttribute(const char** attributes, const char* local);

} // namespace xml_part
