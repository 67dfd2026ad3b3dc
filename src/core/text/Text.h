#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Text rules shared by every part of the program.
namespace text {

// Removes every character with code 32 or less from both ends: the program's one rule for
// blanks around a text (cp1252::trimmed applies it to stored bytes, as they read).
QString trimmed(const QString& s);
// The same as a part of the text itself, with nothing copied.
QStringView trimmed(QStringView s);

// The program's letter case touches the 26 ASCII letters only: every other character,
// accented letters included, stays as it is.
constexpr char16_t upperAZ(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}
constexpr char16_t lowerAZ(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}
QString upperAZ(const QString& s);
QString lowerAZ(const QString& s);

// Compares two texts ignoring the case of the ASCII letters only.
bool equalFoldAZ(const QString& a, const QString& b);

// Numbers ascending as the collector reads them, runs joined: "1-3, 7, 10-12".
QString numberRanges(QList<int> numbers);

} // namespace text
