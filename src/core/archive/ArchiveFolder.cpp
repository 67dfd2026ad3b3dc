#include "core/archive/ArchiveFolder.h"

#include "core/archive/ReplacementJournal.h"

#include "core/archive/PhotoFiles.h"
#include "core/text/Text.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <algorithm>
#include <vector>

namespace archive_folder {

namespace {
const QString kFiltered = QStringLiteral("\"*/:<>?\\°ÇÑçñ");

// The longest name derived from an archive name: a photo file of a six-digit position.
QString longestDerivedName(const QString& name)
{
    return name + QStringLiteral("_Foto_A_999999.jpg");
}
} // namespace

int nameLimit(const QString& folder)
{
#ifdef Q_OS_UNIX
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (limit > 0)
        return int(std::min<long>(limit, 4096));
#else
    Q_UNUSED(folder);
#endif
    return 255;
}

bool nameFits(const QString& folder, const QString& name)
{
    const int limit = nameLimit(folder);
    return QFile::encodeName(name + kExtension).size() <= limit &&
           QFile::encodeName(longestDerivedName(name)).size() <= limit;
}

QStringList archiveFileNames(const QString& folder)
{
    // Files only, no sub-folders and no symbolic links: the program would write through a link
    // to a file elsewhere, so a link is no archive (opening one is refused as well). The
    // extension is compared here rather than through a name filter, so the match ignores
    // letter case on every file system and a longer extension such as ".albx" never matches.
    // Hidden files count too: an archive whose name begins with a dot is hidden on some
    // systems but is still one.
    //
    // A file whose archive name the creation window would refuse (blanks around it, a control
    // or invisible format character, a name too long for its photo files) is not listed: it
    // would show as another name or fail at every save. It stays on disk untouched. Two files
    // giving the same archive name ("X.alb" and "X.ALB") would share their photo files, so a
    // save in one would replace the other's photos: only one of them is listed, the one spelt
    // exactly "<name>.alb" (otherwise the first in the order of their bytes).
    const int limit = nameLimit(folder);
    QHash<QString, QString> byArchiveName;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList journals;
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (name.endsWith(kExtension + QStringLiteral(".ripristino")))
            journals.append(it.filePath());
        if (!name.endsWith(kExtension, Qt::CaseInsensitive) || it.fileInfo().isSymLink())
            continue;
        const QString archiveName = name.left(name.size() - kExtension.size());
        if (archiveName.isEmpty() || text::trimmed(archiveName) != archiveName || !isSafeName(archiveName) ||
            QFile::encodeName(longestDerivedName(archiveName)).size() > limit)
            continue;
        const auto entry = byArchiveName.find(archiveName);
        if (entry == byArchiveName.end())
            byArchiveName.insert(archiveName, name);
        else if (name.endsWith(kExtension) || (!entry->endsWith(kExtension) && name < *entry))
            *entry = name;
    }
    // An album brought in or back whose replacement a kill cut short after its commit point but
    // before the album itself was in place is finished here, so that it is listed whole (and a
    // new album of that name is never the one the unfinished replacement lands on).
    bool finished = false;
    for (const QString& journal : std::as_const(journals)) {
        const QString album = journal.chopped(QStringLiteral(".ripristino").size());
        if (!QFileInfo::exists(album) && replacement_journal::finish(album) && QFileInfo::exists(album))
            finished = true;
    }
    if (finished)
        return archiveFileNames(folder);
    QStringList names = byArchiveName.values();

    QCollator collator{QLocale(QLocale::Italian, QLocale::Italy)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Keyed
    {
        QCollatorSortKey key;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (const QString& name : std::as_const(names))
        keyed.push_back({collator.sortKey(name), name});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = keyed[size_t(i)].name;
    return names;
}

bool isFilteredCharacter(QChar c)
{
    return kFiltered.contains(c);
}

bool isSafeName(const QString& name)
{
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    for (QChar c : name) {
        // Control characters (Cc) and invisible format characters (Cf: the bidirectional
        // overrides, zero-width spaces, the byte order mark) would make the name in the list
        // differ from the file's, or hide part of it.
        const QChar::Category category = c.category();
        if (c.unicode() < 32 || c.unicode() == 127 || category == QChar::Other_Control ||
            category == QChar::Other_Format || isFilteredCharacter(c))
            return false;
    }
    return true;
}

bool nameTaken(const QString& folder, const QString& fileName)
{
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return QFileInfo::exists(QDir(folder).filePath(fileName));
}

bool createEmpty(const QString& path, QString* error)
{
    // Created only when no file of that name exists, so an archive is never emptied.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error)
            *error = QStringLiteral("Impossibile creare il file \"%1\": %2.")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    file.close();
    return true;
}

bool remove(const QString& path)
{
    return QFile::remove(path) || !QFileInfo(path).exists();
}

Deletion removeAlbum(const QString& folder, const QString& archiveFileName, const QStringList& sideFileSuffixes)
{
    Deletion done;
    const QDir dir(folder);
    done.archiveGone = remove(dir.filePath(archiveFileName));
    if (!done.archiveGone)
        return done;

    if (!archiveFileName.endsWith(kExtension, Qt::CaseInsensitive))
        return done; // not an album's file: nothing else carries its name
    const QString name = archiveFileName.chopped(kExtension.size());
    // A file that stays is named by its place under the folder, as the collector finds it.
    const auto removeOrNote = [&](const QString& path) {
        if (!remove(path))
            done.left.append(QDir::toNativeSeparators(dir.relativeFilePath(path)));
    };
    const QDir photos(photo_files::folderIn(folder));
    const QStringList entries = photos.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (photo_files::isPhotoFileOf(entry, name))
            removeOrNote(photos.filePath(entry));
    }
    for (const QString& suffix : sideFileSuffixes)
        removeOrNote(dir.filePath(name + suffix));
    return done;
}

} // namespace archive_folder
