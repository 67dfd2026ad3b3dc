// Reading an archive file of any length and content: every whole record is counted, read
// one by one and by the block scan alike, rendered as a summary line; the bytes of an
// incomplete last record are ignored.
#include "FuzzSupport.h"
#include "core/archive/CardArchive.h"
#include "core/lists/SummaryLine.h"

using namespace card;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzing::fileInFolder("Fuzz.alb");
    if (!fuzzing::writeFile(path, data, size))
        return 0;
    try {
        CardArchive archive(path);
        const int count = archive.count();
        fuzzing::require(qint64(count) == qint64(size) / kRecordSize, "only whole records count");
        QStringList lines;
        for (int p = 1; p <= count; ++p) {
            const CardRecord r = archive.read(p);
            lines.append(summary::renderLine(r));
        }
        int seen = 0;
        archive.scan([&](int position, const char* record) {
            ++seen;
            fuzzing::require(position == seen, "the scan goes in file order");
            fuzzing::require(summary::renderLine(record) == lines.at(position - 1),
                             "a line from the stored record equals the line from the decoded card");
        });
        fuzzing::require(seen == count, "the scan visits every whole record");
        archive.close();
    } catch (const ArchiveError&) {
        fuzzing::broken("a readable file of any content reads without error");
    }
    return 0;
}
