#include "core/archive/CardArchive.h"

#include "core/FileSafety.h"

#include <QFileInfo>

using card::kRecordSize;

CardArchive::CardArchive(const QString& path, Mode mode) : m_file(path)
{
    const QFileInfo info(path);
    // A link would have the program write through it to a file elsewhere (a dangling one
    // would even be created there), so an archive that is a link is no archive.
    if (info.isSymLink())
        fail(QStringLiteral("open of a symbolic link"));
    m_created = !info.exists();
    // ReadWrite creates a missing file empty, as an archive needs; Unbuffered makes every
    // write reach the file at once, so a full disk is seen by the write that hits it.
    const QIODevice::OpenMode access = mode == Mode::ReadOnly ? QIODevice::ReadOnly | QIODevice::ExistingOnly
                                                              : QIODevice::ReadWrite | QIODevice::Unbuffered;
    if (!m_file.open(access))
        fail(QStringLiteral("open"));
    if (mode == Mode::ForWriting)
        lockForWriting();
}

CardArchive::~CardArchive()
{
    if (m_file.isOpen()) {
        FileSafety::unlock(m_file);
        m_file.close();
    }
}

void CardArchive::lockForWriting()
{
    if (m_locked)
        return;
    switch (FileSafety::lockForWriting(m_file)) {
    case FileSafety::Lock::Taken:
        m_locked = true;
        return;
    case FileSafety::Lock::Busy:
        fail(QStringLiteral("lock (another workstation is writing)"));
    case FileSafety::Lock::Failed:
        fail(QStringLiteral("lock"));
    }
}

int CardArchive::count() const
{
    return int(m_file.size() / kRecordSize);
}

void CardArchive::seekTo(int position)
{
    if (!m_file.seek(qint64(position - 1) * kRecordSize))
        fail(QStringLiteral("seek"));
}

QByteArray CardArchive::readRaw(int position)
{
    if (position < 1 || position > count())
        fail(QStringLiteral("read of position %1 outside 1..%2").arg(position).arg(count()));
    seekTo(position);
    QByteArray bytes = m_file.read(kRecordSize);
    if (bytes.size() != kRecordSize)
        fail(QStringLiteral("read"));
    return bytes;
}

card::CardRecord CardArchive::read(int position)
{
    return card::decodeRecord(readRaw(position).constData());
}

void CardArchive::writeAt(int position, const QByteArray& bytes)
{
    seekTo(position);
    m_written = true; // even a failed write may have changed the file: it is synced at close
    if (m_file.write(bytes) != bytes.size())
        fail(QStringLiteral("write"));
}

void CardArchive::rewrite(int position, const card::CardRecord& record)
{
    const QByteArray bytes = card::encodeRecord(record);
    lockForWriting();
    if (position < 1 || position > count())
        fail(QStringLiteral("rewrite of position %1 outside 1..%2").arg(position).arg(count()));
    writeAt(position, bytes);
}

int CardArchive::append(const card::CardRecord& record)
{
    const QByteArray bytes = card::encodeRecord(record);
    // The count is taken under the lock: another workstation's card, appended a moment ago,
    // is counted, and none can be appended between the count and the write.
    lockForWriting();
    const int position = count() + 1;
    writeAt(position, bytes);
    return position;
}

void CardArchive::scan(const std::function<void(int position, const char* record)>& visit)
{
    scan(1, count(), visit);
}

void CardArchive::scan(int first, int last, const std::function<void(int position, const char* record)>& visit)
{
    // The records are read in large blocks into one buffer kept for the whole scan: from the
    // page cache this costs the kernel's copy alone, and the buffer, a little under a
    // megabyte, is still in the processor's cache when the records are visited. (Mapping the
    // file was measured slower: a page fault for every few pages costs more than the copy.)
    constexpr int kBlockRecords = 256;
    if (first > last)
        return;
    seekTo(first);
    QByteArray block(qint64(std::min(kBlockRecords, last - first + 1)) * kRecordSize, Qt::Uninitialized);
    for (int from = first; from <= last; from += kBlockRecords) {
        const int n = std::min(kBlockRecords, last - from + 1);
        const qint64 size = qint64(n) * kRecordSize;
        if (m_file.read(block.data(), size) != size)
            fail(QStringLiteral("read"));
        for (int i = 0; i < n; ++i)
            visit(from + i, block.constData() + qint64(i) * kRecordSize);
    }
}

void CardArchive::close()
{
    if (!m_file.isOpen())
        return;
    // The records reach the disk before the lock is given up and before the caller reports
    // the card as saved; a new file's name is made durable with its folder.
    const bool synced = m_written ? FileSafety::syncToDisk(m_file) : m_file.flush();
    FileSafety::unlock(m_file);
    m_file.close();
    if (m_written && m_created)
        FileSafety::syncFolder(QFileInfo(m_file.fileName()).absolutePath());
    if (!synced || m_file.error() != QFileDevice::NoError)
        fail(QStringLiteral("close"));
}

void CardArchive::fail(const QString& what) const
{
    const QString message = QStringLiteral("%1 %2: %3").arg(what, m_file.fileName(), m_file.errorString());
    // The caller's action ends here; the destructor closes the file.
    throw ArchiveError(message);
}
