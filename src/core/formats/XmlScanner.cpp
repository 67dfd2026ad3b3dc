#include "core/formats/XmlScanner.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// Bytes that end a run of plain text: markup, references, carriage returns, the '>' of a
// "]]>", control characters and the bytes of characters beyond ASCII (checked as UTF-8). In an
// attribute's value tabs and line feeds end a run too, as they become spaces, and so do the
// quotes, one of which ends the value; '>' does not.
struct Classes
{
    bool text[256] = {};
    bool value[256] = {};
    unsigned char name[256] = {}; // 1: may go on a name, 2: may also start one
    bool space[256] = {};         // the blanks between a tag's parts
};

constexpr Classes makeClasses()
{
    Classes c;
    for (int b = 0; b < 256; ++b) {
        const bool control = b < 0x20 && b != '\t' && b != '\n';
        c.text[b] = control || b >= 0x80 || b == '<' || b == '&' || b == '>';
        c.value[b] = b < 0x20 || b >= 0x80 || b == '<' || b == '&' || b == '"' || b == '\'';
        const bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || b == ':';
        const bool other = (b >= '0' && b <= '9') || b == '-' || b == '.';
        c.name[b] = letter ? 3 : other ? 1 : 0;
        c.space[b] = b == ' ' || b == '\n' || b == '\t' || b == '\r';
    }
    return c;
}
constexpr Classes kClasses = makeClasses();

// The first bytes of a piece joined to a token the piece before cut: a tag or a reference
// is seldom longer.
constexpr size_t kBite = 4096;

// Distinct names kept while a part is read (expat keeps them too): a spreadsheet has a few
// hundred; a part made of a million different ones is refused before they fill the memory.
constexpr size_t kMaxNames = 1000000;

// What each depth keeps of the last element read there: the names of its first attributes,
// and only names of a reasonable length, so that a tag of a megabyte of attributes, at every
// depth, costs no more memory than it did to read. A spreadsheet's elements have a handful.
constexpr size_t kKeptAttributes = 32;
constexpr size_t kKeptLength = 128;

bool isSpace(char c)
{
    return kClasses.space[static_cast<unsigned char>(c)];
}

// The length of the UTF-8 character at s, a character XML allows: 0 when e cuts it, -1 when it
// is not one (a stray or overlong byte, a surrogate, past U+10FFFF, U+FFFE or U+FFFF).
int utf8Sequence(const char* s, const char* e)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    const unsigned c = p[0];
    int n = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return -1;
    }
    for (int i = 1; i < n; ++i) {
        if (s + i >= e)
            return 0;
        const unsigned b = p[i];
        if (b < (i == 1 ? low : 0x80u) || b > (i == 1 ? high : 0xBFu))
            return -1;
    }
    if (n == 3 && c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE)
        return -1;
    return n;
}

// The end of the name starting at p: e when the bytes end first (the name may go on in the
// next piece), nullptr when no name starts at p or it holds a byte that is not UTF-8.
const char* nameEnd(const char* p, const char* e)
{
    if (p == e)
        return e;
    const auto first = static_cast<unsigned char>(*p);
    if (first < 0x80) {
        if (!(kClasses.name[first] & 2))
            return nullptr;
        ++p;
    }
    while (p < e) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            if (!(kClasses.name[c] & 1))
                return p;
            ++p;
            continue;
        }
        const int n = utf8Sequence(p, e);
        if (n < 0)
            return nullptr;
        if (n == 0)
            return e;
        p += n;
    }
    return e;
}

// A name as namespaces allow it: at most one colon, with a name on either side.
bool qualified(std::string_view name)
{
    size_t colon = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] != ':')
            continue;
        if (colon != 0 || i == 0 || i + 1 == name.size())
            return false;
        colon = i;
    }
    if (colon == 0)
        return true;
    const auto next = static_cast<unsigned char>(name[colon + 1]);
    return next >= 0x80 || (kClasses.name[next] & 2);
}

bool hasColon(std::string_view name)
{
    for (const char c : name) {
        if (c == ':')
            return true;
    }
    return false;
}

