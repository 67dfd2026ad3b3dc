/*
 * Turns the ARCHIVE argument into a file path, or throws a Failure built by usage or badFile.
 * resolveArchive accepts only an existing .alb file, or the name of an album found in the program
 * folder or in --folder. resolveAlbumPath also accepts the name of an album that no longer exists
 * and returns the path it would have.
 */
#include "tools/ArchiveResolution.h"

#include "tools/Command.h"

#include "core/archive/ArchiveFolder.h"
#include "core/system/ProgramFolder.h"

#include <QFileInfo>

namespace tool {

namespace {
// What is said of an ARCHIVE that is neither an .alb file nor the name of an album.
const QString kNotAnArchive = QStringLiteral("non \u00E8 un archivio di figurine (.alb)");
} // namespace

QString resolveArchive(const QString& given, const QCommandLineParser& parser)
{
    const bool isArchiveFile = given.endsWith(archive_folder::kExtension, Qt::CaseInsensitive);
    // A name ending in .alb counts as a path even without a separator: "Calcio.alb" is taken
    // relative to the current folder, not looked up in the program folder.
    const bool isPath = given.contains(u'/') || given.contains(QDir::separator()) || isArchiveFile;
    const bool folderGiven = parser.isSet(QStringLiteral("folder"));
    if (isPath) {
        // --folder only says where to look up a name, so it is refused beside a path.
        if (folderGiven)
            throw usage(
                QStringLiteral("--folder vale solo con il nome di un archivio, non con il percorso \"%1\"").arg(given));
        if (!isArchiveFile)
            throw badFile(given, kNotAnArchive);
        const QFileInfo info(given);
        if (!info.exists())
            throw badFile(given, QStringLiteral("archivio non trovato"));
        if (!info.isFile())
            throw badFile(given, QStringLiteral("non \u00E8 un file di archivio"));
        return given;
    }
    const QString folder = folderGiven ? parser.value(QStringLiteral("folder")) : program_folder::path();
    const QDir dir(folder);
    if (!dir.exists())
        throw badFile(folder, QStringLiteral("cartella non trovata"));
    const QString wanted = given + archive_folder::kExtension;
    // The match ignores letter case but returns the name as listed: "calcio" finds "Calcio.alb".
    for (const QString& name : archive_folder::archiveFileNames(folder)) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    // No album has that name, but a file does (a CSV or a photo in the current folder).
    if (QFileInfo::exists(given))
        throw badFile(given, kNotAnArchive);
    throw badFile(dir.filePath(wanted), QStringLiteral("archivio non trovato"));
}

QString resolveAlbumPath(const QString& given, const QCommandLineParser& parser)
{
    if (given.endsWith(archive_folder::kExtension, Qt::CaseInsensitive))
        return given;
    // A name holding a separator, or one isSafeName refuses, is rejected before it is joined to
    // the folder.
    if (given.contains(u'/') || given.contains(QDir::separator()) || !archive_folder::isSafeName(given))
        throw badFile(given, kNotAnArchive);
    const QString folder =
        parser.isSet(QStringLiteral("folder")) ? parser.value(QStringLiteral("folder")) : program_folder::path();
    const QDir dir(folder);
    if (!dir.exists())
        throw badFile(folder, QStringLiteral("cartella non trovata"));
    for (const QString& name : archive_folder::archiveFileNames(folder))
        if (name.compare(given + archive_folder::kExtension, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    // With no match, the path is built from the name as given, so the album's copies can still be
    // looked up under it.
    return dir.filePath(given + archive_folder::kExtension);
}

} // namespace tool
