// Summary lines and their order for any cards: each line has its fixed part, the sort is
// a stable total order (sorted, every neighbour in order, nothing lost), the find in the list
// always answers with a line of the list, and the lines kept as bytes (LineList) sort and
// find exactly as the texts do.
#include "FuzzSupport.h"
#include "core/archive/CardRecord.h"
#include "core/lists/SummaryLine.h"

#include <algorithm>

using namespace card;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input is cut into records; a short last piece is padded with zeros.
    QStringList lines;
    summary::LineList stored;
    for (size_t start = 0; start < size; start += kRecordSize) {
        QByteArray record(reinterpret_cast<const char*>(data + start),
                          qsizetype(std::min<size_t>(kRecordSize, size - start)));
        record.resize(kRecordSize, '\0');
        const QString line = summary::renderLine(record.constData());
        fuzzing::require(line.size() >= summary::kFixedLength, "every line has its fixed part");
        fuzzing::require(line == summary::renderLine(decodeRecord(record.constData())),
                         "stored and decoded records give one line");
        lines.append(line);
        stored.appendFromRecord(record.constData());
    }
    QStringList storedTexts = lines;
    summary::sortLines(storedTexts);
    stored.sort();
    fuzzing::require(stored.toStringList() == storedTexts, "lines sorted as bytes are in the order of the texts");
    // Short texts from the input too, so that lines sharing beginnings and differing in case meet.
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 512)));
    for (const QString& word : text.split(u'\n'))
        lines.append(word);

    QStringList sorted = lines;
    summary::sortLines(sorted);
    fuzzing::require(sorted.size() == lines.size(), "the sort loses nothing");
    for (qsizetype i = 1; i < sorted.size(); ++i)
        fuzzing::require(!summary::lessThan(sorted.at(i), sorted.at(i - 1)), "sorted lines are in order");
    QStringList a = lines, b = sorted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    fuzzing::require(a == b, "the sort keeps every line");

    if (!sorted.isEmpty()) {
        QString last;
        int selected = -1;
        for (const QString& word : text.split(u' ').mid(0, 8)) {
            selected = summary::findInList(sorted, selected, word, last);
            fuzzing::require(selected >= 0 && selected < sorted.size(), "the find selects a line of the list");
        }
    }
    if (!stored.isEmpty()) {
        QString lastText, lastBytes;
        int byText = -1, byBytes = -1;
        for (const QString& word : text.split(u' ').mid(0, 8)) {
            byText = summary::findInList(storedTexts, byText, word, lastText);
            byBytes = summary::findInList(stored, byBytes, word, lastBytes);
            fuzzing::require(byText == byBytes, "the find on bytes selects the line the find on texts does");
        }
    }
    return 0;
}