// The end of the name at p, a name as namespaces allow it, with `colon` set when it has a
// prefix: e when the bytes end first, nullptr when no such name starts at p. Names in ASCII,
// which are nearly all, take one pass.
const char* qualifiedEnd(const char* p, const char* e, bool& colon)
{
    // A name of one letter, as a sheet's cells and their attributes have: c, r, s, t, v.
    if (e - p >= 2 && kClasses.name[static_cast<unsigned char>(p[0])] == 3 && p[0] != ':' &&
        !kClasses.name[static_cast<unsigned char>(p[1])] && static_cast<unsigned char>(p[1]) < 0x80) {
        colon = false;
        return p + 1;
    }
    const char* q = p;
    const char* at = nullptr;
    for (; q < e; ++q) {
        const auto c = static_cast<unsigned char>(*q);
        if (c >= 0x80) {
            const char* end = nameEnd(p, e);
            if (!end || end == e)
                return end;
            const std::string_view name(p, size_t(end - p));
            if (!qualified(name))
                return nullptr;
            colon = hasColon(name);
            return end;
        }
        if (!(kClasses.name[c] & 1))
            break;
        if (c == ':') {
            if (at)
                return nullptr;
            at = q;
        }
    }
    if (q == e)
        return e;
    if (q == p || *p == ':' || !(kClasses.name[static_cast<unsigned char>(*p)] & 2))
        return nullptr;
    if (at && (at + 1 == q || !(kClasses.name[static_cast<unsigned char>(at[1])] & 2)))
        return nullptr;
    colon = at != nullptr;
    return q;
}

// Whether the n bytes at p are those at w. Names are short: they are compared here eight
// bytes at a time (the last eight overlapping the ones before), or byte by byte below eight,
// which is quicker than a call.
bool sameName(const char* p, const char* w, size_t n)
{
    if (n >= 8) {
        const auto word = [](const char* at) {
            uint64_t v;
            std::memcpy(&v, at, sizeof v);
            return v;
        };
        for (size_t i = 0; i + 8 < n; i += 8) {
            if (word(p + i) != word(w + i))
                return false;
        }
        return word(p + n - 8) == word(w + n - 8);
    }
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != w[i])
            return false;
    }
    return true;
}

// The end of the name at p when it is `written`, a name read before: its bytes, then a byte
// that cannot go on a name. nullptr when it is not, or when e may cut it.
const char* knownEnd(std::string_view written, const char* p, const char* e)
{
    const size_t n = written.size();
    if (n == 0 || size_t(e - p) <= n || !sameName(p, written.data(), n))
        return nullptr;
    const auto next = static_cast<unsigned char>(p[n]);
    return next < 0x80 && !(kClasses.name[next] & 1) ? p + n : nullptr;
}

bool sameBytes(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && sameName(a.data(), b.data(), a.size());
}

bool isDeclaration(std::string_view name)
{
    return name.size() >= 5 && name.substr(0, 5) == "xmlns" && (name.size() == 5 || name[5] == ':');
}

// Whether the bytes from p start with `word`: 1 yes, 0 no, -1 when e comes first.
int startsWith(const char* p, const char* e, std::string_view word)
{
    const size_t have = std::min(size_t(e - p), word.size());
    if (std::memcmp(p, word.data(), have) != 0)
        return 0;
    return have == word.size() ? 1 : -1;
}

const char* find(const char* p, const char* e, std::string_view what)
{
    const void* found = memmem(p, size_t(e - p), what.data(), what.size());
    return static_cast<const char*>(found);
}

unsigned long lineBreaks(const char* p, const char* e)
{
    unsigned long n = 0;
    while (p < e && (p = static_cast<const char*>(std::memchr(p, '\n', size_t(e - p))))) {
        ++n;
        ++p;
    }
    return n;
}

void appendUtf8(std::string& into, char32_t c)
{
    if (c < 0x80) {
        into += char(c);
    } else if (c < 0x800) {
        into += char(0xC0 | (c >> 6));
        into += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        into += char(0xE0 | (c >> 12));
        into += char(0x80 | ((c >> 6) & 0x3F));
        into += char(0x80 | (c & 0x3F));
    } else {
        into += char(0xF0 | (c >> 18));
        into += char(0x80 | ((c >> 12) & 0x3F));
        into += char(0x80 | ((c >> 6) & 0x3F));
        into += char(0x80 | (c & 0x3F));
    }
}

