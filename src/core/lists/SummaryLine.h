#pragma once

#include "core/archive/CardRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The summary line: the fixed-width, one-line rendering of a card that the search and
// for-sale lists show and the summary report prints, with the order of those lists and
// the way the card behind a line is found again in the archive file.
namespace summary {

// Widths of the fixed pieces; the literal pieces between them are part of the line.
constexpr int kNameWidth = 28;
constexpr int kTeamWidth = 24;
constexpr int kCountryWidth = 24;
constexpr int kYearWidth = 4;
constexpr int kCodeWidth = 18;
// Every line has this many characters before the value, which follows unchanged.
constexpr int kFixedLength = 145;

// Builds the line from the six fields (trimmed): name, team, country, year and code padded
// with blanks or cut to their widths, the value neither padded nor cut.
QString renderLine(const card::CardRecord& record);

// The same from a stored record (kRecordSize bytes), decoding only the six fields needed.
QString renderLine(const char* record);

// The line of a stored record in Windows-1252, one byte per character of renderLine(record),
// appended to `out`.
void appendLineBytes(QByteArray& out, const char* record);

// The order of the lists: character by character by code, after turning a-z into A-Z
// (every other character, accented letters included, is compared as it is); a text that
// is the beginning of another comes first. Lines that differ only in the case of a-z are equal.
bool lessThan(const QString& a, const QString& b);

// Sorts lines into list order; equal lines keep the order they had (file order).
void sortLines(QStringList& lines);

// Finds the cards whose summary line equals `line` (both trimmed, compared exactly).
// Opens the archive at `archivePath`, reads it from the first card to the last, calls
// `onMatch` for every match in file order (the scan does not stop at a match, so the
// caller is left with the last one), and closes it. Throws ArchiveError on any failure;
// matches handed over before the failure stay handed over.
void findCardsOfLine(const QString& archivePath, const QString& line,
                     const std::function<void(const card::CardRecord& record, int position)>& onMatch);

// The lines of a list kept as their Windows-1252 bytes, one after another in the order they
// were added: half the memory of the texts, sorted on byte keys into an order of indexes
// (the bytes never move), and decoded one at a time when a line is shown.
class LineList
{
public:
    int size() const { return int(m_starts.size()) - 1; }
    bool isEmpty() const { return size() == 0; }
    QString at(int i) const;
    QByteArrayView bytesAt(int i) const
    {
        const int k = m_order.empty() ? i : m_order[size_t(i)];
        return QByteArrayView(m_bytes.constData() + m_starts[k], m_starts[k + 1] - m_starts[k]);
    }

    // Room for the lines of `records` more cards, so that adding them moves nothing (what is
    // left unused costs address space only), and giving back the room not taken.
    void reserve(int records);
    void squeeze() { m_bytes.squeeze(); }
    // Adds the summary line of a stored record at the end.
    void appendFromRecord(const char* record);
    // Adds the lines of `other`, in their order, at the end.
    void append(const LineList& other);
    // Puts the lines into list order (lessThan); equal lines keep the order they had.
    void sort() { setOrder(sortedOrder()); }
    // The list order of the lines as they were added, for setOrder: reads the lines only, so
    // it may run on another thread while this thread reads them too.
    std::vector<int> sortedOrder() const;
    // Shows the lines in `order` (from sortedOrder of these lines).
    void setOrder(std::vector<int> order) { m_order = std::move(order); }
    void clear();
    QStringList toStringList() const;

private:
    QByteArray m_bytes;
    std::vector<qsizetype> m_starts{0}; // the k-th line added is m_bytes[m_starts[k], m_starts[k + 1])
    std::vector<int> m_order;           // line i is the m_order[i]-th added; empty: the order added
};

// findInList on a LineList, with the same rules; the lines are searched as bytes.
int findInList(const LineList& lines, int selected, const QString& typed, QString& lastFindText);

// Find in list: the line index to select after a find for `typed` in `lines`, given the
// selected index (-1 for none) and the last find text, which is updated. The list must not
// be empty. A new text is looked for from the first line, the first line included; the
// same text again moves on from the selected line, wrapping at the end. An empty text is
// contained in no line. When nothing is found the selection stays (with nothing selected,
// the first line is selected).
int findInList(const QStringList& lines, int selected, const QString& typed, QString& lastFindText);

} // namespace summary
