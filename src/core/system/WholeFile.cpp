#include "core/system/WholeFile.h"

#include "core/system/FileSafety.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

namespace whole_file {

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
    {EACCES, "manca il permesso di scrivere il file"},
    {EPERM, "manca il permesso di scrivere il file"},
    {EROFS, "il disco \u00E8 di sola lettura"},
    {EIO, "il disco non ha risposto (errore di lettura o scrittura)"},
    {ENOENT, "la cartella del file non esiste"},
    {EISDIR, "al suo posto c'\u00E8 una cartella"},
    {ELOOP, "al suo posto c'\u00E8 un collegamento simbolico"},
};

// The process's file-size limit in bytes, or -1 when there is none.
qint64 fileSizeLimit()
{
#ifndef Q_OS_WIN
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return qint64(limit.rlim_cur);
#endif
    return -1;
}

} // namespace

QString reasonOfCode(int code)
{
    for (const Cause& c : kCauses)
        if (c.code == code)
            return QString::fromUtf8(c.reason);
    return QString();
}

QString linkRefused()
{
    return reasonOfCode(ELOOP);
}

QString failureReason(const QFileDevice& file, const QString& path, qint64 end, qint64 bytes)
{
    // Qt's error text of a failed write is the system's own text for its errno.
    const QString text = file.errorString();
    for (const Cause& c : kCauses)
        if (text == QString::fromLocal8Bit(std::strerror(c.code)))
            return QString::fromUtf8(c.reason);
    // A short write that the system did not explain: the disk or the limit cut it.
    const qint64 limit = fileSizeLimit();
    if (limit >= 0 && end > limit)
        return reasonOfCode(EFBIG);
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() < bytes)
        return reasonOfCode(ENOSPC);
    if (text.isEmpty() || text == QStringLiteral("Unknown error"))
        return QStringLiteral("il sistema non ha scritto il file per intero");
    return QStringLiteral("errore del sistema: %1").arg(text);
}

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    auto failed = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (file_safety::isLink(path))
        return failed(linkRefused());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(failureReason(file, path, bytes.size(), bytes.size()));
    // Qt buffers the last bytes: a full disk shows in the flush or in the size, not the write.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size()) {
        const QString reason = failureReason(file, path, bytes.size(), bytes.size());
        file.cancelWriting();
        file.commit(); // removes the temporary file; the old file stays as it was
        return failed(reason);
    }
    QString systemText;
    if (!file_safety::commit(file, &systemText)) {
        const int code = errno;
        const QString reason = reasonOfCode(code);
        return failed(reason.isEmpty() ? QStringLiteral("errore del sistema: %1").arg(systemText) : reason);
    }
    return true;
}

} // namespace whole_file