bool xmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The encoding an XML declaration names is UTF-8, said or left out. False as well for a
// declaration this reader does not take apart, which expat then reads and judges.
bool declaresUtf8(std::string_view d)
{
    size_t i = 0;
    while (i < d.size() && isSpace(d[i]))
        ++i;
    if (i == 0 || d.substr(i, 7) != "version")
        return false;
    const size_t at = d.find("encoding");
    if (at == std::string_view::npos)
        return true;
    i = at + 8;
    while (i < d.size() && isSpace(d[i]))
        ++i;
    if (i == d.size() || d[i] != '=')
        return false;
    ++i;
    while (i < d.size() && isSpace(d[i]))
        ++i;
    if (i == d.size() || (d[i] != '"' && d[i] != '\''))
        return false;
    const size_t close = d.find(d[i], i + 1);
    if (close == std::string_view::npos)
        return false;
    const std::string_view name = d.substr(i + 1, close - i - 1);
    constexpr std::string_view utf8 = "utf-8";
    return name.size() == utf8.size() && std::equal(name.begin(), name.end(), utf8.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
           });
}

bool hasDuplicate(std::vector<std::string_view>& names)
{
    if (names.size() <= 8) {
        for (size_t i = 0; i < names.size(); ++i) {
            for (size_t j = i + 1; j < names.size(); ++j) {
                if (names[i] == names[j])
                    return true;
            }
        }
        return false;
    }
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) != names.end();
}

} // namespace

void XmlScanner::Bytes::grow(size_t n)
{
    const size_t capacity = std::max(2 * m_capacity, m_size + n);
    auto data = std::make_unique<char[]>(capacity);
    std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = capacity;
}

XmlScanner::XmlScanner(char separator, void* user, StartHandler start, EndHandler end,
                       CharactersHandler characters)
    : m_separator(separator), m_user(user), m_start(start), m_end(end), m_characters(characters)
{
}

unsigned long XmlScanner::line() const
{
    return 1 + m_lines + (m_buffer ? lineBreaks(m_buffer, m_token) : 0);
}

XmlScanner::Outcome XmlScanner::feed(const char* bytes, size_t size, bool last)
{
    if (m_fault != XML_ERROR_NONE)
        return Outcome::Fault;
    if (m_stopped)
        return Outcome::Stopped;
    if (size > 0 && (m_where == Where::Start || m_where == Where::Prolog))
        m_prolog.append(bytes, size);
    // A token the last piece cut is finished in a copy with as little of this piece as it
    // takes; the rest of the piece is read where it is.
    size_t from = 0;
    if (!m_held.empty()) {
        size_t taken = 0;
        size_t bite = std::min(size, kBite);
        for (;;) {
            if (bite > taken)
                m_held.append(bytes + taken, bite - taken);
            taken = bite;
            const size_t earlier = m_held.size() - taken;
            const bool whole = taken == size;
            const size_t used = scan(m_held.data(), m_held.size(), last && whole);
            if (m_fault != XML_ERROR_NONE)
                return Outcome::Fault;
            if (m_handOver)
                return Outcome::HandOver;
            m_lines += lineBreaks(m_held.data(), m_held.data() + used);
            if (used >= earlier) {
                from = used - earlier;
                m_held.clear();
                break;
            }
            m_held.erase(0, used);
            if (whole || m_stopped) {
                from = size;
                break;
            }
            bite = std::min(size, bite * 8);
        }
    }
    if (m_held.empty() && !m_stopped && from < size) {
        const size_t used = scan(bytes + from, size - from, last);
        if (m_fault != XML_ERROR_NONE)
            return Outcome::Fault;
        if (m_handOver)
            return Outcome::HandOver;
        m_lines += lineBreaks(bytes + from, bytes + from + used);
        if (from + used < size)
            m_held.assign(bytes + from + used, size - from - used);
    }
    if (m_where == Where::Content || m_where == Where::Epilog)
        std::string().swap(m_prolog);
    if (m_stopped)
        return Outcome::Stopped;
    if (!last)
        return Outcome::Going;
    if (m_where != Where::Epilog) {
        m_fault = m_inCdata ? XML_ERROR_UNCLOSED_CDATA_SECTION : XML_ERROR_NO_ELEMENTS;
        m_faultLine = 1 + m_lines;
        return Outcome::Fault;
    }
    return Outcome::Finished;
}

