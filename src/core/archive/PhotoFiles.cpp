#include "core/archive/PhotoFiles.h"

#include "core/system/FileSafety.h"
#include "core/system/ProgramFolder.h"
#include "core/system/WholeFile.h"
#include "core/text/Text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace photo_files {

namespace {
QString photoPath(const QString& archiveName, const QString& side, const QString& position)
{
    return folder() + u'/' + text::trimmed(archiveName) + QStringLiteral("_Foto_") + side + u'_' +
           text::trimmed(position) + QStringLiteral(".jpg");
}

// Writes through a temporary file that takes the old file's place only once it is whole on
// the disk, so a full disk never leaves a cut or empty photo in place of the previous one.
bool writeBytes(const QByteArray& bytes, const QString& path)
{
    if (bytes.isEmpty())
        return false;
    // Never through a link planted in the photo folder; on the disk before the save is reported.
    // The photo's notice names the side that was not written, so the reason is not needed.
    return whole_file::write(path, bytes);
}

bool ensureFolder()
{
    return QDir().mkpath(folder());
}
} // namespace

QString folder()
{
    return program_folder::file(QStringLiteral("Foto_Figurine"));
}

QString folderIn(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Foto_Figurine"));
}

bool isPhotoFileOf(const QString& fileName, const QString& archiveName)
{
    const QString prefix = text::trimmed(archiveName) + QStringLiteral("_Foto_");
    const QString suffix = QStringLiteral(".jpg");
    if (!fileName.startsWith(prefix) || !fileName.endsWith(suffix))
        return false;
    const QStringView rest = QStringView(fileName).sliced(prefix.size());
    // "A_" or "B_", then at least one digit, then ".jpg".
    if (rest.size() < 3 + suffix.size() || (rest[0] != u'A' && rest[0] != u'B') || rest[1] != u'_')
        return false;
    const QStringView digits = rest.sliced(2, rest.size() - 2 - suffix.size());
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString frontPath(const QString& archiveName, const QString& position)
{
    return photoPath(archiveName, QStringLiteral("A"), position);
}

QString backPath(const QString& archiveName, const QString& position)
{
    return photoPath(archiveName, QStringLiteral("B"), position);
}

WriteResult write(const QString& archiveName, const QString& position, const Photo& front, const Photo& back)
{
    WriteResult result;
    if (!ensureFolder())
        return result;
    result.front = writeBytes(front.toJpeg(), frontPath(archiveName, position));
    result.back = writeBytes(back.toJpeg(), backPath(archiveName, position));
    return result;
}

Loaded load(const QString& archiveName, const QString& position)
{
    ensureFolder();
    return {Photo::read(frontPath(archiveName, position)), Photo::read(backPath(archiveName, position))};
}

bool saveAs(const Photo& photo, const QString& path)
{
    return writeBytes(photo.encoded(QFileInfo(path).suffix().toLatin1()), path);
}

} // namespace photo_files
