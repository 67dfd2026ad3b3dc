#include "core/lists/SummaryLine.h"

#include "core/archive/CardArchive.h"
#include "core/archive/Cp1252.h"
#include "core/system/LargeMemory.h"
#include "core/text/Text.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace summary {

namespace {

// A fixed-width piece: the text followed by blanks, cut to exactly `width` characters.
void appendFixed(QString& line, const QString& text, int width)
{
    line += text.left(width);
    if (text.size() < width)
        line += QString(width - text.size(), u' ');
}

QString assemble(const QString& name, const QString& team, const QString& country, const QString& year,
                 const QString& code, const QString& value)
{
    QString line;
    line.reserve(kFixedLength + value.size());
    appendFixed(line, name, kNameWidth);
    line += u"  Squadra: ";
    appendFixed(line, team, kTeamWidth);
    line += u"  Paese: ";
    appendFixed(line, country, kCountryWidth);
    line += u"  Anno: ";
    appendFixed(line, year, kYearWidth);
    line += u"  Cod. ";
    appendFixed(line, code, kCodeWidth);
    line += u"  Valore: \u20AC ";
    line += value;
    return line;
}

} // namespace

QString renderLine(const card::CardRecord& r)
{
    using namespace card;
    return assemble(text::trimmed(r[Denominazione]), text::trimmed(r[Tipologia]), text::trimmed(r[Paese]),
                    text::trimmed(r[Anno]), text::trimmed(r[Catalogo]), text::trimmed(r[Valore]));
}

namespace {

// A fixed-width piece on bytes: one byte per character, so widths are byte counts.
char* putFixed(char* d, QByteArrayView text, int width)
{
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    d = std::copy_n(text.data(), n, d);
    return std::fill_n(d, width - n, ' ');
}

char* put(char* d, QByteArrayView text)
{
    return std::copy_n(text.data(), text.size(), d);
}

// The literal pieces in Windows-1252 (the euro sign is one byte there).
struct LiteralBytes
{
    QByteArray team = card::toWindows1252(QStringLiteral("  Squadra: "));
    QByteArray country = card::toWindows1252(QStringLiteral("  Paese: "));
    QByteArray year = card::toWindows1252(QStringLiteral("  Anno: "));
    QByteArray code = card::toWindows1252(QStringLiteral("  Cod. "));
    QByteArray value = card::toWindows1252(QStringLiteral("  Valore: \u20AC "));
};

const LiteralBytes& literalBytes()
{
    static const LiteralBytes literals;
    return literals;
}

// The most bytes a line takes: the fixed part and a whole value field.
const int kMaxLineBytes = kFixedLength + card::info(card::Valore).capacity;

} // namespace

void appendLineBytes(QByteArray& out, const char* record)
{
    using namespace card;
    const LiteralBytes& l = literalBytes();
    const qsizetype start = out.size();
    out.resize(start + kMaxLineBytes);
    char* d = out.data() + start;
    d = putFixed(d, cp1252::fieldBytes(record, Denominazione), kNameWidth);
    d = put(d, l.team);
    d = putFixed(d, cp1252::fieldBytes(record, Tipologia), kTeamWidth);
    d = put(d, l.country);
    d = putFixed(d, cp1252::fieldBytes(record, Paese), kCountryWidth);
    d = put(d, l.year);
    d = putFixed(d, cp1252::fieldBytes(record, Anno), kYearWidth);
    d = put(d, l.code);
    d = putFixed(d, cp1252::fieldBytes(record, Catalogo), kCodeWidth);
    d = put(d, l.value);
    d = put(d, cp1252::fieldBytes(record, Valore));
    out.resize(d - out.constData());
}

QString renderLine(const char* record)
{
    QByteArray bytes;
    bytes.reserve(kMaxLineBytes);
    appendLineBytes(bytes, record);
    return cp1252::decode(bytes);
}