size_t XmlScanner::scan(const char* bytes, size_t size, bool last)
{
    const char* p = bytes;
    const char* e = bytes + size;
    m_buffer = bytes;
    while (p < e || m_where == Where::Start) {
        m_token = p;
        const Where where = m_where;
        const char* q = where == Where::Start ? start(p, e, last)
                        : m_inCdata           ? text(p, e, last, true)
                        : *p == '<'           ? markup(p, e, last)
                        : where == Where::Content ? text(p, e, last, false)
                                                  : outside(p, e);
        if (!q)
            break;
        if (where != Where::Start && q != p)
            m_atStart = false;
        p = q;
        if (m_needMore || m_stopped || m_handOver)
            break;
    }
    m_needMore = false;
    m_buffer = nullptr;
    return size_t(p - bytes);
}

const char* XmlScanner::more(const char* p, bool last, XML_Error atEnd)
{
    if (last)
        return fail(p, atEnd);
    m_needMore = true;
    return p;
}

const char* XmlScanner::fail(const char* at, XML_Error code)
{
    if (m_fault == XML_ERROR_NONE) {
        m_fault = code;
        m_faultLine = 1 + m_lines + lineBreaks(m_buffer, at);
    }
    return nullptr;
}

void XmlScanner::handOn(const char* text, size_t length)
{
    if (length > 0 && !m_stopped)
        m_characters(m_user, text, int(length));
}

// A byte order mark, or the first bytes of a document in UTF-16, which expat reads.
const char* XmlScanner::start(const char* p, const char* e, bool last)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const size_t n = size_t(e - p);
    if (n < 4 && !last) {
        m_needMore = true;
        return p;
    }
    m_where = Where::Prolog;
    if (n >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF)
        return p + 3;
    if (n >= 2 && (u[0] == 0 || u[1] == 0 || (u[0] == 0xFE && u[1] == 0xFF) || (u[0] == 0xFF && u[1] == 0xFE)))
        m_handOver = true;
    return p;
}

// Blanks before and after the root element; nothing else may stand there outside markup.
const char* XmlScanner::outside(const char* p, const char* e)
{
    while (p < e && isSpace(*p))
        ++p;
    if (p < e && *p != '<')
        return fail(p, m_where == Where::Epilog ? XML_ERROR_JUNK_AFTER_DOC_ELEMENT : XML_ERROR_INVALID_TOKEN);
    return p;
}

const char* XmlScanner::markup(const char* p, const char* e, bool last)
{
    if (e - p < 2)
        return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
    switch (p[1]) {
    case '/':
        return m_where == Where::Content ? endTag(p, e, last) : fail(p, misplaced());
    case '?':
        return instruction(p, e, last);
    case '!': {
        const int isComment = startsWith(p, e, "<!--");
        if (isComment == 1)
            return comment(p, e, last);
        const int isCdata = startsWith(p, e, "<![CDATA[");
        if (isCdata == 1 && m_where == Where::Content) {
            m_inCdata = true;
            return p + 9;
        }
        const int isDoctype = startsWith(p, e, "<!DOCTYPE");
        if (isDoctype == 1 && m_where == Where::Prolog) {
            m_handOver = true;
            return p;
        }
        if (isComment < 0 || isCdata < 0 || isDoctype < 0)
            return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
        return fail(p, misplaced());
    }
    default:
        return m_where == Where::Epilog ? fail(p, misplaced()) : startTag(p, e, last);
    }
}

// What markup that has no place where it stands is called, as expat calls it.
XML_Error XmlScanner::misplaced() const
{
    return m_where == Where::Epilog   ? XML_ERROR_JUNK_AFTER_DOC_ELEMENT
           : m_where == Where::Prolog ? XML_ERROR_SYNTAX
                                      : XML_ERROR_INVALID_TOKEN;
}

