/*
 * Parses an album's numbering line into positions, puts them in grid order, indexes them, and
 * reads and writes the numbering side file. parse() splits the text into items that carry their
 * line and column, and expands each key or range into Positions. Duplicates, oversize ranges and
 * malformed ends are refused through Refusal. build() ranks sections and suffixes by first
 * appearance, sorts, and fills the sections and the key index used by indexOf. text() goes back
 * the other way through compactText.
 */
#include "core/collection/Numbering.h"

#include "core/archive/ArchiveFolder.h"
#include "core/archive/Cp1252.h"
#include "core/collection/CompactText.h"
#include "core/system/FileSafety.h"
#include "core/system/WholeFile.h"
#include "core/text/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <tuple>
#include <vector>

namespace collection {

namespace {

using position_key::isBlank;
using position_key::isDigit;


} // namespace

Position positionParts(const QString& key)
{
    Position p;
    p.key = key;
    qsizetype first = 0;
    // Leading non-digits form the prefix. "X12B" gives prefix "X", number 12 and suffix "B". Only
    // the first run of digits counts, so "1A2" has number 1 and suffix "A2".
    while (first < key.size() && !isDigit(key[first].unicode()))
        ++first;
    p.prefix = key.left(first);
    // With no digit at all, the whole key is the prefix and the number stays -1, as for "STEMMA".
    if (first == key.size())
        return p;
    qsizetype end = first;
    while (end < key.size() && isDigit(key[end].unicode()))
        ++end;
    p.suffix = key.mid(end);
    // Ten or more digits exceed kMaxNumber. The key is flagged -2 instead of being converted, so
    // callers refuse it.
    if (end - first > 9) {
        p.number = -2;
        return p;
    }
    p.number = QStringView(key).mid(first, end - first).toLongLong();
    return p;
}

namespace {

Position numbered(const QString& prefix, qint64 number, const QString& suffix)
{
    Position p;
    p.prefix = prefix;
    p.suffix = suffix;
    p.number = number;
    // The key is rebuilt from the number, so the end of a range expands to keys such as "X5".
    p.key = prefix + QString::number(number) + suffix;
    return p;
}

bool isSeparator(QChar c)
{
    return c == u',' || c == u';' || c == u'\n' || c == u'\r';
}

// The range sign: the hyphen, and the dashes a word processor puts in its place.
bool isRangeSign(QChar c)
{
    return c == u'-' || c == u'\u2013' || c == u'\u2014';
}

// One item of the line: its text, trimmed, and where it starts.
struct Item
{
    QString text;
    int line = 1;
    int column = 1;
};

QList<Item> itemsOf(const QString& text)
{
    QList<Item> items;
    int line = 1;
    qsizetype lineStart = 0;
    qsizetype i = 0;
    while (i <= text.size()) {
        qsizetype start = i;
        while (i < text.size() && !isSeparator(text[i]))
            ++i;
        qsizetype end = i;
        while (start < end && isBlank(text[start].unicode()))
            ++start;
        while (end > start && isBlank(text[end - 1].unicode()))
            --end;
        if (end > start)
            items.append({text.mid(start, end - start), line, int(start - lineStart) + 1});
        if (i < text.size() && text[i] == u'\n') {
            ++line;
            lineStart = i + 1;
        } else if (i < text.size() && text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')) {
            ++line; // a lone carriage return ends a line too
            lineStart = i + 1;
        }
        ++i;
    }
    return items;
}

class Refusal
{
public:
    // Whether the text spans lines decides if the message names a line and column or only a
    // column.
    Refusal(const QString& text, NumberingFault* fault)
        : m_multiline(text.contains(u'\n') || text.contains(u'\r')), m_fault(fault)
    {}

