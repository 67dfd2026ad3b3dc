#pragma once

#include "core/archive/CardRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

// Windows-1252 text worked on as bytes, for the paths that read a whole archive. Every byte
// reads as exactly one character, and no two bytes as the same one, so a text and its bytes
// correspond one to one: trimming, case folding, finding a run of characters and comparing in
// list order can be done on the bytes with the same result as on the decoded text. The
// tables are read off Qt's own converter once, so the bytes decode as decodeField does.
namespace cp1252 {

// The character each byte reads as.
const std::array<char16_t, 256>& decodeTable();

// The decoded text of `bytes`: one character per byte.
QString decode(QByteArrayView bytes);

// The bytes of `text`: one byte per character, "?" for a character the code page lacks (one
// for a character outside the Basic Multilingual Plane). This is the converter every stored
// field goes through (card::encodeField); it does not look for a nearer letter (holdable).
QByteArray encode(QStringView text);

// The bytes of `text`, when Windows-1252 holds every character of it; false otherwise (a
// text with such a character occurs in no stored field).
bool encodeExact(QStringView text, QByteArray& out);

// The text as the archive can hold it: every character Windows-1252 has stays; any other
// becomes its nearest letter where there is one, and "?" where there is none. The nearest
// letter is the longest start of the character's canonical decomposition that Windows-1252
// holds as one character (ć → c, ǖ → ü), or for letters that do not decompose, a short
// table (ł → l, đ → d, ı → i, ...). A character outside the Basic Multilingual Plane is one
// "?". Applied to a text before it goes into a record, so that what the collector sees asked
// about is exactly what is stored.
QString holdable(const QString& text);

// Trimming on bytes: the bytes that read as a character of code 32 or less, removed at both ends.
QByteArrayView trimmed(QByteArrayView bytes);

// The stored text of a field, bounded by its length byte and its capacity, trimmed: the bytes
// of decodeRecordField(record, f).
QByteArrayView fieldBytes(const char* record, card::Field f);

// Lower case as the searches use it: the bytes of A-Z become those of a-z, every other byte
// (accented letters included) stays.
inline uchar lowerAZ(uchar b)
{
    return (b >= 'A' && b <= 'Z') ? uchar(b + 32) : b;
}

// A run of characters looked for without regard to the case of A-Z: the text of a search
// criterion or of the find in list, compiled once to bytes. Letters the code page lacks are
// looked for as they would have been stored (see holdable).
class Pattern
{
public:
    explicit Pattern(const QString& text);
    // The text is empty: it occurs nowhere.
    bool findsNothing() const { return m_never; }
    // `text` (lower-cased A-Z) occurs as a run of consecutive characters in `bytes`, A-Z folded.
    bool foundIn(QByteArrayView bytes) const;

private:
    QByteArray m_lowered;
    bool m_never = false;
};

// The order of the lists on bytes: one rank per byte such that comparing ranks compares the
// characters by code after a-z is turned into A-Z (a byte and its other-case letter share a
// rank). Ranks start at 1, so a shorter text padded with 0 sorts before any longer one.
const std::array<uchar, 256>& rankTable();

} // namespace cp1252