const char* XmlScanner::startTag(const char* p, const char* e, bool last)
{
    if (m_depth == m_levels.size()) {
        // Room for every attribute name the depth keeps, so that none moves while a tag's
        // attributes point at them.
        m_levels.emplace_back().attributes.reserve(kKeptAttributes);
    }
    Level& level = m_levels[m_depth];
    bool colon = false;
    const char* q = knownEnd(level.element.written, p + 1, e);
    if (!q) {
        q = qualifiedEnd(p + 1, e, colon);
        if (!q)
            return fail(p + 1, XML_ERROR_INVALID_TOKEN);
        if (q == e)
            return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
        level.element.written.assign(p + 1, size_t(q - p - 1));
        level.element.generation = 0;
    }
    m_attributes.clear();
    m_values.clear();
    m_prefixed = false;
    m_knownNames = true;
    bool empty = false;
    for (;;) {
        const char* blank = q;
        while (q < e && isSpace(*q))
            ++q;
        if (q == e)
            return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (q + 1 == e)
                return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
            if (q[1] != '>')
                return fail(q, XML_ERROR_INVALID_TOKEN);
            q += 2;
            empty = true;
            break;
        }
        if (q == blank)
            return fail(q, XML_ERROR_INVALID_TOKEN);
        const char* name = q;
        const size_t index = m_attributes.size();
        if (index == level.attributes.size() && index < kKeptAttributes)
            level.attributes.emplace_back();
        Named* known = index < kKeptAttributes ? &level.attributes[index] : nullptr;
        q = known ? knownEnd(known->written, name, e) : nullptr;
        if (q) {
            colon = known->colon;
        } else {
            q = qualifiedEnd(name, e, colon);
            if (!q)
                return fail(name, XML_ERROR_INVALID_TOKEN);
            if (q == e)
                return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
            m_knownNames = false;
            if (known) {
                level.distinct = std::min(level.distinct, index);
                if (size_t(q - name) <= kKeptLength) {
                    known->written.assign(name, size_t(q - name));
                    known->colon = colon;
                    known->generation = 0;
                } else {
                    known->written.clear(); // a long name is read as it stands
                    known = nullptr;
                }
            }
        }
        const std::string_view attribute(name, size_t(q - name));
        while (q < e && isSpace(*q))
            ++q;
        if (q < e && *q != '=')
            return fail(q, XML_ERROR_INVALID_TOKEN);
        if (q < e)
            ++q;
        while (q < e && isSpace(*q))
            ++q;
        if (q == e)
            return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
        if (*q != '"' && *q != '\'')
            return fail(q, XML_ERROR_INVALID_TOKEN);
        Attribute a{attribute, known, 0, 0};
        if (colon || isDeclaration(attribute)) {
            m_prefixed = true;
        } else if (!known) {
            a.name = m_values.size();
            m_values.put(attribute.data(), attribute.size());
            m_values.put('\0');
        }
        a.value = m_values.size();
        const char* close = attributeValue(q + 1, e, *q);
        if (!close)
            return nullptr;
        if (close == e)
            return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
        m_attributes.push_back(a);
        q = close + 1;
    }
    return openElement(empty) ? q : nullptr;
}

// The value from p to its closing quote, decoded into m_values with a nul after it: references
// replaced, and each blank that is not a space made one (a line break of CR LF one in all).
// The closing quote; e when the bytes end first, nullptr with the fault.
const char* XmlScanner::attributeValue(const char* p, const char* e, char quote)
{
    const char* run = p;
    while (p < e) {
        const auto c = static_cast<unsigned char>(*p);
        if (!kClasses.value[c]) {
            ++p;
            continue;
        }
        if (c >= 0x80) {
            const int n = utf8Sequence(p, e);
            if (n == 0)
                return e;
            if (n < 0)
                return fail(p, XML_ERROR_INVALID_TOKEN);
            p += n;
            continue;
        }
        if (c == '"' || c == '\'') {
            if (c == quote)
                break;
            ++p;
            continue;
        }
        m_values.put(run, size_t(p - run));
        if (c == '&') {
            // No quote can stand in a reference: one ends the reference as a fault.
            m_decoded.clear();
            p = reference(p, e, false, m_decoded);
            if (!p)
                return nullptr;
            if (m_needMore) {
                m_needMore = false;
                return e;
            }
            m_values.put(m_decoded.data(), m_decoded.size());
        } else if (c == '\t' || c == '\n' || c == '\r') {
            if (c == '\r' && p + 1 == e)
                return e;
            m_values.put(' ');
            p += c == '\r' && p[1] == '\n' ? 2 : 1;
        } else {
            return fail(p, XML_ERROR_INVALID_TOKEN);
        }
        run = p;
    }
    if (p == e)
        return e;
    m_values.put(run, size_t(p - run));
    m_values.put('\0');
    return p;
}

// A namespace declaration among an element's attributes; false, with the fault, for one that
// namespaces forbid.
bool XmlScanner::declare(const Attribute& attribute, std::string_view value)
{
    const std::string_view prefix = attribute.raw.size() > 5 ? attribute.raw.substr(6) : std::string_view();
    if (prefix == "xmlns")
        return fail(m_token, XML_ERROR_RESERVED_PREFIX_XMLNS), false;
    if (prefix == "xml") {
        if (value != kXmlNamespace)
            return fail(m_token, XML_ERROR_RESERVED_PREFIX_XML), false;
        return true;
    }
    if (value == kXmlNamespace || value == kXmlnsNamespace)
        return fail(m_token, XML_ERROR_RESERVED_NAMESPACE_URI), false;
    if (!prefix.empty() && value.empty())
        return fail(m_token, XML_ERROR_UNDECLARING_PREFIX), false;
    m_bindings.push_back({std::string(prefix), std::string(value)});
    return true;
}

