/*
 * Writes, lists and prunes the album's safety copies: each is one ZIP file in the copies folder
 * beside the album, whose file name alone carries the album, the time to the second and the
 * operation word. take() opens the album under the writers' lock, writes the album, its side
 * files, the chosen photos and a manifest of every entry through ZipWriter, commits, and only then
 * calls prune(). parse() is the one reader of names: list(), albums(), prune() and
 * beforeFirstSaveOfDay() each skip any ZIP file it rejects. kept() decides the keeping rule on a
 * newest-first list, which list() and prune() both build with the same ordering.
 */
#include "core/copies/AlbumCopies.h"

#include "core/archive/ArchiveFolder.h"
#include "core/archive/CardArchive.h"
#include "core/archive/PhotoFiles.h"
#include "core/copies/CopyReading.h"
#include "core/copies/Manifest.h"
#include "core/copies/ZipWriter.h"
#include "core/system/Clock.h"
#include "core/system/FileSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace album_copies {

namespace {

// While not empty, take() returns NotWritten with this text before it touches the disk; set only
// through setFailureForTesting().
QString failureForTesting;

struct Word
{
    Operation operation;
    const char* word;  // UTF-8
    const char* label; // UTF-8
};

// The words here must stay the same as the alternation in namePattern(): a word missing there
// makes parse() reject every copy taken with it, so list() and prune() would never see it.
constexpr Word kWords[] = {
    {Operation::Import, "importazione", "Importazione da foglio di calcolo"},
    {Operation::Deletion, "eliminazione", "Eliminazione di schede"},
    {Operation::Packets, "pacchetti", "Registrazione di pacchetti"},
    {Operation::Swap, "scambio", "Registrazione di uno scambio"},
    {Operation::Restore, "ripristino", "Ripristino di una copia"},
    {Operation::FirstSave, "salvataggio", "Primo salvataggio del giorno"},
    {Operation::AlbumDeletion, "archivio eliminato", "Eliminazione dell'archivio"},
};

const QRegularExpression& namePattern()
{
    // The optional " (n)" group accepts the names freePath() makes when a name is already in use;
    // its number is matched but never read.
    static const QRegularExpression pattern(
        QStringLiteral("^(.+) (\\d{4}-\\d{2}-\\d{2}) (\\d{2}-\\d{2}-\\d{2}) (importazione|eliminazione|pacchetti|"
                       "scambio|ripristino|salvataggio|archivio eliminato)(?: \\((\\d+)\\))?\\.zip$"));
    return pattern;
}

Taken failedWith(Taken::Failure failure, const QString& reason)
{
    Taken t;
    t.failure = failure;
    t.reason = reason;
    return t;
}

// A side file's bytes, read safely; nothing when it is missing or is no regular file.
std::optional<QByteArray> sideFile(const QString& path)
{
    QFile file(path);
    if (!file_safety::openRegular(file, QIODevice::ReadOnly) || file.size() > copy_reading::kMostSideFileBytes)
        return std::nullopt;
    return file.readAll();
}

// A free name for a copy: the plain one, else " (2)", " (3)", ...
QString freePath(const QDir& folder, const QString& album, const QDateTime& taken, const QString& operation)
{
    const QString plain = fileName(album, taken, operation);
    QString name = plain;
    // Loops while the name exists or is a link, even a dangling one, so a copy never lands on or
    // through a link. The counter goes between the operation and ".zip": "A 2026-01-02 10-00-00
    // scambio.zip" becomes "A 2026-01-02 10-00-00 scambio (2).zip", then " (3)".
    for (int n = 2; QFileInfo(folder.filePath(name)).exists() || file_safety::isLink(folder.filePath(name)); ++n) {
        name = plain;
        name.insert(name.size() - 4, QStringLiteral(" (%1)").arg(n));
    }
    return folder.filePath(name);
}

} // namespace

QString folderIn(const QString& programFolder)
{
    return QDir(programFolder).filePath(kFolderName);
}

QString folderOf(const QString& archivePath)
{
    return folderIn(QFileInfo(archivePath).absolutePath());
}

QString word(Operation operation)
{
    for (const Word& w : kWords)
        if (w.operation == operation)
            return QString::fromUtf8(w.word);
    return {};
}

QString label(const QString& word)
{
    for (const Word& w : kWords)
        if (word == QString::fromUtf8(w.word))
            return QString::fromUtf8(w.label);
    return word;
}