    // Returns nullopt so that parse() can return refuse(...) directly. Without a fault pointer it
    // only signals the refusal.
    std::nullopt_t operator()(const Item& item, const QString& reason) const
    {
        if (m_fault) {
            m_fault->item = item.text;
            m_fault->line = item.line;
            m_fault->column = item.column;
            const QString place = m_multiline
                                      ? QStringLiteral("alla riga %1, colonna %2").arg(item.line).arg(item.column)
                                      : QStringLiteral("alla colonna %1").arg(item.column);
            m_fault->message = QStringLiteral("\"%1\" %2: %3.").arg(item.text, place, reason);
        }
        return std::nullopt;
    }

private:
    bool m_multiline;
    NumberingFault* m_fault;
};

const QString kTooBig = QStringLiteral("un numero di posizione ha al massimo 9 cifre");

} // namespace


std::optional<Numbering> Numbering::parse(const QString& text, NumberingFault* fault)
{
    const Refusal refuse(text, fault);
    QList<Position> positions;
    QSet<QString> named;
    // Every position passes through here, so a key named twice, directly or by overlapping ranges
    // such as "1-5, 3-8", is refused at the item that repeats it.
    const auto add = [&](const Item& item, Position p) -> bool {
        if (named.contains(p.key)) {
            refuse(item, QStringLiteral("la posizione %1 \u00E8 gi\u00E0 nella numerazione").arg(p.key));
            return false;
        }
        named.insert(p.key);
        positions.append(std::move(p));
        return true;
    };
    for (const Item& item : itemsOf(text)) {
        // The number of range signs decides the item's kind: none is a single position, one is a
        // range, and more is refused.
        const qsizetype signs = std::count_if(item.text.begin(), item.text.end(), isRangeSign);
        if (signs > 1)
            return refuse(item, QStringLiteral("un intervallo si scrive con un solo trattino, come \"1-20\""));
        if (signs == 0) {
            // positionKey normalises the text first, so "x 01" and "X1" collide as a duplicate.
            Position p = positionParts(positionKey(item.text));
            if (p.number == -2)
                return refuse(item, kTooBig);
            // The cap is checked before adding, so the 20001st position is refused.
            if (positions.size() >= kMaxPositions)
                return refuse(item, QStringLiteral("una numerazione ha al massimo %1 posizioni").arg(kMaxPositions));
            if (!add(item, std::move(p)))
                return std::nullopt;
            continue;
        }
        // The first sign splits the item: "X1-X20" gives the ends "X1" and "X20".
        const qsizetype sign = std::find_if(item.text.begin(), item.text.end(), isRangeSign) - item.text.begin();
        const Position from = positionParts(positionKey(QStringView(item.text).left(sign)));
        const Position to = positionParts(positionKey(QStringView(item.text).mid(sign + 1)));
        if (from.key.isEmpty() || to.key.isEmpty())
            return refuse(item, QStringLiteral("all'intervallo manca un estremo, come in \"1-20\""));
        if (from.number == -1 || to.number == -1)
            return refuse(item,
                          QStringLiteral("gli estremi di un intervallo sono numeri, come in \"1-20\" o \"X1-X20\""));
        if (from.number == -2 || to.number == -2)
            return refuse(item, kTooBig);
        if (from.prefix != to.prefix || from.suffix != to.suffix)
            return refuse(item,
                          QStringLiteral("gli estremi di un intervallo hanno le stesse lettere, come in \"X1-X20\""));
        if (to.number < from.number)
            return refuse(item, QStringLiteral("i numeri di un intervallo crescono, come in \"1-20\""));
        // The size is checked as a count before anything is built. With 640 positions already,
        // "X1-X20" needs 20 of the 19360 left, while "1-999999999" is refused at once.
        if (to.number - from.number + 1 > kMaxPositions - positions.size())
            return refuse(item, QStringLiteral("una numerazione ha al massimo %1 posizioni").arg(kMaxPositions));
        for (qint64 n = from.number; n <= to.number; ++n) {
            if (!add(item, numbered(from.prefix, n, from.suffix)))
                return std::nullopt;
        }
    }
    // Reached only when every item was blank. The fault is reset so that no stale item, line or
    // column remains.
    if (positions.isEmpty()) {
        if (fault) {
            *fault = NumberingFault();
            fault->message = QStringLiteral("La numerazione \u00E8 vuota: scrivere le posizioni dell'album, come "
                                            "\"1-640, X1-X20\".");
        }
        return std::nullopt;
    }
    Numbering numbering;
    numbering.build(std::move(positions));
    return numbering;
}

Numbering Numbering::numbers(qint64 from, qint64 to)
{
    QList<Position> positions;
    // The reserve is clamped to zero when to is below from, and the loop then adds nothing.
    positions.reserve(qsizetype(std::max<qint64>(0, to - from + 1)));
    for (qint64 n = from; n <= to; ++n)
        positions.append(numbered(QString(), n, QString()));
    Numbering numbering;
    numbering.build(std::move(positions));
    return numbering;
}

void Numbering::build(QList<Position> positions)
{
    // Ranks by first appearance: sections by prefix (the plain numbers always first), and
    // within a section suffixes (no suffix first).
    QHash<QString, int> sectionRank;
    QHash<QString, int> suffixRank;
    // The empty prefix is ranked -1 before any position is seen, so plain numbers sort ahead of
    // every lettered section whatever the line names first.
    sectionRank.insert(QString(), -1);
    for (const Position& p : positions) {
        if (!sectionRank.contains(p.prefix))
            sectionRank.insert(p.prefix, int(sectionRank.size()));
        // Suffixes are ranked per prefix. The line feed joins prefix and suffix into one key and
        // cannot occur inside an item, since it separates items.
        const QString suffixKey = p.prefix + u'\n' + p.suffix;
        if (!p.suffix.isEmpty() && !suffixRank.contains(suffixKey))
            suffixRank.insert(suffixKey, int(suffixRank.size()));
    }
    // Each position's place, worked out once; then the positions are put in that order.
    using Rank = std::tuple<int, bool, int, qint64>;
    std::vector<std::pair<Rank, int>> order;
    order.reserve(size_t(positions.size()));
    for (int i = 0; i < positions.size(); ++i) {
        const Position& p = positions[i];
        // The sort key is section rank, then digitless before numbered, then no suffix (-1) before
        // suffixes by rank, then number. For "1B, 1A, 2" the order is 2, 1B, 1A.
        order.push_back({{sectionRank.value(p.prefix), p.number >= 0,
                          p.suffix.isEmpty() ? -1 : suffixRank.value(p.prefix + u'\n' + p.suffix), p.number},
                         i});
    }
    // A line already in grid order, such as "1-640, X1-X20", is kept without a copy.
    if (!std::is_sorted(order.begin(), order.end())) {
        std::sort(order.begin(), order.end());
        QList<Position> sorted;
        sorted.reserve(positions.size());
        for (const auto& o : order)
            sorted.append(std::move(positions[o.second]));
        positions = std::move(sorted);
    }

    m_positions = std::move(positions);
    m_sections.clear();
    m_index.clear();
    m_index.reserve(m_positions.size());
    for (int i = 0; i < size(); ++i) {
        Position& p = m_positions[i];
        // After sorting, positions sharing a prefix are adjacent, so a new section starts exactly
        // where the prefix changes. A digitless key is all prefix, so "STEMMA" forms its own
        // section titled "STEMMA".
        if (m_sections.isEmpty() || m_sections.last().prefix != p.prefix) {
            const QString title = p.prefix.isEmpty() ? QStringLiteral("Numeri") : p.prefix;
            m_sections.append({p.prefix, title, i, 0});
        }
        ++m_sections.last().count;
        p.section = int(m_sections.size()) - 1;
        m_index.insert(p.key, i);
    }
}

QString Numbering::text() const
{
    QList<Counted> all;
    all.reserve(size());
    for (int i = 0; i < size(); ++i)
        all.append({i, 1});
    // Passing every position with count 1 lets compactText join runs back into ranges.
    return compactText(*this, all);
}

QString proposedNumbering(qint64 highestNumber)
{
    if (highestNumber < 1)
        return QString();
    // The cap keeps the proposal parseable: a highest number of 25000 gives "1-20000".
    return QStringLiteral("1-%1").arg(std::min<qint64>(highestNumber, kMaxPositions));
}

QString numberingFilePath(const QString& archivePath)
{
    const QFileInfo info(archivePath);
    QString name = info.fileName();
    // The extension is removed whatever its case, so "album.ALB" maps to "album.numeri". Any other
    // extension stays, as in "album.bak.numeri".
    if (name.endsWith(archive_folder::kExtension, Qt::CaseInsensitive))
        name.chop(archive_folder::kExtension.size());
    return info.dir().filePath(name + kNumberingSuffix);
}

NumberingRead readUtf8File(const QString& path, qint64 maxBytes, const QString& tooLarge, QString& text,
                           QString* error)
{
    text.clear();
    QByteArray bytes;
    switch (whole_file::read(path, maxBytes, bytes, error, tooLarge)) {
    case whole_file::Read::Missing:
        return NumberingRead::Missing;
    case whole_file::Read::Failed:
        return NumberingRead::Failed;
    case whole_file::Read::Read:
        break;
    }
    text = QString::fromUtf8(bytes);
    // A leading byte-order mark would otherwise become part of the first item.
    if (text.startsWith(u'\uFEFF'))
        text.remove(0, 1);
    return NumberingRead::Read;
}

NumberingRead readNumberingFile(const QString& archivePath, QString& text, QString* error)
{
    // A numbering of kMaxPositions positions written one by one stays far below this.
    constexpr qint64 kMaxBytes = 1 << 20;
    const NumberingRead read =
        readUtf8File(numberingFilePath(archivePath), kMaxBytes,
                     QStringLiteral("\u00E8 pi\u00F9 grande di quanto una numerazione possa essere"), text, error);
    // On Missing or Failed the text was cleared by readUtf8File, so it stays empty here.
    text = text::trimmed(text);
    return read;
}

bool writeNumberingFile(const QString& archivePath, const QString& text, QString* error)
{
    const QString path = numberingFilePath(archivePath);
    const QString content = text::trimmed(text);
    // A blank text removes the file instead of writing an empty one.
    if (content.isEmpty())
        return whole_file::remove(path, error);
    // A single line end is appended after trimming, so the stored file always ends with exactly
    // one.
    const QByteArray bytes = (content + u'\n').toUtf8();
    return whole_file::write(path, bytes, error);
}

} // namespace collection