// The name as handed on: its namespace, the separator and its local name; nullptr, with the
// fault, when its prefix is not declared. An attribute without a prefix is in no namespace.
const std::string* XmlScanner::expanded(std::string_view raw, bool element, size_t* local)
{
    CachedName& cached =
        m_cache[(raw.size() * 7 + static_cast<unsigned char>(raw.front()) * 3 + static_cast<unsigned char>(raw.back()) +
                 (element ? 1 : 0)) %
                m_cache.size()];
    if (cached.generation == m_generation && cached.element == element && sameBytes(cached.raw, raw)) {
        if (local)
            *local = cached.local;
        return cached.name;
    }
    const size_t colon = raw.find(':');
    std::string_view prefix;
    std::string_view localPart = raw;
    if (colon != std::string_view::npos) {
        prefix = raw.substr(0, colon);
        localPart = raw.substr(colon + 1);
    }
    std::string_view uri;
    if (prefix == "xml") {
        uri = kXmlNamespace;
    } else if (element || !prefix.empty()) {
        const auto binding = std::find_if(m_bindings.rbegin(), m_bindings.rend(),
                                          [&](const Binding& b) { return b.prefix == prefix; });
        if (binding != m_bindings.rend())
            uri = binding->uri;
        else if (!prefix.empty())
            return fail(m_token, XML_ERROR_UNBOUND_PREFIX), nullptr;
    }
    std::string name;
    name.reserve(uri.size() + 1 + localPart.size());
    if (!uri.empty()) {
        name.append(uri);
        name += m_separator;
    }
    name.append(localPart);
    if (m_names.size() >= kMaxNames)
        return fail(m_token, XML_ERROR_NO_MEMORY), nullptr;
    const std::string* interned = &*m_names.insert(std::move(name)).first;
    cached.raw.assign(raw);
    cached.name = interned;
    cached.local = interned->size() - localPart.size();
    if (local)
        *local = cached.local;
    cached.element = element;
    cached.generation = m_generation;
    return interned;
}

// The start tag read whole: its namespace declarations taken, its names made whole and
// checked, and its events handed on.
bool XmlScanner::openElement(bool empty)
{
    Level& level = m_levels[m_depth];
    const size_t bindings = m_bindings.size();
    const size_t count = m_attributes.size();
    m_pointers.clear();
    if (!m_prefixed) {
        // The common tag: names without prefixes, handed on as written. Names written as the
        // last element at this depth wrote them are known to differ.
        for (const Attribute& a : m_attributes) {
            m_pointers.push_back(a.known ? a.known->written.c_str() : m_values.data() + a.name);
            m_pointers.push_back(m_values.data() + a.value);
        }
        if (!(m_knownNames && count <= level.distinct) && count >= 2) {
            m_seen.clear();
            for (const Attribute& a : m_attributes)
                m_seen.push_back(a.raw);
            if (count > 2 ? hasDuplicate(m_seen) : m_seen[0] == m_seen[1])
                return fail(m_token, XML_ERROR_DUPLICATE_ATTRIBUTE), false;
        }
    } else if (!openPrefixed(level)) {
        return false;
    }
    level.distinct = count;
    level.distinctGeneration = m_generation;
    m_pointers.push_back(nullptr);
    Named& element = level.element;
    if (element.generation != m_generation) {
        element.name = expanded(element.written, true, &element.local);
        if (!element.name)
            return false;
        element.generation = m_generation;
    }
    level.bindings = bindings;
    ++m_depth;
    m_where = Where::Content;
    m_start(m_user, element.name->c_str(), element.name->c_str() + element.local, m_pointers.data());
    if (empty && !m_stopped)
        closeLevel();
    return true;
}

