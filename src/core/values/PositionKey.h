#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A sticker's place in an album as the collector means it, the same for every spelling: the
// key by which the grid, the lists, the swaps, the checklist and the import find a position.
namespace position_key {

// Blanks removed (every character of code 32 or less and the no-break space, also between
// letters and number), a-z as A-Z (other letters as they are, as everywhere in the program),
// and the leading zeros of the first run of digits dropped. "x 01", "X01" and "x1" are all
// "X1"; "007" is "7", "00" is "0". Two texts name the same position when their keys are equal.
// The key is also the form in which a position is shown and listed.
QString positionKey(QStringView text);
// The same from a stored field's Windows-1252 bytes (cp1252::fieldBytes).
QString positionKey(QByteArrayView windows1252);
// The same into `key`, whose room is reused: for a reading of many cards.
void positionKey(QByteArrayView windows1252, QString& key);

// The characters a key leaves out, and its digits.
inline bool isBlank(char16_t c)
{
    return c <= 32 || c == 0xA0;
}
inline bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace position_key
