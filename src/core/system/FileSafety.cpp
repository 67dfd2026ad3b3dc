#include "core/system/FileSafety.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/vfs.h>
#endif

namespace file_safety {

namespace {

// The one byte writers lock: far beyond the largest archive that can exist (2^62 bytes), so
// the lock never covers a record. Locking a byte past the end of a file is allowed on every
// system and does not change the file.
constexpr qint64 kLockOffset = qint64(1) << 62;

constexpr std::chrono::milliseconds kRetryEvery{2};
constexpr std::chrono::milliseconds kWriterPatience{10000};

bool& syncing()
{
    static bool sync = true;
    return sync;
}

std::chrono::milliseconds& patienceForTesting()
{
    static std::chrono::milliseconds patience{0};
    return patience;
}

enum class Attempt
{
    Taken,
    Busy,
    Failed,
};

#ifdef Q_OS_WIN

HANDLE nativeHandle(QFileDevice& file)
{
    const int fd = file.handle();
    return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

OVERLAPPED lockRange()
{
    OVERLAPPED range{};
    range.Offset = DWORD(kLockOffset & 0xFFFFFFFF);
    range.OffsetHigh = DWORD(quint64(kLockOffset) >> 32);
    return range;
}

Attempt tryLock(QFileDevice& file)
{
    const HANDLE h = nativeHandle(file);
    if (h == INVALID_HANDLE_VALUE)
        return Attempt::Failed;
    OVERLAPPED range = lockRange();
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range))
        return Attempt::Taken;
    return GetLastError() == ERROR_LOCK_VIOLATION ? Attempt::Busy : Attempt::Failed;
}

void release(QFileDevice& file)
{
    const HANDLE h = nativeHandle(file);
    if (h == INVALID_HANDLE_VALUE)
        return;
    OVERLAPPED range = lockRange();
    UnlockFileEx(h, 0, 1, 0, &range);
}

bool syncHandle(QFileDevice& file)
{
    const HANDLE h = nativeHandle(file);
    return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h);
}

#else

