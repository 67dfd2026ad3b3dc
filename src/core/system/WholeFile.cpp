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

QString failureReason(const QFileDevice& file, const QString& path, qint64 end, qint64 bytes)
{
    // Qt's error text of a failed write is the system's own text for its errno.
    const QString text = file.errorString();
    if (const QString known = file_safety::reasonOfText(text); !known.isEmpty())
        return known;
    // A short write that the system did not explain: the disk or the limit cut it.
    const qint64 limit = fileSizeLimit();
    if (limit >= 0 && end > limit)
        return file_safety::reasonOfCode(EFBIG);
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() < bytes)
        return file_safety::reasonOfCode(ENOSPC);
    if (text.isEmpty() || text == QStringLiteral("Unknown error"))
        return QStringLiteral("il sistema non ha scritto il file per intero");
    return file_safety::systemError(text);
}

bool remove(const QString& path, QString* error)
{
    if (QFile::remove(path) || (!QFileInfo::exists(path) && !file_safety::isLink(path)))
        return true;
    if (error)
        *error = QStringLiteral("il file non si pu\u00F2 cancellare");
    return false;
}

Read read(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* error, const QString& tooLarge)
{
    bytes.clear();
    if (!QFileInfo::exists(path) && !file_safety::isLink(path))
        return Read::Missing;
    QFile file(path);
    if (!file_safety::openRegular(file, QIODevice::ReadOnly, error))
        return Read::Failed;
    bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        if (error) {
            const QString known = file_safety::reasonOfText(file.errorString());
            *error = known.isEmpty() ? file_safety::systemError(file.errorString()) : known;
        }
        bytes.clear();
        return Read::Failed;
    }
    if (bytes.size() > maxBytes) {
        if (error)
            *error = tooLarge;
        bytes.clear();
        return Read::Failed;
    }
    return Read::Read;
}

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    auto failed = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (file_safety::isLink(path))
        return failed(file_safety::reasonOfCode(ELOOP));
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
        const QString reason = file_safety::reasonOfCode(code);
        return failed(reason.isEmpty() ? file_safety::systemError(systemText) : reason);
    }
    return true;
}

} // namespace whole_file
