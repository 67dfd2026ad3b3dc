#include "core/text/Text.h"

namespace text {

QString trimmed(const QString& s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= 32)
        --end;
    if (begin == 0 && end == s.size())
        return s;
    return s.mid(begin, end - begin);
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

} // namespace text
