/*
 * Implements the shared text rules: trimming on a view with a QString form, ASCII-only case
 * mapping character by character, and folding numbers into ranges for display.
 */
#include "core/text/Text.h"

#include <QStringList>
#include <algorithm>

namespace text {

QStringView trimmed(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin].unicode() <= 32)
        ++begin;
    while (end > begin && s[end - 1].unicode() <= 32)
        --end;
    return s.sliced(begin, end - begin);
}

QString trimmed(const QString& s)
{
    const QStringView kept = trimmed(QStringView(s));
    // Gives back the same string when nothing was cut, so an already trimmed text is not copied.
    return kept.size() == s.size() ? s : kept.toString();
}

QString upperAZ(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        c = QChar(upperAZ(c.unicode()));
    return out;
}

QString lowerAZ(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        c = QChar(lowerAZ(c.unicode()));
    return out;
}

bool equalFoldAZ(const QString& a, const QString& b)
{
    return upperAZ(a) == upperAZ(b);
}

QString numberRanges(QList<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    // Once the list is sorted and deduplicated, a run is found by stepping while each next number
    // is one more: {3, 1, 2, 2, 7} gives "1-3, 7", and an empty list gives an empty text.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QStringList parts;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        parts.append(j == i ? QString::number(numbers[i]) : QStringLiteral("%1-%2").arg(numbers[i]).arg(numbers[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace text
