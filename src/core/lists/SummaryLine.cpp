#include "core/lists/SummaryLine.h"

#include "core/archive/CardArchive.h"
#include "core/archive/Cp1252.h"
#include "core/archive/Text.h"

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
void appendFixedBytes(QByteArray& out, QByteArrayView text, int width)
{
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    out.append(text.data(), n);
    if (n < width)
        out.append(width - n, ' ');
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

} // namespace

void appendLineBytes(QByteArray& out, const char* record)
{
    using namespace card;
    const LiteralBytes& l = literalBytes();
    appendFixedBytes(out, cp1252::fieldBytes(record, Denominazione), kNameWidth);
    out += l.team;
    appendFixedBytes(out, cp1252::fieldBytes(record, Tipologia), kTeamWidth);
    out += l.country;
    appendFixedBytes(out, cp1252::fieldBytes(record, Paese), kCountryWidth);
    out += l.year;
    appendFixedBytes(out, cp1252::fieldBytes(record, Anno), kYearWidth);
    out += l.code;
    appendFixedBytes(out, cp1252::fieldBytes(record, Catalogo), kCodeWidth);
    out += l.value;
    out += cp1252::fieldBytes(record, Valore);
}

QString renderLine(const char* record)
{
    QByteArray bytes;
    bytes.reserve(kFixedLength + card::info(card::Valore).capacity);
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
    return findInLines(int(lines.size()), selected, t, lastFindText,
                       [&](int i) { return !t.isEmpty() && text::lowerAZ(lines.at(i)).contains(t); });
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

void LineList::appendFromRecord(const char* record)
{
    appendLineBytes(m_bytes, record);
    m_starts.push_back(m_bytes.size());
}

void LineList::clear()
{
    m_bytes.clear();
    m_starts.assign(1, 0);
}

QStringList LineList::toStringList() const
{
    QStringList out;
    out.reserve(size());
    for (int i = 0; i < size(); ++i)
        out.append(at(i));
    return out;
}

void LineList::sort()
{
    const int n = size();
    if (n < 2)
        return;
    // Each line's key: its bytes through the rank table, so that memcmp on keys, then the
    // length, gives list order. The first eight key bytes are kept with the line as one
    // number (padded with 0, below every rank), so most comparisons touch no key at all;
    // the line's index breaks ties, which keeps equal lines in the order they had.
    const auto& rank = cp1252::rankTable();
    QByteArray keys(m_bytes.size(), Qt::Uninitialized);
    const uchar* src = reinterpret_cast<const uchar*>(m_bytes.constData());
    uchar* dst = reinterpret_cast<uchar*>(keys.data());
    for (qsizetype i = 0; i < m_bytes.size(); ++i)
        dst[i] = rank[src[i]];

    struct Entry
    {
        quint64 prefix;
        int index;
    };
    std::vector<Entry> entries(n);
    for (int i = 0; i < n; ++i) {
        const qsizetype start = m_starts[i];
        const qsizetype length = m_starts[i + 1] - start;
        quint64 prefix = 0;
        for (int k = 0; k < 8; ++k)
            prefix = (prefix << 8) | (k < length ? dst[start + k] : 0u);
        entries[i] = {prefix, i};
    }
    const char* key = keys.constData();
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const qsizetype la = m_starts[a.index + 1] - m_starts[a.index];
        const qsizetype lb = m_starts[b.index + 1] - m_starts[b.index];
        const qsizetype common = std::min(la, lb);
        if (common > 8) {
            if (const int c = std::memcmp(key + m_starts[a.index] + 8, key + m_starts[b.index] + 8, common - 8))
                return c < 0;
        }
        if (la != lb)
            return la < lb;
        return a.index < b.index;
    });

    QByteArray sorted;
    sorted.reserve(m_bytes.size());
    std::vector<qsizetype> starts;
    starts.reserve(m_starts.size());
    starts.push_back(0);
    for (const Entry& e : entries) {
        sorted += bytesAt(e.index);
        starts.push_back(sorted.size());
    }
    m_bytes = std::move(sorted);
    m_starts = std::move(starts);
}

} // namespace summary