struct flock lockRange(short type)
{
    struct flock range = {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = off_t(kLockOffset);
    range.l_len = 1;
    return range;
}

// Locks owned by the open file (Linux's "open file description" locks) rather than by the
// process: closing another handle on the same file in this process does not drop them, and a
// second handle in this process waits like another workstation. Where they are missing, the
// classic process-owned record lock is used.
int setLock(int fd, short type)
{
    struct flock range = lockRange(type);
#ifdef F_OFD_SETLK
    const int result = fcntl(fd, F_OFD_SETLK, &range);
    if (result == 0 || errno != EINVAL)
        return result;
    range = lockRange(type);
#endif
    return fcntl(fd, F_SETLK, &range);
}

Attempt tryLock(QFileDevice& file)
{
    const int fd = file.handle();
    if (fd < 0)
        return Attempt::Failed;
    if (setLock(fd, F_WRLCK) == 0)
        return Attempt::Taken;
    return (errno == EAGAIN || errno == EACCES || errno == EINTR) ? Attempt::Busy : Attempt::Failed;
}

void release(QFileDevice& file)
{
    if (const int fd = file.handle(); fd >= 0)
        setLock(fd, F_UNLCK);
}

bool syncHandle(QFileDevice& file)
{
    const int fd = file.handle();
    if (fd < 0)
        return false;
    int result;
    do {
#if defined(Q_OS_LINUX)
        result = fdatasync(fd); // the data and the size; times need not be durable
#else
        result = fsync(fd);
#endif
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

#endif

} // namespace

std::chrono::milliseconds writerPatience()
{
    return patienceForTesting().count() > 0 ? patienceForTesting() : kWriterPatience;
}

void setWriterPatienceForTesting(std::chrono::milliseconds patience)
{
    patienceForTesting() = patience;
}

Lock lockForWriting(QFileDevice& file)
{
    return lockForWriting(file, writerPatience());
}

Lock lockForWriting(QFileDevice& file, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        switch (tryLock(file)) {
        case Attempt::Taken:
            return Lock::Taken;
        case Attempt::Failed:
            return Lock::Failed;
        case Attempt::Busy:
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return Lock::Busy;
        QThread::msleep(kRetryEvery.count());
    }
}

void unlock(QFileDevice& file)
{
    if (file.isOpen())
        release(file);
}

bool syncToDisk(QFileDevice& file)
{
    return file.isOpen() && file.flush() && (!syncing() || syncHandle(file));
}

void startWriteBack(QFileDevice& file, qint64 from, qint64 length)
{
#if defined(Q_OS_LINUX)
    if (syncing() && file.handle() >= 0)
        ::sync_file_range(file.handle(), off_t(from), off_t(length), SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file);
    Q_UNUSED(from);
    Q_UNUSED(length);
#endif
}

void setSyncForTesting(bool sync)
{
    syncing() = sync;
}

void syncFolder(const QString& folder)
{
#ifndef Q_OS_WIN
    // A folder is synced through a read-only handle of its own. Windows keeps a folder's
    // names with the file's metadata; there is nothing to do there.
    const QByteArray path = QFile::encodeName(folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    while (fsync(fd) != 0 && errno == EINTR) {
    }
    ::close(fd);
#else
    Q_UNUSED(folder);
#endif
}

namespace {

// The file a new one is about to replace, held open across the rename. The system frees a
// file's blocks and drops its cached pages when its last name and its last handle are gone,
// and for a file of a hundred megabytes that takes about as long as writing it did. Held open,
// the rename only takes the name away, and the handle is closed afterwards on a thread of its
// own, so a save over a large file ends when the new one is in place. Only large files are
// held (a small one is freed at once), and only on Linux's own local file systems, where a
// file that is open is replaced like any other: a network share (a program folder shared by
// several workstations) may refuse to rename over a file that is open.
class ReplacedFile
{
public:
    explicit ReplacedFile(const QString& path)
    {
#if defined(Q_OS_LINUX)
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kHeldFrom && onLocalDisk(fd))
            m_fd = fd;
        else
            ::close(fd);
#else
        Q_UNUSED(path);
#endif
    }
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;
    ~ReplacedFile() { closeNow(m_fd); } // the new file did not take its place: nothing to free

    void releaseInBackground()
    {
        if (m_fd < 0)
            return;
        try {
            std::thread([fd = m_fd] { closeNow(fd); }).detach();
            m_fd = -1;
        } catch (const std::system_error&) {
            // No thread to spare: the destructor closes it here.
        }
    }

private:
    static constexpr qint64 kHeldFrom = qint64(4) << 20;

#if defined(Q_OS_LINUX)
    // ext4 (and ext2, ext3), XFS, Btrfs, F2FS and tmpfs, by the magic numbers statfs gives.
    static bool onLocalDisk(int fd)
    {
        struct statfs fs;
        if (::fstatfs(fd, &fs) != 0)
            return false;
        switch (static_cast<unsigned long>(fs.f_type)) {
        case 0xEF53UL:     // ext2, ext3, ext4
        case 0x58465342UL: // XFS
        case 0x9123683EUL: // Btrfs
        case 0xF2F52010UL: // F2FS
        case 0x01021994UL: // tmpfs
            return true;
        default:
            return false;
        }
    }
#endif

    static void closeNow(int fd)
    {
#ifndef Q_OS_WIN
        if (fd >= 0)
            ::close(fd);
#else
        Q_UNUSED(fd);
#endif
    }

    int m_fd = -1;
};

} // namespace

bool commit(QSaveFile& file, QString* error)
{
    auto failed = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!file.isOpen())
        return failed(file.errorString());
    if (!file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit(); // removes the temporary file; the old file stays as it was
        return failed(reason);
    }
    if (!syncHandle(file)) {
        const QString reason = qt_error_string();
        file.cancelWriting();
        file.commit();
        return failed(reason);
    }
    ReplacedFile replaced(file.fileName());
    if (!file.commit())
        return failed(file.errorString());
    replaced.releaseInBackground();
    syncFolder(QFileInfo(file.fileName()).absolutePath());
    return true;
}

namespace {

// The causes a collector can act on, with what the system calls each.
struct Cause
{
    int code;
    const char* reason; // UTF-8
};

constexpr Cause kCauses[] = {
    {ENOSPC, "il disco \u00E8 pieno"},
#ifdef EDQUOT
    {EDQUOT, "lo spazio concesso su questo disco \u00E8 esaurito"},
#endif
    {EFBIG, "il file supererebbe la dimensione massima che il sistema permette"},
    {EACCES, "manca il permesso di accedere al file"},
    {EPERM, "manca il permesso di accedere al file"},
    {EROFS, "il disco \u00E8 di sola lettura"},
    {EIO, "il disco non ha risposto (errore di lettura o scrittura)"},
    {ENOENT, "il file o la sua cartella non esiste"},
    {ENOTDIR, "la cartella del file non esiste"},
    {EISDIR, "al suo posto c'\u00E8 una cartella"},
    {ELOOP, "al suo posto c'\u00E8 un collegamento simbolico"},
    {ENAMETOOLONG, "il nome del file \u00E8 troppo lungo"},
    {EMFILE, "il programma ha troppi file aperti"},
    {EBUSY, "il file \u00E8 in uso"},
};

} // namespace

QString reasonOfCode(int code)
{
    for (const Cause& c : kCauses)
        if (c.code == code)
            return QString::fromUtf8(c.reason);
    return QString();
}

QString reasonOfText(const QString& systemText)
{
    for (const Cause& c : kCauses)
        if (systemText == QString::fromLocal8Bit(std::strerror(c.code)))
            return QString::fromUtf8(c.reason);
    return QString();
}

QString systemError(const QString& systemText)
{
    return QStringLiteral("errore del sistema (%1)").arg(systemText);
}

namespace {
// The system's text of an error as the collector reads it: the Italian cause when it is known.
QString described(const QString& systemText)
{
    const QString known = reasonOfText(systemText);
    return known.isEmpty() ? systemError(systemText) : known;
}

bool refused(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}
} // namespace

#ifdef Q_OS_WIN

bool openRegular(QFile& file, QIODevice::OpenMode mode, QString* error)
{
    // Windows opens a named pipe or a device without waiting for a partner, and a folder not
    // at all; only the kind of file is checked.
    const QFileInfo info(file.fileName());
    if (info.exists() && !info.isFile())
        return refused(error, QStringLiteral("non \u00E8 un file ordinario"));
    if ((mode & QIODevice::WriteOnly) && info.isSymLink())
        return refused(error, reasonOfCode(ELOOP));
    if (!file.open(mode))
        return refused(error, described(file.errorString()));
    return true;
}

bool sameFile(const QString& a, const QString& b)
{
    auto identity = [](const QString& path, BY_HANDLE_FILE_INFORMATION& info) {
        const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        const bool ok = GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        return ok;
    };
    BY_HANDLE_FILE_INFORMATION first{}, second{};
    return identity(a, first) && identity(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

void ignoreFileSizeSignal() {}

namespace {
bool identityOf(HANDLE h, QString& id)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info))
        return false;
    id = QStringLiteral("%1:%2")
             .arg(info.dwVolumeSerialNumber)
             .arg((quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
    return true;
}
} // namespace

QString identity(const QString& path)
{
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    QString id;
    identityOf(h, id);
    CloseHandle(h);
    return id;
}

bool isFileAt(QFileDevice& file, const QString& path)
{
    QString open;
    const HANDLE h = nativeHandle(file);
    return h != INVALID_HANDLE_VALUE && identityOf(h, open) && open == identity(path);
}

namespace {
bool move(const QString& from, const QString& to, DWORD flags, QString* error)
{
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                    reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                    flags | MOVEFILE_WRITE_THROUGH))
        return true;
    return refused(error, qt_error_string(int(GetLastError())));
}
} // namespace

