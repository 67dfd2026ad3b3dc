#pragma once

#include "core/values/PositionKey.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// An album's numbering: every place of the album a card can go to, as the collector describes
// it once in one line such as "1-640, X1-X20, V1-V16, 1A, 1B". Items are separated by commas,
// semicolons or line breaks; an item is one position or a range "a-b" whose two ends have the
// same letters before and after the number and whose numbers ascend ("X1-X20", "1A-9A").
namespace collection {

// The most positions a numbering holds: far more than any album has, and few enough that a
// slip of the finger ("1-999999999") is refused instead of filling the memory.
constexpr int kMaxPositions = 20000;
// The largest number a position has (nine digits).
constexpr qint64 kMaxNumber = 999999999;

// A position's key (position_key::positionKey): "x 01", "X01" and "x1" are all "X1".
using position_key::positionKey;

// One position of a numbering, split as its key reads: the letters before the first digit,
// the number, and whatever follows the number.
struct Position
{
    QString key;        // "X1", "12", "1A": shown as it is
    QString prefix;     // "X"; empty for a plain number or "1A"
    QString suffix;     // "A" in "1A"; empty for "X1"
    qint64 number = -1; // -1 for a position written without digits ("STEMMA")
    int section = 0;    // index in Numbering::sections()
};

// A key (positionKey) split into prefix, number and suffix; the number is -1 when the key has
// no digits and -2 when it has more than nine.
Position positionParts(const QString& key);

// A group of the grid. The plain numbers come first (suffixed ones such as "1A" with them, after
// them), then one section per letter prefix in the order the line first names it ("X", then
// "V"). Within a section: a position without digits first, then the positions without a suffix
// by number, then those of each suffix ("1A", "2A"...) by number, suffixes in the order the line
// first names them; the lists of missing and double positions follow the same order.
struct Section
{
    QString prefix; // empty for the plain numbers
    QString title;  // "Numeri" for the plain numbers, otherwise the prefix
    int first = 0;  // index of its first position in Numbering::positions()
    int count = 0;
};

// Where and why a numbering line was refused.
struct NumberingFault
{
    QString item;    // the item as written, trimmed ("X1-Y5")
    int line = 1;    // 1-based line of the text the item is on
    int column = 1;  // 1-based column of the item's first character in that line
    QString message; // a sentence in Italian naming the item, its place and the fault
};

class Numbering
{
public:
    Numbering() = default; // no positions

    // Reads a numbering line. Empty items (",,", a comma at the end) are skipped. Refused, with
    // the fault: a range whose ends differ in their letters, lack a number or descend, more than
    // one range sign in an item, a number above kMaxNumber, a position named twice (also by two
    // overlapping ranges), more than kMaxPositions positions, and a text with no position at all.
    static std::optional<Numbering> parse(const QString& text, NumberingFault* fault = nullptr);

    // The plain numbers from `from` to `to` (0 <= from <= to), with no cap: the command line's
    // range, which has its own.
    static Numbering numbers(qint64 from, qint64 to);

    bool isEmpty() const { return m_positions.isEmpty(); }
    int size() const { return int(m_positions.size()); }
    const QList<Position>& positions() const { return m_positions; }
    const Position& at(int i) const { return m_positions[i]; }
    const QList<Section>& sections() const { return m_sections; }

    // The index of the position with this key (positionKey), -1 when the numbering lacks it.
    int indexOf(const QString& key) const { return m_index.value(key, -1); }

    // The numbering written in its own compact form, positions in grid order, ranges joined:
    // "1-640, 1A, 1B, X1-X20, V1-V16". Parsing it gives the same numbering.
    QString text() const;

private:
    void build(QList<Position> positions);

    QList<Position> m_positions;
    QList<Section> m_sections;
    QHash<QString, int> m_index;
};

// The line proposed for an album that has no numbering yet: "1-<highest>", the highest plain
// number the album holds (kept within kMaxPositions); empty when it holds none.
QString proposedNumbering(qint64 highestNumber);

// The numbering file of an album: "<name>.numeri" beside its archive "<name>.alb", UTF-8 text.
// It goes with the album when the album is deleted (archive_folder::kSideFileSuffixes).
inline const QString kNumberingSuffix = QStringLiteral(".numeri");
QString numberingFilePath(const QString& archivePath);

enum class NumberingRead
{
    Missing, // no file: the album has no numbering yet
    Read,    // `text` holds the file's text, trimmed
    Failed,  // the file is there but cannot be read (or is not a regular file); `error` says why
};

// Reads a small UTF-8 side file of the album (at most `maxBytes`, a byte-order mark dropped)
// without blocking on anything that is not a regular file; `tooLarge` is the reason of a larger one.
NumberingRead readUtf8File(const QString& path, qint64 maxBytes, const QString& tooLarge, QString& text,
                           QString* error = nullptr);

// Reads the album's numbering file without blocking on anything that is not a regular file.
// The text is returned as stored, checked by nobody: parse it.
NumberingRead readNumberingFile(const QString& archivePath, QString& text, QString* error = nullptr);

// Writes the text (trimmed, UTF-8, with a line end) through a temporary file that takes the old
// file's place only once it is whole on the disk; a blank text deletes the file, so the album is
// back to the proposal. Nothing is written through a symbolic link. On false the old file is
// whole and `error`, when given, says why.
bool writeNumberingFile(const QString& archivePath, const QString& text, QString* error = nullptr);

} // namespace collection