// The attributes of a tag with namespace declarations or prefixes: the declarations taken,
// the other names made whole, and no name there twice, as written or made whole.
bool XmlScanner::openPrefixed(Level& level)
{
    const size_t bindings = m_bindings.size();
    // Names written as the last element at this depth wrote them are known to differ as
    // written, and made whole too while the bindings are the ones they were made under.
    const bool writtenDistinct = m_knownNames && m_attributes.size() <= level.distinct;
    m_seen.clear();
    for (const Attribute& a : m_attributes) {
        if (!writtenDistinct)
            m_seen.push_back(a.raw);
        if (isDeclaration(a.raw) && !declare(a, std::string_view(m_values.data() + a.value)))
            return false;
    }
    if (hasDuplicate(m_seen))
        return fail(m_token, XML_ERROR_DUPLICATE_ATTRIBUTE), false;
    if (m_bindings.size() != bindings)
        ++m_generation;
    const bool wholeDistinct = writtenDistinct && level.distinctGeneration == m_generation;
    m_seen.clear();
    for (const Attribute& a : m_attributes) {
        if (isDeclaration(a.raw))
            continue;
        const char* name = a.known ? a.known->written.c_str() : m_values.data() + a.name;
        if (hasColon(a.raw)) {
            const std::string* whole = nullptr;
            if (!a.known) {
                whole = expanded(a.raw, false);
            } else if (a.known->generation == m_generation) {
                whole = a.known->name;
            } else {
                whole = a.known->name = expanded(a.raw, false);
                a.known->generation = whole ? m_generation : 0;
            }
            if (!whole)
                return false;
            name = whole->c_str();
            if (!wholeDistinct)
                m_seen.push_back(*whole);
        } else if (!wholeDistinct) {
            m_seen.push_back(a.raw);
        }
        m_pointers.push_back(name);
        m_pointers.push_back(m_values.data() + a.value);
    }
    if (hasDuplicate(m_seen))
        return fail(m_token, XML_ERROR_DUPLICATE_ATTRIBUTE), false;
    return true;
}

void XmlScanner::closeLevel()
{
    const Level& level = m_levels[--m_depth];
    if (!m_stopped)
        m_end(m_user, level.element.name->c_str(), level.element.name->c_str() + level.element.local);
    if (m_bindings.size() != level.bindings) {
        m_bindings.resize(level.bindings);
        ++m_generation;
    }
    if (m_depth == 0)
        m_where = Where::Epilog;
}

const char* XmlScanner::endTag(const char* p, const char* e, bool last)
{
    const char* name = p + 2;
    // The usual end tag: the open element's name as written, then '>'.
    const std::string_view open = m_levels[m_depth - 1].element.written;
    if (size_t(e - name) > open.size() && name[open.size()] == '>' && sameName(name, open.data(), open.size())) {
        closeLevel();
        return name + open.size() + 1;
    }
    const char* q = nameEnd(name, e);
    if (!q)
        return fail(name, XML_ERROR_INVALID_TOKEN);
    if (q == e)
        return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
    const std::string_view raw(name, size_t(q - name));
    while (q < e && isSpace(*q))
        ++q;
    if (q == e)
        return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
    if (*q != '>')
        return fail(q, XML_ERROR_INVALID_TOKEN);
    if (!sameBytes(raw, open))
        return fail(name, XML_ERROR_TAG_MISMATCH);
    closeLevel();
    return q + 1;
}

// A processing instruction, passed over; the XML declaration only as the document's first
// bytes, where it may name an encoding other than UTF-8, for expat.
const char* XmlScanner::instruction(const char* p, const char* e, bool last)
{
    const char* target = p + 2;
    const char* q = nameEnd(target, e);
    if (!q)
        return fail(target, XML_ERROR_INVALID_TOKEN);
    if (q == e)
        return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
    const char* close = find(q, e, "?>");
    if (!close)
        return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
    if (close != q && !isSpace(*q))
        return fail(q, XML_ERROR_INVALID_TOKEN);
    const std::string_view name(target, size_t(q - target));
    if (name.size() == 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l') {
        if (name != "xml")
            return fail(q, XML_ERROR_INVALID_TOKEN);
        if (!m_atStart)
            return fail(p, XML_ERROR_MISPLACED_XML_PI);
        if (!declaresUtf8(std::string_view(q, size_t(close - q)))) {
            m_handOver = true;
            return p;
        }
    }
    return close + 2;
}

const char* XmlScanner::comment(const char* p, const char* e, bool last)
{
    const char* dashes = find(p + 4, e, "--");
    if (!dashes || dashes + 2 == e)
        return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
    if (dashes[2] != '>')
        return fail(dashes, XML_ERROR_INVALID_TOKEN);
    return dashes + 3;
}

