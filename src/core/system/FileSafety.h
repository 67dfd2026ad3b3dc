#pragma once

#include <QFile>
#include <QFileDevice>
#include <QSaveFile>
#include <chrono>

// What a file needs so that several workstations can share the program folder and a pulled
// stick or a power cut loses nothing that was reported as saved.
namespace file_safety {

// How long a writer waits for another workstation's write to end before giving up: 10 s. A
// write holds the lock for one card, so the wait is normally a few milliseconds. Tests shorten
// it (an empty value restores it).
std::chrono::milliseconds writerPatience();
void setWriterPatienceForTesting(std::chrono::milliseconds patience);

enum class Lock
{
    Taken,  // this file is now the only writer
    Busy,   // another writer kept the lock for the whole patience
    Failed, // the system refused the lock (the file system cannot lock, say)
};

// Takes the writers' lock of an open file, waiting up to `patience` for another writer.
// Only writers take it, and only on a byte far past any data, so readers never wait and, on
// Windows, where locks are mandatory, never find a locked record. The lock belongs to this
// open file (not to the process), so another handle on the same file in this process is a
// writer like any other. Closing the file releases it; unlock() releases it at once.
Lock lockForWriting(QFileDevice& file);
Lock lockForWriting(QFileDevice& file, std::chrono::milliseconds patience);
void unlock(QFileDevice& file);

// Writes Qt's buffer out and asks the system to put the file's data on the disk itself.
// False when either fails: what was written may not survive a power cut.
bool syncToDisk(QFileDevice& file);
// Asks the system to start writing the given bytes of the file to the disk now, without
// waiting: a long file written in blocks then reaches the disk while the next blocks are
// made, and the sync at its end waits for little. A hint only (Linux); no-op elsewhere.
void startWriteBack(QFileDevice& file, qint64 from, qint64 length);

// Lets a test leave the disk's sync out (the buffer is still written out), so that writes
// follow each other as fast as the processor allows.
void setSyncForTesting(bool sync);

// Makes a folder's list of names durable (a file just created or renamed in it). Best
// effort: systems and file systems that cannot do it are taken as done.
void syncFolder(const QString& folder);

// Finishes a QSaveFile durably: the new content is flushed and synced (a failure there is
// reported, not ignored as QSaveFile::commit does), then it takes the old file's place and
// the folder is synced so that the new name survives a power cut. On false the old file is
// whole, the temporary file is gone and `error`, when given, says why.
bool commit(QSaveFile& file, QString* error = nullptr);

// Opens `file` (its name already set) so that no file of the folder can keep the program
// waiting: the system's open does not block (a FIFO without a writer, a device), and anything
// that turns out not to be a regular file (a FIFO, a device, a folder) is refused before a
// byte is read. A mode that writes never follows a symbolic link and creates a missing file
// unless ExistingOnly is given; NewOnly refuses an existing one. On false the file is closed
// and `error`, when given, says why.
bool openRegular(QFile& file, QIODevice::OpenMode mode, QString* error = nullptr);

// The cause of a system error (errno) in Italian, for a message that names the file: the
// causes a collector can act on (disk full, file-size limit, no permission, a link or a folder
// in the file's place, ...); an empty text for another code.
QString reasonOfCode(int code);
// The same found from the system's own text of an error (Qt's errorString() of a file); an
// empty text when the text is not one of those causes.
QString reasonOfText(const QString& systemText);
// Any other system error, said as one: "errore del sistema (...)".
QString systemError(const QString& systemText);

// True when `path` itself is a symbolic link (dangling or not).
bool isLink(const QString& path);

// Opens a QSaveFile for writing, refusing a symbolic link in place of the file: QSaveFile
// would write to the link's target, which may lie anywhere (a dangling link creates it). The
// write then fails as a full disk would, and nothing outside the folder changes.
bool openForReplacing(QSaveFile& file, QString* error = nullptr);

// True when both paths lead to one existing file, however they reach it: links followed,
// hard links, bind mounts and other spellings of the same folder included. The system's
// identity of the file is compared (device and inode; the volume and file index on Windows).
bool sameFile(const QString& a, const QString& b);

// The system's identity of a file (device and inode; the volume and file index on Windows),
// as text that can be stored and compared: empty when `path` names nothing. A symbolic link
// is not followed: the identity is the link's own.
QString identity(const QString& path);

// True when the open `file` is still the file its name leads to: another workstation may
// have put a new file in its place (a deletion of cards replaces the album whole) while this
// one waited for the lock.
bool isFileAt(QFileDevice& file, const QString& path);

// Gives the file `from` the name `to` in one step, replacing the file there (a rename in one
// folder or file system: either name stays whole whatever happens). Neither name is followed
// when it is a link. False with the system's reason in `error` when refused.
bool renameOver(const QString& from, const QString& to, QString* error = nullptr);

// The same, refused when `to` names anything already: a file is moved but never put over
// another one.
bool renameToFree(const QString& from, const QString& to, QString* error = nullptr);

// Makes a write beyond the process's file-size limit fail with an error (EFBIG) instead of
// ending the process with SIGXFSZ, so it is reported like a full disk. Called at start.
void ignoreFileSizeSignal();

} // namespace file_safety
