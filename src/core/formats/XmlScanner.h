#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expat.h>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// A streaming reader of XML in UTF-8 with namespaces, giving the same events as expat with
// namespace processing (element and attribute names as namespace, separator and local name;
// the xmlns attributes taken as declarations and not reported) and refusing what expat
// refuses, with expat's error codes. It exists for speed: the sheets of a workbook run to a
// hundred megabytes of XML, which expat's byte-by-byte tokenizer reads at about 50 MB/s; this
// reader skips runs of plain text with a table lookup and hands whole runs on.
//
// It reads no document type declaration and no encoding but UTF-8: a document that has one
// (no spreadsheet writes them) is handed over before its first element, and prolog() keeps
// every byte fed until then so that expat can read it from the start.
//
// Fed a piece at a time; a token cut by the end of a piece is held back until the next one,
// and a run of text is handed on as far as it goes, so only the tail of a tag, comment or
// reference is ever held.
class XmlScanner
{
public:
    // As expat's handlers, with the user data first, and the element's local name besides: the
    // end of `name`, after the separator when it has a namespace.
    using StartHandler = void (*)(void* user, const char* name, const char* local, const char** attributes);
    using EndHandler = void (*)(void* user, const char* name, const char* local);
    using CharactersHandler = void (*)(void* user, const char* text, int length);

    enum class Outcome
    {
        Going,    // the piece is read; more may follow
        Finished, // the document is read whole
        Stopped,  // a handler called stop()
        Fault,    // not well formed: fault() and faultLine() tell why and where
        HandOver, // a document type or another encoding: for expat, from prolog()
    };

    XmlScanner(char separator, void* user, StartHandler start, EndHandler end, CharactersHandler characters);

    Outcome feed(const char* bytes, size_t size, bool last);
    // From a handler: no further event is given and feed answers Stopped.
    void stop() { m_stopped = true; }

    XML_Error fault() const { return m_fault; }
    unsigned long faultLine() const { return m_faultLine; }
    // The line of the token being read: from a handler, the line of its element.
    unsigned long line() const;
    // The bytes of an unfinished token held back for the next piece.
    size_t heldBack() const { return m_held.size(); }
    // Every byte fed before a hand-over.
    const std::string& prolog() const { return m_prolog; }

private:
    enum class Where
    {
        Start,   // nothing read yet: a byte order mark or an XML declaration may come
        Prolog,  // before the root element
        Content, // inside it
        Epilog,  // after it
    };
    // A name as written and as handed on. Each depth keeps the names of the last element read
    // there: the next element at the same depth (the next cell, the next row) is nearly always
    // written as that one was, with the same attributes in the same order, and its names are
    // then read by comparing its bytes with these, not scanned and made whole anew.
    struct Named
    {
        std::string written;               // as written, prefix and all
        bool colon = false;                // written has a prefix (kept for attributes)
        const std::string* name = nullptr; // made whole: every element's, an attribute's when prefixed
        size_t local = 0;                  // where an element's local name starts in name
        uint64_t generation = 0;           // of the bindings name was made under; 0 when not made
    };
    struct Level
    {
        Named element;                // while open, the element's own
        std::vector<Named> attributes; // in the order the element wrote them
        size_t distinct = 0;          // how many of the first attributes are known to differ,
        uint64_t distinctGeneration = 0; // as written, and as made whole under these bindings
        size_t bindings = 0;          // namespace declarations in force before the element
    };
    struct Binding
    {
        std::string prefix; // empty for the default namespace
        std::string uri;    // empty when the default namespace is taken back
    };
    struct Attribute
    {
        std::string_view raw;
        Named* known = nullptr; // its name kept at its depth; nullptr past what a depth keeps
        size_t name = 0;        // else where its name, when without a prefix, is copied in m_values
        size_t value = 0;       // where its value starts in m_values
    };
    // Bytes appended with no more than a comparison each time: the names and values of a tag's
    // attributes, of which a sheet has millions.
    class Bytes
    {
    public:
        void clear() { m_size = 0; }
        size_t size() const { return m_size; }
        const char* data() const { return m_data.get(); }
        void put(const char* bytes, size_t n)
        {
            if (n > m_capacity - m_size)
                grow(n);
            std::memcpy(m_data.get() + m_size, bytes, n);
            m_size += n;
        }
        void put(char c)
        {
            if (m_size == m_capacity)
                grow(1);
            m_data[m_size++] = c;
        }

    private:
        void grow(size_t n);
        size_t m_size = 0;
        size_t m_capacity = 256;
        std::unique_ptr<char[]> m_data = std::make_unique<char[]>(m_capacity);
    };
    struct CachedName
    {
        std::string raw;
        const std::string* name = nullptr;
        size_t local = 0; // where the local name starts in name
        bool element = false;
        uint64_t generation = 0;
    };

    size_t scan(const char* bytes, size_t size, bool last);
    const char* start(const char* p, const char* e, bool last);
    const char* outside(const char* p, const char* e);
    const char* markup(const char* p, const char* e, bool last);
    XML_Error misplaced() const;
    const char* startTag(const char* p, const char* e, bool last);
    const char* endTag(const char* p, const char* e, bool last);
    const char* instruction(const char* p, const char* e, bool last);
    const char* comment(const char* p, const char* e, bool last);
    const char* text(const char* p, const char* e, bool last, bool cdata);
    const char* reference(const char* p, const char* e, bool last, std::string& into);
    const char* attributeValue(const char* p, const char* e, char quote);
    bool declare(const Attribute& attribute, std::string_view value);
    // The name as handed on, and where its local name starts in it.
    const std::string* expanded(std::string_view raw, bool element, size_t* local = nullptr);
    bool openElement(bool empty);
    bool openPrefixed(Level& level);
    void closeLevel();

    const char* more(const char* p, bool last, XML_Error atEnd);
    const char* fail(const char* at, XML_Error code);
    void handOn(const char* text, size_t length);

    char m_separator;
    void* m_user;
    StartHandler m_start;
    EndHandler m_end;
    CharactersHandler m_characters;

    Where m_where = Where::Start;
    bool m_stopped = false;
    bool m_handOver = false;
    bool m_inCdata = false;
    bool m_needMore = false;
    bool m_prefixed = false; // an attribute of the tag being read has a prefix or is a declaration
    bool m_knownNames = false; // the tag being read wrote its attributes as the last one at its depth
    bool m_atStart = true; // nothing but a byte order mark read yet: the XML declaration's place
    XML_Error m_fault = XML_ERROR_NONE;
    unsigned long m_faultLine = 0;

    std::string m_held;
    std::string m_prolog;
    const char* m_buffer = nullptr; // the bytes being scanned
    const char* m_token = nullptr;  // where the token being read starts in them
    unsigned long m_lines = 0;      // line breaks in the bytes read before m_buffer

    std::vector<Level> m_levels; // the open elements, then the last ones closed at deeper depths
    size_t m_depth = 0;
    std::vector<Binding> m_bindings;
    uint64_t m_generation = 1; // changes with every change of the bindings
    std::array<CachedName, 64> m_cache;
    std::unordered_set<std::string> m_names; // every name handed on, kept while the reading lasts

    std::vector<Attribute> m_attributes;
    Bytes m_values; // the attributes' values, and names not kept at their depth, each ending in a nul
    std::vector<const char*> m_pointers; // names and values as handed on
    std::vector<std::string_view> m_seen; // the names of one element's attributes
    std::string m_decoded;  // a reference's character
};