// A reference at p ('&'), its character appended to `into`; the position after it.
const char* XmlScanner::reference(const char* p, const char* e, bool last, std::string& into)
{
    const char* q = p + 1;
    if (q == e)
        return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
    if (*q == '#') {
        ++q;
        const bool hex = q < e && *q == 'x';
        if (hex)
            ++q;
        const char* digits = q;
        char32_t c = 0;
        for (; q < e && *q != ';'; ++q) {
            const char d = *q;
            int v = -1;
            if (d >= '0' && d <= '9')
                v = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                v = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                v = d - 'A' + 10;
            if (v < 0)
                return fail(q, XML_ERROR_INVALID_TOKEN);
            c = std::min<char32_t>(c * (hex ? 16 : 10) + char32_t(v), 0x110000);
        }
        if (q == e)
            return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
        if (q == digits)
            return fail(q, XML_ERROR_INVALID_TOKEN);
        if (!xmlCharacter(c))
            return fail(p, XML_ERROR_BAD_CHAR_REF);
        appendUtf8(into, c);
        return q + 1;
    }
    const char* end = nameEnd(q, e);
    if (!end)
        return fail(q, XML_ERROR_INVALID_TOKEN);
    if (end == e)
        return more(p, last, XML_ERROR_UNCLOSED_TOKEN);
    if (*end != ';')
        return fail(end, XML_ERROR_INVALID_TOKEN);
    const std::string_view name(q, size_t(end - q));
    const char c = name == "lt"     ? '<'
                   : name == "gt"   ? '>'
                   : name == "amp"  ? '&'
                   : name == "quot" ? '"'
                   : name == "apos" ? '\''
                                    : 0;
    if (!c)
        return fail(p, XML_ERROR_UNDEFINED_ENTITY);
    into += c;
    return end + 1;
}

// Characters of an element's content, or of a CDATA section (where '<' and '&' are plain and
// "]]>" ends it), handed on in runs; a carriage return, with a line feed after it or not, is
// handed on as one line feed.
const char* XmlScanner::text(const char* p, const char* e, bool last, bool cdata)
{
    const char* run = p;
    const char* q = p;
    while (q < e) {
        while (q < e && !kClasses.text[static_cast<unsigned char>(*q)])
            ++q;
        if (q == e)
            break;
        const auto c = static_cast<unsigned char>(*q);
        if (c >= 0x80) {
            const int n = utf8Sequence(q, e);
            if (n == 0)
                break;
            if (n < 0)
                return fail(q, XML_ERROR_INVALID_TOKEN);
            q += n;
            continue;
        }
        switch (c) {
        case '<':
            if (cdata) {
                ++q;
                continue;
            }
            handOn(run, size_t(q - run));
            return q;
        case '&': {
            if (cdata) {
                ++q;
                continue;
            }
            handOn(run, size_t(q - run));
            m_decoded.clear();
            const char* r = reference(q, e, last, m_decoded);
            if (!r || m_needMore)
                return r;
            handOn(m_decoded.data(), m_decoded.size());
            q = run = r;
            continue;
        }
        case '\r':
            handOn(run, size_t(q - run));
            if (q + 1 == e && !last) {
                m_needMore = true;
                return q;
            }
            handOn("\n", 1);
            q += q + 1 < e && q[1] == '\n' ? 2 : 1;
            run = q;
            continue;
        case '>':
            if (q - run >= 2 && q[-1] == ']' && q[-2] == ']') {
                if (!cdata)
                    return fail(q - 2, XML_ERROR_INVALID_TOKEN);
                handOn(run, size_t(q - 2 - run));
                m_inCdata = false;
                return q + 1;
            }
            ++q;
            continue;
        default:
            return fail(q, XML_ERROR_INVALID_TOKEN);
        }
    }
    if (last) {
        if (q < e)
            return fail(q, XML_ERROR_PARTIAL_CHAR);
        if (cdata)
            return fail(m_token, XML_ERROR_UNCLOSED_CDATA_SECTION);
        handOn(run, size_t(e - run));
        return e;
    }
    // What may be the start of a "]]>" is kept for the next piece, with a character it cuts.
    const char* hold = q;
    while (hold > run && hold[-1] == ']' && q - hold < 2)
        --hold;
    handOn(run, size_t(hold - run));
    if (hold < e)
        m_needMore = true;
    return hold;
}
