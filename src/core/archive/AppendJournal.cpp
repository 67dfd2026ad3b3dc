/*
 * Keeps an album's append journal as a small text file of four newline-ended lines: a fixed first
 * line, the album's size, the bytes appended, and the tail in Base64. begin() writes it through
 * whole_file. find() reads it back and gives nothing for any file it cannot fully parse. fits()
 * tests an album's size against an entry, and finish() deletes the journal and then syncs its
 * folder.
 */
#include "core/archive/AppendJournal.h"

#include "core/archive/ArchiveFolder.h"
#include "core/system/FileSafety.h"
#include "core/system/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

namespace append_journal {

namespace {

const QByteArray kMagic = QByteArrayLiteral("albumero aggiunta 1");
// A journal is three short lines and the bytes of less than one record.
constexpr qint64 kMaxJournalSize = 16 * 1024;

} // namespace

QString pathOf(const QString& archivePath)
{
    QString path = archivePath;
    // The extension is matched without regard to case, so names that differ only in the
    // extension's case share one journal path.
    if (path.endsWith(archive_folder::kExtension, Qt::CaseInsensitive))
        path.chop(archive_folder::kExtension.size());
    return path + archive_folder::kAppendJournalSuffix;
}

bool begin(const QString& archivePath, const Entry& entry, QString* error)
{
    const QByteArray content = kMagic + '\n' + QByteArray::number(entry.size) + '\n' +
                               QByteArray::number(entry.appended) + '\n' + entry.tail.toBase64() + '\n';
    return whole_file::write(pathOf(archivePath), content, error);
}

std::optional<Entry> find(const QString& archivePath)
{
    const QString path = pathOf(archivePath);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QFile file(path);
    if (!file_safety::openRegular(file, QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.read(kMaxJournalSize + 1);
    if (content.size() > kMaxJournalSize)
        return std::nullopt;
    const QList<QByteArray> lines = content.split('\n');
    // Four newline-ended lines split into five parts with an empty last one; a missing final
    // newline or an extra line gives nothing.
    if (lines.size() != 5 || lines[0] != kMagic || !lines[4].isEmpty())
        return std::nullopt;
    Entry entry;
    bool sizeRead = false, appendedRead = false;
    entry.size = lines[1].toLongLong(&sizeRead);
    entry.appended = lines[2].toLongLong(&appendedRead);
    const auto tail = QByteArray::fromBase64Encoding(lines[3], QByteArray::AbortOnBase64DecodingErrors);
    // A tail longer than the album's earlier size cannot lie inside it, so such an entry is
    // refused.
    if (!sizeRead || !appendedRead || !tail || entry.size < 0 || entry.appended < 0 || tail.decoded.size() > entry.size)
        return std::nullopt;
    entry.tail = tail.decoded;
    return entry;
}

bool fits(const Entry& entry, qint64 size)
{
    // With a size of 1000, a tail of 40 and 300 appended, the start is 960, and any album of 960
    // to 1260 bytes fits.
    const qint64 start = entry.size - entry.tail.size(); // where the append writes its first record
    return size >= start && size - start <= std::max<qint64>(entry.appended, entry.tail.size());
}

bool finish(const QString& archivePath)
{
    const QString path = pathOf(archivePath);
    // A failed removal still counts as done when the file is gone anyway.
    if (!QFile::remove(path) && QFileInfo::exists(path))
        return false;
    // The folder is synced so that the removal itself is on the disk.
    file_safety::syncFolder(QFileInfo(path).absolutePath());
    return true;
}

} // namespace append_journal
