#include "core/archive/CardArchive.h"

#include "core/archive/AppendJournal.h"
#include "core/archive/DeletionJournal.h"
#include "core/archive/ReplacementJournal.h"
#include "core/system/FileSafety.h"
#include "core/system/Threads.h"
#include "core/system/WholeFile.h"

#include <QFileInfo>
#include <QLocale>
#include <exception>
#include <thread>

using card::kRecordSize;

CardArchive::CardArchive(const QString& path, Mode mode) : m_path(path), m_file(path)
{
    // A replacement of the album's files that a kill cut short after its commit point (a
    // restore from a copy, an album brought in) is finished first, so that the album opened
    // is the one the replacement put in place, its photos and side files with it. A step the
    // system refuses leaves the album as it stands; the next opening tries again.
    if (mode != Mode::ReadOnly && replacement_journal::exists(path))
        replacement_journal::finish(path);
    const QFileInfo info(path);
    // A link would have the program write through it to a file elsewhere (a dangling one
    // would even be created there), so an archive that is a link is no archive.
    if (info.isSymLink())
        fail(QStringLiteral("open of a symbolic link"));
    m_created = !info.exists();
    // ReadWrite creates a missing file empty, as an archive needs; Unbuffered makes every
    // write reach the file at once, so a full disk is seen by the write that hits it.
    m_access = mode == Mode::ReadOnly ? QIODevice::ReadOnly | QIODevice::ExistingOnly
                                      : QIODevice::ReadWrite | QIODevice::Unbuffered;
    open();
    if (mode == Mode::ForWriting) {
        lockForWriting();
        return;
    }
    // An append in progress elsewhere, or one cut short, is not seen in part: the records
    // counted are those the album held before it. A writer puts a cut append back first.
    if (const auto journal = append_journal::find(path); journal && append_journal::fits(*journal, m_file.size()))
        m_visibleSize = journal->size;
    if (mode == Mode::Read && deletion_journal::exists(path))
        recoverDeletion();
}

void CardArchive::open()
{
    // Opened without waiting, and only when it is a regular file: a FIFO or a device in the
    // folder would otherwise hold the program at the open or at the first read.
    QString error;
    m_file.setFileName(m_path);
    if (!file_safety::openRegular(m_file, m_access, &error))
        fail(QStringLiteral("open"), error);
}

void CardArchive::recoverDeletion()
{
    // A reader waits for nobody: it finishes an interrupted deletion only when no writer is
    // at work (a writer recovers it itself), and reads on whatever the recovery found, since
    // a failure there is the next writer's to report.
    if (file_safety::lockForWriting(m_file, std::chrono::milliseconds(0)) != file_safety::Lock::Taken)
        return;
    try {
        if (file_safety::isFileAt(m_file, m_path) && deletion_journal::recover(m_file, m_path))
            m_written = true;
    } catch (const ArchiveError&) {
        // Reading goes on; the album's writers report the journal they cannot act upon.
    }
    file_safety::unlock(m_file);
}

CardArchive::~CardArchive()
{
    if (m_file.isOpen()) {
        file_safety::unlock(m_file);
        m_file.close();
    }
}

