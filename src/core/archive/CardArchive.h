#pragma once

#include "core/archive/CardRecord.h"

#include <QFile>
#include <QString>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

// Any failure to open, position, read, write or close an archive file. The text is for
// the developer; windows show their own access-failure notice.
// Every failure of the archive layer. what() is the technical account (the operation, the
// file, the system's own text); cause() is the reason in Italian that a window or the command
// line can show as it is, when the failure has one the collector can act on (the disk is full,
// the file would pass the size the system allows, no permission, another workstation kept
// writing), and empty otherwise.
class ArchiveError : public std::runtime_error
{
public:
    explicit ArchiveError(const QString& what, const QString& cause = {})
        : std::runtime_error(what.toStdString()), m_cause(cause)
    {}
    const QString& cause() const { return m_cause; }
    // What to tell: the cause when there is one, else the technical account.
    QString reason() const { return m_cause.isEmpty() ? QString::fromStdString(what()) : m_cause; }

private:
    QString m_cause;
};

// One open archive file: records of kRecordSize bytes laid end to end, no header.
// Opened at the start of a user action and closed before it ends (the destructor closes
// it too, so an error never leaves the file open). Every failure throws ArchiveError.
//
// Several workstations may work on one archive at once. An action that writes holds the
// writers' lock of the file from its first write (from the opening, when opened ForWriting)
// to its close, so two saves never take the same position and never interleave their bytes;
// a writer that finds the lock taken waits for it a while (file_safety::writerPatience()) and
// then fails. Readers take no lock and never wait: they count whole records only, so a card
// being appended elsewhere is seen once all of it is there. close() after a write returns
// once the records are on the disk itself.
//
// A deletion of cards may replace the album by a new file (card_deletion): a writer that
// waited for the lock on the old file sees, once it has the lock, that its file is no longer
// the album and opens the album again. An album whose deletion was interrupted (its journal
// is there) is brought to before or after that deletion by the first opening that holds the
// lock: every writer, and a reader that finds the lock free.
namespace card_deletion {
class Deleter;
}

class CardArchive
{
public:
    enum class Mode
    {
        Read,       // writes are still possible; each takes the lock first
        ForWriting, // the lock is taken at once and held until close
        ReadOnly,   // an existing file for reading only: nothing is created or written, so
                    // an archive without the right to write can still be read
    };

    // Opens the file for reading and writing; a missing file is created empty (except
    // ReadOnly, where it is an error). A path that is a symbolic link is refused: an archive
    // is a file of the program folder itself.
    explicit CardArchive(const QString& path, Mode mode = Mode::Read);
    ~CardArchive();
    CardArchive(const CardArchive&) = delete;
    CardArchive& operator=(const CardArchive&) = delete;

    // The most records an archive holds: positions are ints.
    static constexpr int kMaxRecords = std::numeric_limits<int>::max();

    // Whole records in the file; the bytes of an incomplete last record do not count. A file
    // longer than kMaxRecords records is refused (ArchiveError), never counted short.
    int count() const;

    // Position p is 1-based: record p lies at (p - 1) * kRecordSize.
    card::CardRecord read(int position);
    QByteArray readRaw(int position);
    void rewrite(int position, const card::CardRecord& record);
    // Writes after the last whole record, over any incomplete one; returns the new position.
    // An archive of kMaxRecords records takes no more.
    int append(const card::CardRecord& record);

    // Appends `records` in one piece: the lock is held from the count to the close, so they
    // take consecutive positions after the last whole record and no other save comes between
    // them; they are written in large blocks. `progress` is told the records written after
    // each block; when it answers false, or a write fails, the file is put back as it was
    // (its length and the bytes of an incomplete last record) and nothing stays appended.
    // Whole or absent also across a kill or a power cut: a journal (append_journal) is on the
    // disk before the first record and removed after the last is, and the next writer puts a
    // cut append back. Returns the first new position, or 0 when `progress` stopped it
    // (ArchiveError on a failure). An exception other than ArchiveError thrown by `progress`
    // leaves the file as a kill at that moment would (tests stop the append so).
    int appendAll(const std::vector<card::CardRecord>& records, const std::function<bool(int written)>& progress = {});

    // Visits every whole record in order, reading the file in large blocks into one buffer.
    // The pointer is valid during the call only and addresses kRecordSize bytes.
    void scan(const std::function<void(int position, const char* record)>& visit);
    // The same for the records at positions first to last only (whole records of the file).
    void scan(int first, int last, const std::function<void(int position, const char* record)>& visit);

    void close();

    // Reads the whole records of the open `archive` (at `path`) in parts: a large archive, of
    // kHalvedFrom records or more on a machine with two processors or more, in two halves at
    // once, the second by a thread of its own with its own read-only handle on the file; a
    // smaller one in one part. Copying the records out of the page cache is most of a whole
    // reading, and a second processor halves it. `read(part, first, last, from)` reads the
    // positions first to last of part 0 or 1, usually through from.scan(first, last, ...); the
    // two parts run at the same time, so each keeps what it gathers apart, and the caller joins
    // them in order (part 0 first) afterwards. Returns the number of parts (1 or 2). The second
    // part is waited for however the first ends; its ArchiveError, if any, is thrown after it.
    static constexpr int kHalvedFrom = 8192;
    using PartReader = std::function<void(int part, int first, int last, CardArchive& from)>;
    static int readInParts(CardArchive& archive, const QString& path, const PartReader& read);

private:
    friend class card_deletion::Deleter; // replaces the records of the album it holds locked

    void open();
    void recoverDeletion();
    void seekTo(int position);
    void writeAt(int position, const QByteArray& bytes);
    void lockForWriting();
    void restore(qint64 size, int position, const QByteArray& tail);
    // restore(), then the album on the disk and the append's journal removed.
    void putBack(qint64 size, int position, const QByteArray& tail);
    void putBackCutAppend();
    [[noreturn]] void fail(const QString& what) const;
    [[noreturn]] void fail(const QString& what, const QString& reason) const;

    // The file's path: a file opened through its handle (file_safety::openRegular) no longer
    // knows its name.
    QString m_path; // as given: the album's name, which a deletion may give to a new file
    QFile m_file;
    QIODevice::OpenMode m_access;
    bool m_created = false; // the file did not exist before this opening
    bool m_locked = false;
    bool m_written = false;
    qint64 m_visibleSize = -1; // the size a reader counts records in while an append is journalled
};