QString fileName(const QString& album, const QDateTime& taken, const QString& operation)
{
    return QStringLiteral("%1 %2 %3.zip").arg(album, taken.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")), operation);
}

std::optional<Copy> parse(const QString& fileName)
{
    const QRegularExpressionMatch m = namePattern().match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    Copy copy;
    copy.album = m.captured(1);
    // The pattern checks only digit counts; a date or time such as month 13 gives an invalid
    // QDateTime and the name is rejected.
    copy.taken = QDateTime(QDate::fromString(m.captured(2), QStringLiteral("yyyy-MM-dd")),
                           QTime::fromString(m.captured(3), QStringLiteral("HH-mm-ss")));
    if (!copy.taken.isValid())
        return std::nullopt;
    copy.operation = m.captured(4);
    return copy;
}

Taken take(const QString& archivePath, Operation operation, int photosFrom, const QString& keep)
{
    const QFileInfo info(archivePath);
    // Only a name that is neither a file nor a link returns the empty Taken, whose ok() is true
    // and path empty; a dangling link goes on and fails when opened.
    if (!info.exists() && !info.isSymLink())
        return {}; // nothing to keep
    if (!failureForTesting.isEmpty())
        return failedWith(Taken::Failure::NotWritten, failureForTesting);
    const QString album = info.completeBaseName();
    const QString folder = folderOf(archivePath);
    const QDir programFolder(info.absolutePath());
    try {
        // The writers' lock keeps the album still while it is read: no save of another
        // workstation comes in the middle of the copy.
        CardArchive archive(archivePath, CardArchive::Mode::ForWriting);
        Taken taken;
        taken.cards = archive.count();
        const qint64 bytes = QFileInfo(archivePath).size();
        // Refuses a copies folder that is a link; when no folder is there it is created, and a
        // failed creation stops the copy before any ZIP is started.
        if (file_safety::isLink(folder) || (!QFileInfo(folder).isDir() && !programFolder.mkdir(kFolderName)))
            return failedWith(Taken::Failure::NotWritten,
                              QStringLiteral("la cartella %1 non pu\u00F2 essere creata").arg(kFolderName));
        // The time in the name is read here, and the manifest reads the clock again below, so the
        // two can differ by the time the writing takes.
        const QString path = freePath(QDir(folder), album, clock_seam::now(), word(operation));
        QString reason;
        std::unique_ptr<ZipWriter> zip = ZipWriter::create(path, &reason);
        if (!zip)
            return failedWith(Taken::Failure::NotWritten, reason);
        // A failure to read the album itself is reported as AlbumUnreadable, unlike the other
        // write steps, which give NotWritten.
        if (!zip->addDeflated(album + archive_folder::kExtension, archivePath, bytes, false, &reason))
            return failedWith(Taken::Failure::AlbumUnreadable, reason);
        for (const QString& suffix : copy_reading::kSideFileSuffixes) {
            // A side file that is missing, is not a regular file or exceeds kMostSideFileBytes is
            // left out without failing the copy.
            if (const auto side = sideFile(programFolder.filePath(album + suffix)))
                if (!zip->addBytes(album + suffix, *side, &reason))
                    return failedWith(Taken::Failure::NotWritten, reason);
        }
        if (photosFrom > 0) {
            const QDir photos(photo_files::folderIn(programFolder.absolutePath()));
            const QString prefix = album + QStringLiteral("_Foto_");
            for (const QString& name : photos.entryList({prefix + QStringLiteral("*.jpg")}, QDir::Files)) {
                if (!photo_files::isPhotoFileOf(name, album))
                    continue;
                // Skips the two characters after the prefix and the four of ".jpg"; whatever is
                // not digits gives 0 from toInt(), which is below any photosFrom above 0, so such
                // a photo is never added.
                const int number = name.mid(prefix.size() + 2, name.size() - prefix.size() - 6).toInt();
                if (number >= photosFrom &&
                    !zip->addStored(copy_reading::kPhotoFolder + u'/' + name, photos.filePath(name), false, &reason))
                    return failedWith(Taken::Failure::NotWritten, reason);
            }
        }
        manifest::Manifest m;
        m.kind = manifest::kCopy;
        m.program = QStringLiteral("Albumero");
        m.version = manifest::programVersion();
        m.album = album;
        m.operation = word(operation);
        // Counted from the file size, whole records only: 1.5 records' worth of bytes gives 1.
        m.cards = int(bytes / card::kRecordSize);
        m.taken = clock_seam::now();
        m.photosFrom = photosFrom;
        for (const ZipWriter::Entry& e : zip->entries())
            m.files.append({e.name, e.size, e.crc, e.sha256});
        // The manifest is the last entry, so its file list covers every entry written before it;
        // the ZIP reaches its final name only when commit() succeeds.
        if (!zip->addBytes(manifest::kName, manifest::toJson(m), &reason) || !zip->commit(&reason))
            return failedWith(Taken::Failure::NotWritten, reason);
        // The lock is released before pruning; prune() is passed `keep`, so a restore's source
        // survives even when the rule would drop it.
        archive.close();
        taken.path = path;
        prune(folder, album, keep);
        return taken;
    } catch (const ArchiveError& e) {
        return failedWith(Taken::Failure::AlbumUnreadable, e.reason());
    }
}

Taken beforeFirstSaveOfDay(const QString& archivePath)
{
    const QFileInfo info(archivePath);
    // A missing album passes this test and reaches take(), which returns the empty Taken for it.
    if (info.isFile() && info.size() < card::kRecordSize)
        return {}; // an album without cards has nothing to keep
    const QDate today = clock_seam::now().date();
    const QDir folder(folderOf(archivePath));
    const QString album = info.completeBaseName();
    const QString saveWord = word(Operation::FirstSave);
    for (const QString& name : folder.entryList({QStringLiteral("*.zip")}, QDir::Files)) {
        const std::optional<Copy> c = parse(name);
        // Any copy of this album with the first-save word dated today, whatever its time, means
        // the day's copy already exists.
        if (c && c->album == album && c->operation == saveWord && c->taken.date() == today)
            return {};
    }
    return take(archivePath, Operation::FirstSave);
}

QList<Copy> list(const QString& folder, const QString& album)
{
    QList<Copy> copies;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.zip")}, QDir::Files)) {
        std::optional<Copy> c = parse(name);
        if (!c || c->album != album)
            continue;
        c->path = dir.filePath(name);
        c->size = QFileInfo(c->path).size();
        // Only looked at: a full disk does not make a copy unreadable.
        if (const auto opened = copy_reading::open(c->path, manifest::kCopy, QString(), nullptr)) {
            c->cards = opened->manifest().cards;
            c->photos = opened->manifest().photosFrom > 0;
        }
        copies.append(*c);
    }
    // Newest first by the time in the name; copies of the same second are ordered by path,
    // descending, so the order does not depend on the directory listing.
    std::stable_sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.taken != b.taken ? a.taken > b.taken : a.path > b.path;
    });
    return copies;
}

