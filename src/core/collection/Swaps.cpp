#include "core/collection/Swaps.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace collection {

namespace {

bool isRangeSign(QChar c)
{
    return c == u'-' || c == u'\u2013' || c == u'\u2014';
}

bool isItemSeparator(QChar c)
{
    return c == u',' || c == u';' || c.unicode() <= 32 || c == u'\u00A0';
}

// One token of the pasted text and whether only blanks stood between it and the one before
// (a count such as "x2" belongs to the position it follows that way).
struct Token
{
    QString text;
    bool afterBlanksOnly = false;
};

QList<Token> tokensOf(QString text)
{
    // "1 - 20" is the range "1-20".
    static const QRegularExpression spacedSign(QStringLiteral("[\\s\u00A0]*([-\u2013\u2014])[\\s\u00A0]*"));
    text.replace(spacedSign, QStringLiteral("\\1"));
    // "dal 100 al 105", "da 100 a 105" and "100 al 105" are the range "100-105", as a collector
    // writes it in Italian.
    static const QRegularExpression fromTo(
        QStringLiteral(
            "\\b(?:dal|dalla|da)[\\s\u00A0]+([^\\s\u00A0,;]*\\d[^\\s\u00A0,;]*)[\\s\u00A0]+(?:al|alla|a)[\\s\u00A0]+"
            "([^\\s\u00A0,;]*\\d[^\\s\u00A0,;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression to(QStringLiteral("([^\\s\u00A0,;]*\\d[^\\s\u00A0,;]*)[\\s\u00A0]+(?:al|alla)["
                                                      "\\s\u00A0]+([^\\s\u00A0,;]*\\d[^\\s\u00A0,;]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    text.replace(fromTo, QStringLiteral("\\1-\\2"));
    text.replace(to, QStringLiteral("\\1-\\2"));
    QList<Token> tokens;
    bool blanksOnly = false;
    qsizetype i = 0;
    while (i < text.size()) {
        if (isItemSeparator(text[i])) {
            if (text[i] == u',' || text[i] == u';' || text[i] == u'\n' || text[i] == u'\r')
                blanksOnly = false;
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && !isItemSeparator(text[i]))
            ++i;
        tokens.append({text.mid(start, i - start), blanksOnly && !tokens.isEmpty()});
        blanksOnly = true;
    }
    return tokens;
}

// The count of a token that is only a count: "x2", "×2", "*2", "(2)"; 0 otherwise. Capital "X2"
// is a position.
int countOf(const QString& token)
{
    static const QRegularExpression count(QStringLiteral("^(?:[x\u00D7*](\\d{1,4})|\\((\\d{1,4})\\))$"));
    const QRegularExpressionMatch m = count.match(token);
    if (!m.hasMatch())
        return 0;
    return (m.capturedLength(1) ? m.captured(1) : m.captured(2)).toInt();
}

bool hasDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

class Reader
{
public:
    explicit Reader(const Numbering& numbering) : m_numbering(numbering) {}

    void read(const QList<Token>& tokens)
    {
        // A count belongs to the item just before it when that was a position or looked like one
        // (it held a digit), even one passed over: "99 x2" is not the position X2.
        bool afterPosition = false;
        for (const Token& t : tokens) {
            if (m_taken >= kMaxTaken) {
                m_cut = true;
                return;
            }
            const int count = countOf(t.text);
            if (count > 0 && t.afterBlanksOnly && afterPosition) {
                // The count replaces the one copy the position was taken with.
                for (int i : m_last)
                    add(i, count - 1);
                m_last.clear();
                afterPosition = false;
                continue;
            }
            m_last.clear();
            readItem(t.text);
            afterPosition = !m_last.isEmpty() || hasDigit(t.text);
        }
    }

    PastedList result() const
    {
        PastedList list;
        for (auto it = m_counts.begin(); it != m_counts.end(); ++it) {
            if (it.value() > 0)
                list.positions.append({it.key(), it.value()});
        }
        list.ignored = m_ignored;
        list.countsCut = m_countsCut;
        list.cut = m_cut;
        for (const QString& item : m_ignored) {
            if (hasDigit(item))
                list.unknown.append(item);
        }
        return list;
    }

private:
    void take(int index, int count)
    {
        add(index, count);
        m_last.append(index);
        ++m_taken;
    }

    // Counts stop at kMaxCount, so that no sum of counts overflows.
    void add(int index, int count)
    {
        int& n = m_counts[index];
        if (count > kMaxCount - n) {
            n = kMaxCount;
            m_countsCut = true;
        } else {
            n += count;
        }
    }

    // The album's positions with one prefix and suffix, by number, each with its index: a range
    // is looked up here instead of being walked number by number.
    const std::vector<std::pair<qint64, int>>& numbered(const QString& prefix, const QString& suffix)
    {
        if (m_numbered.isEmpty()) {
            const QList<Position>& positions = m_numbering.positions();
            for (int i = 0; i < positions.size(); ++i) {
                const Position& p = positions[i];
                if (p.number >= 0)
                    m_numbered[p.prefix + u'\x1F' + p.suffix].push_back({p.number, i});
            }
            for (auto& list : m_numbered)
                std::sort(list.begin(), list.end());
        }
        static const std::vector<std::pair<qint64, int>> none;
        const auto it = m_numbered.constFind(prefix + u'\x1F' + suffix);
        return it == m_numbered.constEnd() ? none : *it;
    }

    void readItem(const QString& written)
    {
        QString item = written;
        // "Mancano:12" and "doppie:" leave the part after the colon; "#12" and "12." their number.
        item = item.mid(item.lastIndexOf(u':') + 1);
        if (item.startsWith(u'#'))
            item.remove(0, 1);
        while (item.endsWith(u'.'))
            item.chop(1);
        if (item.isEmpty()) {
            if (!written.isEmpty())
                m_ignored.append(written);
            return;
        }
        const qsizetype sign = std::find_if(item.begin(), item.end(), isRangeSign) - item.begin();
        if (sign < item.size()) {
            // A word before the sign ("Doppie - 5") is a heading, not the start of a range.
            if (sign > 0 && positionParts(positionKey(QStringView(item).left(sign))).number == -1) {
                m_ignored.append(item.left(sign));
                readItem(item.mid(sign + 1));
            } else if (!readRange(QStringView(item).left(sign), QStringView(item).mid(sign + 1))) {
                m_ignored.append(written);
            }
            return;
        }
        const int index = m_numbering.indexOf(positionKey(item));
        if (index >= 0) {
            take(index, 1);
            return;
        }
        // A count written onto its position: "12x2", "12(2)".
        static const QRegularExpression attached(
            QStringLiteral("^(.*\\d\\w*?)(?:[xX\u00D7*](\\d{1,4})|\\((\\d{1,4})\\))$"));
        const QRegularExpressionMatch m = attached.match(item);
        if (m.hasMatch()) {
            const int at = m_numbering.indexOf(positionKey(m.captured(1)));
            const int count = (m.capturedLength(2) ? m.captured(2) : m.captured(3)).toInt();
            if (at >= 0 && count > 0) {
                take(at, count);
                return;
            }
        }
        m_ignored.append(written);
    }

    bool readRange(QStringView fromText, QStringView toText)
    {
        const Position from = positionParts(positionKey(fromText));
        Position to = positionParts(positionKey(toText));
        // "X1-5": the second end without letters takes those of the first.
        if (to.prefix.isEmpty() && to.suffix.isEmpty()) {
            to.prefix = from.prefix;
            to.suffix = from.suffix;
        }
        if (from.number < 0 || to.number < 0 || to.prefix != from.prefix || to.suffix != from.suffix)
            return false;
        if (to.number < from.number || to.number - from.number >= kMaxPositions)
            return false;
        const auto& list = numbered(from.prefix, from.suffix);
        for (auto it = std::lower_bound(list.begin(), list.end(), std::make_pair(from.number, -1));
             it != list.end() && it->first <= to.number && m_taken < kMaxTaken; ++it)
            take(it->second, 1);
        m_cut = m_cut || m_taken >= kMaxTaken;
        return true;
    }

    const Numbering& m_numbering;
    QMap<int, int> m_counts; // by index: grid order
    QList<int> m_last;       // the positions of the item just read, for a count that follows
    QStringList m_ignored;
    QHash<QString, std::vector<std::pair<qint64, int>>> m_numbered; // numbered(), made when first wanted
    int m_taken = 0;
    bool m_countsCut = false;
    bool m_cut = false;
};

} // namespace

int PastedList::copies() const
{
    int n = 0;
    for (const Counted& c : positions)
        n += c.count;
    return n;
}

PastedList readPastedList(const QString& text, const Numbering& numbering)
{
    Reader reader(numbering);
    reader.read(tokensOf(text));
    return reader.result();
}

SwapAnswer matchSwaps(const Numbering& numbering, const Completion& mine, const PastedList& friendMissing,
                      const PastedList& friendDoubles)
{
    SwapAnswer answer;
    for (const Counted& wanted : friendMissing.positions) {
        const int spare = mine.copies.value(wanted.index) - 1;
        if (spare > 0) {
            answer.give.append({wanted.index, std::min(spare, wanted.count)});
            answer.giveCopies += answer.give.last().count;
        }
    }
    for (const Counted& offered : friendDoubles.positions) {
        if (mine.copies.value(offered.index, -1) == 0) {
            answer.receive.append({offered.index, 1});
            ++answer.receiveCopies;
        }
    }
    answer.giveText = compactText(numbering, answer.give);
    answer.receiveText = compactText(numbering, answer.receive);
    return answer;
}

} // namespace collection