void CardArchive::lockForWriting()
{
    if (m_locked)
        return;
    for (;;) {
        switch (file_safety::lockForWriting(m_file)) {
        case file_safety::Lock::Taken:
            break;
        case file_safety::Lock::Busy:
            // The file itself is fine, so its error text would say nothing ("Unknown error").
            throw ArchiveError(QStringLiteral("lock %1: another workstation kept writing for longer than %2 ms")
                                   .arg(m_path)
                                   .arg(file_safety::writerPatience().count()),
                               QStringLiteral("un'altra postazione sta scrivendo nell'archivio da pi\u00F9 di %1 "
                                              "secondi")
                                   .arg(QLocale(QLocale::Italian)
                                            .toString(double(file_safety::writerPatience().count()) / 1000.0)));
        case file_safety::Lock::Failed:
            fail(QStringLiteral("lock"));
        }
        // The lock belongs to the open file. A deletion on another workstation may have put a
        // new album in this one's place while this one waited: then the lock taken is the old
        // file's, which nobody reads any more, and the album is opened again and locked anew.
        if (file_safety::isFileAt(m_file, m_path))
            break;
        file_safety::unlock(m_file);
        m_file.close();
        m_created = false;
        open();
    }
    m_locked = true;
    putBackCutAppend();
    // An interrupted deletion is brought to before or after first, so that nothing is written
    // on an album whose records and photos do not match.
    if (deletion_journal::exists(m_path) && deletion_journal::recover(m_file, m_path))
        m_written = true;
}

void CardArchive::putBackCutAppend()
{
    // Under the lock no append is in progress: a journal is one that was cut short. The album
    // goes back to its size before it, with the bytes of an incomplete last record it wrote
    // over, and is on the disk so before the journal goes.
    m_visibleSize = -1;
    const QString path = m_path;
    const auto journal = append_journal::find(path);
    if (journal && append_journal::fits(*journal, m_file.size())) {
        const qint64 start = journal->size - journal->tail.size();
        restore(journal->size, int(start / kRecordSize) + 1, journal->tail);
        if (!file_safety::syncToDisk(m_file))
            fail(QStringLiteral("sync"));
    }
    // A journal that is not one of this album's appends (it does not fit the album) is
    // removed too. One that stays would put the album back again after the next save.
    if (QFileInfo::exists(append_journal::pathOf(path)) && !append_journal::finish(path))
        fail(QStringLiteral("journal"), QStringLiteral("%1 cannot be removed").arg(append_journal::pathOf(path)));
}

int CardArchive::count() const
{
    // Positions are ints: an archive with more records than an int counts (a sparse file of
    // terabytes, say) is refused rather than counted wrong, which would have the next card
    // written over an existing one.
    const qint64 size = m_visibleSize >= 0 ? std::min(m_visibleSize, m_file.size()) : m_file.size();
    const qint64 records = size / kRecordSize;
    if (records > kMaxRecords)
        fail(QStringLiteral("count"), QStringLiteral("%1 records, more than an archive holds").arg(records));
    return int(records);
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
        fail(
            QStringLiteral("write"),
            whole_file::failureReason(m_file, m_path, qint64(position - 1) * kRecordSize + bytes.size(), bytes.size()));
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
    const int last = count();
    if (last == kMaxRecords)
        fail(QStringLiteral("append"), QStringLiteral("the archive holds the most records it can"));
    const int position = last + 1;
    writeAt(position, bytes);
    return position;
}

int CardArchive::appendAll(const std::vector<card::CardRecord>& records,
                           const std::function<bool(int written)>& progress)
{
    constexpr int kBlockRecords = 256;
    lockForWriting();
    const int last = count();
    if (qint64(records.size()) > qint64(kMaxRecords) - last)
        fail(QStringLiteral("append"), QStringLiteral("the archive cannot hold %1 more records").arg(records.size()));
    if (records.empty())
        return last + 1;
    // What the appends may write over: the bytes of an incomplete last record.
    const qint64 size = m_file.size();
    QByteArray tail;
    if (size > qint64(last) * kRecordSize) {
        seekTo(last + 1);
        tail = m_file.readAll();
        if (tail.size() != size - qint64(last) * kRecordSize)
            fail(QStringLiteral("read"));
    }
    // The journal is on the disk before the first record is written: from here on, a kill or a
    // power cut leaves an album that the next writer puts back as it was.
    const QString path = m_path;
    QString reason;
    if (!append_journal::begin(path, {size, qint64(records.size()) * kRecordSize, tail}, &reason))
        fail(QStringLiteral("journal"), reason);
    QByteArray block;
    block.reserve(qsizetype(kBlockRecords) * kRecordSize);
    int written = 0;
    try {
        while (written < int(records.size())) {
            const int n = std::min(kBlockRecords, int(records.size()) - written);
            block.clear();
            for (int i = 0; i < n; ++i)
                block += card::encodeRecord(records[size_t(written + i)]);
            writeAt(last + 1 + written, block);
            written += n;
            if (progress && !progress(written)) {
                putBack(size, last + 1, tail);
                return 0;
            }
        }
        // Every record is on the disk before the journal goes: an album whose journal is gone
        // holds the whole append.
        if (!file_safety::syncToDisk(m_file))
            fail(QStringLiteral("sync"));
        if (!append_journal::finish(path))
            fail(QStringLiteral("journal"), QStringLiteral("%1 cannot be removed").arg(append_journal::pathOf(path)));
    } catch (const ArchiveError&) {
        try {
            putBack(size, last + 1, tail);
        } catch (const ArchiveError&) {
            // The first failure is the one to report; the journal, if it stays, has the next
            // writer put the album back.
        }
        throw;
    }
    return last + 1;
}