bool lessThan(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = text::upperAZ(pa[i].unicode());
        const char16_t cb = text::upperAZ(pb[i].unicode());
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

void sortLines(QStringList& lines)
{
    std::stable_sort(lines.begin(), lines.end(), lessThan);
}

void findCardsOfLine(const QString& archivePath, const QString& line,
                     const std::function<void(const card::CardRecord& record, int position)>& onMatch)
{
    // Lines are compared on their bytes; a line with a character outside the code page is
    // the line of no card, but the archive is still opened and read to its end.
    QByteArray wanted;
    const bool possible = cp1252::encodeExact(text::trimmed(line), wanted);
    QByteArray rendered;
    CardArchive archive(archivePath);
    archive.scan([&](int position, const char* record) {
        if (!possible)
            return;
        rendered.clear();
        appendLineBytes(rendered, record);
        if (cp1252::trimmed(rendered) == QByteArrayView(wanted))
            onMatch(card::decodeRecord(record), position);
    });
    archive.close();
}

namespace {

// The find in list over `n` lines, `holds(i)` telling whether line i contains the text.
int findInLines(int n, int selected, const QString& t, QString& lastFindText, const std::function<bool(int)>& holds)
{
    Q_ASSERT(n > 0);
    if (selected < 0 || selected >= n)
        selected = 0;
    int found = -1;
    int start = selected;
    if (t != lastFindText) {
        start = 0;
        if (holds(0))
            found = 0;
    }
    for (int k = 1; found < 0 && k <= n; ++k) {
        const int i = (start + k) % n;
        if (holds(i))
            found = i;
    }
    lastFindText = t;
    return found >= 0 ? found : selected;
}

} // namespace

int findInList(const QStringList& lines, int selected, const QString& typed, QString& lastFindText)
{
    const QString t = text::lowerAZ(typed);
    const QString held = text::lowerAZ(cp1252::holdable(t)); // as the byte lines are searched
    return findInLines(int(lines.size()), selected, t, lastFindText,
                       [&](int i) { return !t.isEmpty() && text::lowerAZ(lines.at(i)).contains(held); });
}

int findInList(const LineList& lines, int selected, const QString& typed, QString& lastFindText)
{
    const QString t = text::lowerAZ(typed);
    const cp1252::Pattern pattern(t);
    return findInLines(lines.size(), selected, t, lastFindText,
                       [&](int i) { return pattern.foundIn(lines.bytesAt(i)); });
}

QString LineList::at(int i) const
{
    return cp1252::decode(bytesAt(i));
}

void LineList::reserve(int records)
{
    large_memory::reserve(m_bytes, m_bytes.size() + qsizetype(records) * kMaxLineBytes);
    m_starts.reserve(m_starts.size() + size_t(records));
}

void LineList::appendFromRecord(const char* record)
{
    if (!m_order.empty())
        m_order.push_back(size());
    appendLineBytes(m_bytes, record);
    m_starts.push_back(m_bytes.size());
}

void LineList::append(const LineList& other)
{
    const int before = size();
    if (!m_order.empty() || !other.m_order.empty()) {
        if (m_order.empty()) {
            m_order.resize(size_t(before));
            std::iota(m_order.begin(), m_order.end(), 0);
        }
        for (int i = 0; i < other.size(); ++i)
            m_order.push_back(before + (other.m_order.empty() ? i : other.m_order[size_t(i)]));
    }
    const qsizetype shift = m_bytes.size();
    m_bytes.append(other.m_bytes);
    for (size_t k = 1; k < other.m_starts.size(); ++k)
        m_starts.push_back(shift + other.m_starts[k]);
}

void LineList::clear()
{
    m_bytes.clear();
    m_starts.assign(1, 0);
    m_order.clear();
}

QStringList LineList::toStringList() const
{
    QStringList out;
    out.reserve(size());
    for (int i = 0; i < size(); ++i)
        out.append(at(i));
    return out;
}

std::vector<int> LineList::sortedOrder() const
{
    const int n = size();
    if (n < 2)
        return {};
    // Lines are compared by the ranks of their bytes, then by length, then by their index,
    // which keeps equal lines in the order they had. Each line carries the ranks of sixteen
    // of its bytes as two numbers (padded with 0, below every rank): the lines are sorted on
    // the first sixteen, then every run that is still equal is sorted on the next sixteen, and
    // so on. A line's bytes are read once per round, never once per comparison, so the sort
    // works on the small entries in the processor's cache instead of on lines spread over the
    // whole list.
    const auto& rank = cp1252::rankTable();
    const uchar* bytes = reinterpret_cast<const uchar*>(m_bytes.constData());
    constexpr qsizetype kKeyBytes = 16;
    struct Entry // 24 bytes
    {
        quint64 high;
        quint64 low;
        int index;
        int length;
    };
    const auto loadKey = [&](Entry& e, qsizetype offset) {
        quint64 part[2] = {0, 0};
        const uchar* line = bytes + m_starts[size_t(e.index)];
        for (qsizetype k = 0; k < kKeyBytes; ++k)
            part[k / 8] = (part[k / 8] << 8) | (offset + k < e.length ? rank[line[offset + k]] : 0u);
        e.high = part[0];
        e.low = part[1];
    };
    const auto sameKey = [](const Entry& a, const Entry& b) { return a.high == b.high && a.low == b.low; };
    std::vector<Entry> entries(n);
    for (int i = 0; i < n; ++i) {
        entries[i] = {0, 0, i, int(m_starts[i + 1] - m_starts[i])};
        loadKey(entries[i], 0);
    }
    struct Run
    {
        size_t first;
        size_t last;
        qsizetype offset; // the keys of the run hold the ranks from this byte on
    };
    std::vector<Run> runs{{0, size_t(n), 0}};
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        std::sort(entries.begin() + run.first, entries.begin() + run.last, [&](const Entry& a, const Entry& b) {
            if (a.high != b.high)
                return a.high < b.high;
            if (a.low != b.low)
                return a.low < b.low;
            return a.index < b.index;
        });
        const qsizetype next = run.offset + kKeyBytes;
        for (size_t i = run.first; i < run.last;) {
            size_t j = i + 1;
            bool goesOn = entries[i].length > next;
            for (; j < run.last && sameKey(entries[i], entries[j]); ++j)
                goesOn = goesOn || entries[j].length > next;
            // Lines that all end within the key are equal and already in index order.
            if (j - i > 1 && goesOn) {
                for (size_t k = i; k < j; ++k)
                    loadKey(entries[k], next);
                runs.push_back({i, j, next});
            }
            i = j;
        }
    }

    std::vector<int> order(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        order[i] = entries[i].index;
    return order;
}

} // namespace summary
