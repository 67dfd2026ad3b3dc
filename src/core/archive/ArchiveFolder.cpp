#include "core/archive/ArchiveFolder.h"

#include "core/archive/PhotoFiles.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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

namespace {
// Whether two archive file names give one archive name: they differ in the extension only.
bool sameArchiveName(const QString& a, const QString& b)
{
    return a.size() == b.size() &&
           QStringView(a).chopped(kExtension.size()) == QStringView(b).chopped(kExtension.size());
}

// Whether the creation window would accept the archive name of a file found in the folder:
// not blank, no blanks around it, safe, and short enough for its photo files.
bool acceptedName(QStringView name, int limit)
{
    if (name.isEmpty() || name.front().unicode() <= 32 || name.back().unicode() <= 32)
        return false;
    // A UTF-16 unit takes at most three bytes of UTF-8: most names fit without encoding them.
    const qsizetype derivedLength = longestDerivedName(QString()).size();
    if (name.size() * 3 + derivedLength > limit &&
        QFile::encodeName(longestDerivedName(name.toString())).size() > limit)
        return false;
    return isSafeName(name);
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
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (name.endsWith(kExtension, Qt::CaseInsensitive) && !it.fileInfo().isSymLink() &&
            acceptedName(name.first(name.size() - kExtension.size()), limit))
            names.append(name);
    }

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

    // Files giving one archive name differ only in the letter case of their extension, so
    // their keys are equal and they stand in one run of equal keys, in the order of their
    // bytes: of each archive name the first file spelt exactly "<name>.alb" is kept, or the
    // first of all.
    names.clear();
    for (size_t run = 0; run < keyed.size();) {
        size_t end = run + 1;
        while (end < keyed.size() && keyed[end].key.compare(keyed[run].key) == 0)
            ++end;
        for (size_t i = run; i < end; ++i) {
            const QString& name = keyed[i].name;
            const bool exact = name.endsWith(kExtension);
            bool kept = true;
            for (size_t j = run; j < end && kept; ++j) {
                const QString& other = keyed[j].name;
                if (j == i || !sameArchiveName(name, other))
                    continue;
                const bool otherExact = other.endsWith(kExtension);
                kept = exact || (!otherExact && name < other);
            }
            if (kept)
                names.append(name);
        }
        run = end;
    }
    return names;
}

bool isFilteredCharacter(QChar c)
{
    switch (c.unicode()) {
    case u'"':
    case u'*':
    case u'/':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'\\':
        return true;
    default:
        return c.unicode() >= 128 && kFiltered.contains(c);
    }
}

bool isSafeName(QStringView name)
{
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    for (QChar c : name) {
        if (c.unicode() < 128) { // the usual letters, without a look-up of their category
            if (c.unicode() < 32 || c.unicode() == 127 || isFilteredCharacter(c))
                return false;
            continue;
        }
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
    const QDir photos(PhotoFiles::folderIn(folder));
    const QStringList entries = photos.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (PhotoFiles::isPhotoFileOf(entry, name))
            removeOrNote(photos.filePath(entry));
    }
    for (const QString& suffix : sideFileSuffixes)
        removeOrNote(dir.filePath(name + suffix));
    return done;
}

} // namespace archive_folder