QStringList albums(const QString& folder)
{
    // The set drops names that repeat exactly; names differing only in case stay apart, and the
    // sort then orders them case-insensitively.
    QSet<QString> names;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files))
        if (const std::optional<Copy> c = parse(name))
            names.insert(c->album);
    QStringList sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return sorted;
}

QList<bool> kept(const QList<Copy>& copies, const QDateTime& now)
{
    QList<bool> keep(copies.size(), false);
    // With kKeptDays at 30, `first` is 29 days before today, so today and the 29 days before it
    // count; copies dated after today are never kept by this rule.
    const QDate first = now.date().addDays(-(kKeptDays - 1));
    QSet<QDate> days;
    // Newest first: the first of a day is the last one met for that day.
    for (qsizetype i = copies.size() - 1; i >= 0; --i) {
        const QDate day = copies[i].taken.date();
        if (day >= first && day <= now.date() && !days.contains(day)) {
            days.insert(day);
            keep[i] = true;
        }
    }
    // The newest kKeptLast are kept whatever their day; an empty list gives an empty result.
    for (qsizetype i = 0; i < copies.size() && i < kKeptLast; ++i)
        keep[i] = true;
    return keep;
}

QStringList prune(const QString& folder, const QString& album, const QString& keepCopy)
{
    QList<Copy> copies;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.zip")}, QDir::Files)) {
        std::optional<Copy> c = parse(name);
        if (c && c->album == album) {
            c->path = dir.filePath(name);
            copies.append(*c);
        }
    }
    // The same ordering as list(), so kept() sees the newest first, as it requires.
    std::stable_sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.taken != b.taken ? a.taken > b.taken : a.path > b.path;
    });
    const QString keepPath = keepCopy;
    const QList<bool> keep = kept(copies, clock_seam::now());
    QStringList removed;
    // A copy is removed only when the rule drops it and it is not the same file as `keepCopy`; one
    // whose removal fails stays and is not reported.
    for (qsizetype i = 0; i < copies.size(); ++i)
        if (!keep[i] && !(!keepPath.isEmpty() && file_safety::sameFile(copies[i].path, keepPath)) &&
            QFile::remove(copies[i].path))
            removed.append(QFileInfo(copies[i].path).fileName());
    // The folder is synced only when a file was removed, so the removals reach the disk.
    if (!removed.isEmpty())
        file_safety::syncFolder(folder);
    return removed;
}

bool remove(const Copy& copy)
{
    if (!QFile::remove(copy.path))
        return false;
    file_safety::syncFolder(QFileInfo(copy.path).absolutePath());
    return true;
}

qint64 totalSize(const QString& folder)
{
    qint64 total = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.zip")}, QDir::Files))
        total += f.size();
    return total;
}

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 byte").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    const double mb = double(bytes) / (1024.0 * 1024.0);
    // One decimal below 100 MB, none above, with a comma as the separator: 14155776 bytes is 13.5
    // MB, written "13,5 MB".
    QString text = QString::number(mb, 'f', mb < 100 ? 1 : 0);
    text.replace(u'.', u',');
    return QStringLiteral("%1 MB").arg(text);
}

void setFailureForTesting(const QString& reason)
{
    failureForTesting = reason;
}

} // namespace album_copies