bool renameOver(const QString& from, const QString& to, QString* error)
{
    return move(from, to, MOVEFILE_REPLACE_EXISTING, error);
}

bool renameToFree(const QString& from, const QString& to, QString* error)
{
    return move(from, to, 0, error);
}

#else

bool openRegular(QFile& file, QIODevice::OpenMode mode, QString* error)
{
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (mode & QIODevice::WriteOnly) {
        flags |= (mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
        // A link in place of a file the program writes would carry the write elsewhere.
        flags |= O_NOFOLLOW;
        if (mode & QIODevice::NewOnly)
            flags |= O_CREAT | O_EXCL;
        else if (!(mode & QIODevice::ExistingOnly))
            flags |= O_CREAT;
    } else {
        flags |= O_RDONLY;
    }
    const QByteArray path = QFile::encodeName(file.fileName());
    int fd;
    do {
        fd = ::open(path.constData(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int code = errno;
        const QString reason = reasonOfCode(code);
        return refused(error, reason.isEmpty() ? systemError(qt_error_string(code)) : reason);
    }
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused(error, S_ISDIR(st.st_mode) ? reasonOfCode(EISDIR)
                              : S_ISFIFO(st.st_mode)
                                  ? QStringLiteral("al suo posto c'\u00E8 una coda (FIFO), non un file")
                                  : QStringLiteral("non \u00E8 un file ordinario"));
    }
    // A regular file never blocks; reads and writes go on as usual from here.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode & ~(QIODevice::NewOnly | QIODevice::ExistingOnly | QIODevice::Truncate),
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(error, described(file.errorString()));
    }
    return true;
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat first = {};
    struct stat second = {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

namespace {
QString identityText(const struct stat& st)
{
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}
} // namespace

QString identity(const QString& path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return identityText(st);
}

bool isFileAt(QFileDevice& file, const QString& path)
{
    struct stat open = {};
    const int fd = file.handle();
    return fd >= 0 && ::fstat(fd, &open) == 0 && identityText(open) == identity(path);
}

bool renameOver(const QString& from, const QString& to, QString* error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return refused(error, qt_error_string(errno));
}

bool renameToFree(const QString& from, const QString& to, QString* error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return refused(error, qt_error_string(errno));
#endif
    // Where the system cannot refuse a taken name by itself, a hard link does it (link
    // never replaces), and the old name goes once the new one is there.
    if (::link(source.constData(), target.constData()) != 0)
        return refused(error, qt_error_string(errno));
    if (::unlink(source.constData()) != 0) {
        const int failed = errno;
        ::unlink(target.constData());
        return refused(error, qt_error_string(failed));
    }
    return true;
}

#endif

bool isLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

bool openForReplacing(QSaveFile& file, QString* error)
{
    if (isLink(file.fileName()))
        return refused(error, reasonOfCode(ELOOP));
    if (!file.open(QIODevice::WriteOnly))
        return refused(error, described(file.errorString()));
    return true;
}

} // namespace file_safety