void CardArchive::putBack(qint64 size, int position, const QByteArray& tail)
{
    restore(size, position, tail);
    if (!file_safety::syncToDisk(m_file))
        fail(QStringLiteral("sync"));
    if (!append_journal::finish(m_path))
        fail(QStringLiteral("journal"), QStringLiteral("%1 cannot be removed").arg(append_journal::pathOf(m_path)));
}

void CardArchive::restore(qint64 size, int position, const QByteArray& tail)
{
    m_written = true;
    if (!m_file.resize(size))
        fail(QStringLiteral("truncate"));
    if (!tail.isEmpty())
        writeAt(position, tail);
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
    for (qint64 from = first; from <= last; from += kBlockRecords) {
        const int n = int(std::min<qint64>(kBlockRecords, last - from + 1));
        const qint64 size = qint64(n) * kRecordSize;
        if (m_file.read(block.data(), size) != size)
            fail(QStringLiteral("read"));
        for (int i = 0; i < n; ++i)
            visit(int(from + i), block.constData() + qint64(i) * kRecordSize);
    }
}

int CardArchive::readInParts(CardArchive& archive, const QString& path, const PartReader& read)
{
    const int total = archive.count();
    if (total < kHalvedFrom || !threads::secondThreadWorthIt()) {
        read(0, 1, total, archive);
        return 1;
    }
    const int half = total / 2;
    std::exception_ptr secondFailed;
    // A jthread: it is waited for however this half ends, an exception included.
    std::jthread reader([&] {
        try {
            CardArchive again(path, Mode::ReadOnly);
            read(1, half + 1, total, again);
            again.close();
        } catch (...) {
            secondFailed = std::current_exception();
        }
    });
    read(0, 1, half, archive);
    reader.join();
    if (secondFailed)
        std::rethrow_exception(secondFailed);
    return 2;
}

void CardArchive::close()
{
    if (!m_file.isOpen())
        return;
    // The records reach the disk before the lock is given up and before the caller reports
    // the card as saved; a new file's name is made durable with its folder.
    const bool synced = m_written ? file_safety::syncToDisk(m_file) : m_file.flush();
    file_safety::unlock(m_file);
    m_file.close();
    if (m_written && m_created)
        file_safety::syncFolder(QFileInfo(m_path).absolutePath());
    if (!synced || m_file.error() != QFileDevice::NoError)
        fail(QStringLiteral("close"));
}

void CardArchive::fail(const QString& what) const
{
    fail(what, m_file.errorString());
}

void CardArchive::fail(const QString& what, const QString& reason) const
{
    const QString message = QStringLiteral("%1 %2: %3").arg(what, m_path, reason);
    // The caller's action ends here; the destructor closes the file.
    throw ArchiveError(message, file_safety::reasonOfText(reason));
}
