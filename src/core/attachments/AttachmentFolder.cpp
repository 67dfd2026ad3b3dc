#include "core/attachments/AttachmentFolder.h"

#include "core/FileSafety.h"
#include "core/ProgramFolder.h"
#include "core/archive/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace AttachmentFolder {

namespace {
constexpr qint64 kChunk = 256 * 1024;

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

bool isDriveLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
} // namespace

QString folder()
{
    return ProgramFolder::file(QStringLiteral("Documenti_Allegati"));
}

bool ensureFolder()
{
    return QDir().mkpath(folder());
}

QString fileNameOf(const QString& name)
{
    QString s = text::trimmed(name);
    // Both separators count on every system: the records come from Windows, where a
    // backslash separates folders.
    const qsizetype cut = std::max(s.lastIndexOf(u'/'), s.lastIndexOf(u'\\'));
    if (cut >= 0)
        s = s.mid(cut + 1);
    if (s.size() >= 2 && s.at(1) == u':' && isDriveLetter(s.at(0)))
        s = s.mid(2);
    s = text::trimmed(s);
    if (s == QLatin1String(".") || s == QLatin1String(".."))
        return {};
    return s;
}

QString copyPath(const QString& name)
{
    const QString file = fileNameOf(name);
    if (file.isEmpty())
        return {};
    const QString exact = folder() + u'/' + file;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries =
        QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (text::equalFoldAZ(entry, file))
            return folder() + u'/' + entry;
    }
    return exact;
}

bool isSameFile(const QString& a, const QString& b)
{
    return FileSafety::sameFile(a, b);
}

bool copyFile(const QString& source, const QString& destination, QString* error)
{
    // Copying a file onto itself would only put its own bytes back.
    if (isSameFile(source, destination))
        return true;
    QFile in(source);
    QString reason;
    if (!FileSafety::openRegular(in, QIODevice::ReadOnly, &reason)) // never waits on a FIFO
        return fail(error, reason);
    QSaveFile out(destination);
    if (!FileSafety::openForReplacing(out, &reason)) // never through a link
        return fail(error, reason);
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(chunk.data(), kChunk);
        if (read < 0) {
            out.cancelWriting();
            return fail(error, in.errorString());
        }
        if (read == 0)
            break;
        if (out.write(chunk.constData(), read) != read) {
            const QString reason = out.errorString();
            out.cancelWriting();
            return fail(error, reason);
        }
    }
    if (!out.commit())
        return fail(error, out.errorString());
    return true;
}

} // namespace AttachmentFolder
