#include "core/archive/PhotoFiles.h"

#include "core/FileSafety.h"
#include "core/ProgramFolder.h"
#include "core/archive/Text.h"

#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace PhotoFiles {

namespace {
QString photoPath(const QString& archiveName, const QString& side, const QString& position)
{
    return folder() + u'/' + text::trimmed(archiveName) + QStringLiteral("_Foto_") + side + u'_' +
           text::trimmed(position) + QStringLiteral(".jpg");
}

// Writes through a temporary file, so a full disk never leaves a half-written photo in
// place of the previous one.
bool writeImage(const QImage& image, const QString& path)
{
    if (image.isNull())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpg");
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return FileSafety::commit(file); // on the disk before the save is reported
}

bool ensureFolder()
{
    return QDir().mkpath(folder());
}

QImage readImage(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true); // a bitmap saved under .jpg still loads
    return reader.read();
}
} // namespace

QString folder()
{
    return ProgramFolder::file(QStringLiteral("Foto_Figurine"));
}

QString frontPath(const QString& archiveName, const QString& position)
{
    return photoPath(archiveName, QStringLiteral("A"), position);
}

QString backPath(const QString& archiveName, const QString& position)
{
    return photoPath(archiveName, QStringLiteral("B"), position);
}

WriteResult write(const QString& archiveName, const QString& position, const QImage& front, const QImage& back)
{
    WriteResult result;
    if (!ensureFolder())
        return result;
    result.front = writeImage(front, frontPath(archiveName, position));
    result.back = writeImage(back, backPath(archiveName, position));
    return result;
}

Loaded load(const QString& archiveName, const QString& position)
{
    ensureFolder();
    return {readImage(frontPath(archiveName, position)), readImage(backPath(archiveName, position))};
}

} // namespace PhotoFiles
