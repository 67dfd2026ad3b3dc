/*
 * Keeps a record of a card deletion beside the album and uses it to carry an interrupted deletion
 * forward or back. write turns a Journal into lines of text and read parses them back and
 * cross-checks them. recover reads the journal and decides whether the deletion took effect: from
 * the saved flag for InPlace, or from the album's record count for Rename. If it did not, the
 * photos go back and the side file and journal are removed; if it did, the photos move, the
 * records are finished and finish clears up. Each file change calls stepDone, and each step first
 * checks the files' current state, so repeating the work after an interruption does nothing twice.
 */
#include "core/archive/DeletionJournal.h"

#include "core/archive/ArchiveFolder.h"
#include "core/archive/CardArchive.h"
#include "core/archive/CardRecord.h"
#include "core/archive/PhotoFiles.h"
#include "core/system/FileSafety.h"
#include "core/system/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace deletion_journal {

namespace {

const QByteArray kFirstLine = "albumero eliminazione di schede 1";
// read loads the whole file into memory, so anything above 64 MiB is refused before readAll.
constexpr qint64 kLargestJournal = qint64(64) << 20;

// Shared by stepDone and the test seam for the whole process; 0 means never stop.
int& stopAfter()
{
    static int step = 0;
    return step;
}

int& stepsTaken()
{
    static int steps = 0;
    return steps;
}

[[noreturn]] void fail(const QString& what)
{
    throw ArchiveError(what);
}

QString photoPath(const QString& archivePath, const QString& name)
{
    return QDir(photoFolder(archivePath)).filePath(name);
}

QString targetPath(const QString& archivePath, const PhotoMove& m)
{
    return m.trashed ? QDir(trashFolder(archivePath)).filePath(m.to) : photoPath(archivePath, m.to);
}

// An empty identity means the file is absent, so a rerun skips it and counts no step; a step is
// counted only for an actual removal.
void removeFile(const QString& path)
{
    if (!file_safety::identity(path).isEmpty()) {
        QFile file(path);
        if (!file.remove())
            throw PhotoError(QDir::toNativeSeparators(path), file.errorString());
        stepDone();
    }
}

} // namespace

void finishRecords(QFile& album, const QString& archivePath, const Journal& j)
{
    // The album is cut last: at its new length with its side file gone, the records are
    // finished. While the side file is there they are written again, whatever the album's
    // length: cards received in a swap can leave it as long as it was.
    QFile side(recordsPath(archivePath));
    // Album already at its new length with the side file gone means the records are finished, so a
    // repeated recovery does nothing here.
    if (album.size() == qint64(j.after) * card::kRecordSize && file_safety::identity(side.fileName()).isEmpty())
        return;
    const int first = j.numbers.first();
    // The side file holds the records from the first deleted number to the new end. With numbers
    // {3,5}, before 10 and after 8, it holds 8-3+1 = 6 records, written from byte offset
    // 2*kRecordSize (card 3).
    const qint64 bytes = qint64(j.after - first + 1) * card::kRecordSize;
    QString reason;
    if (!file_safety::openRegular(side, QIODevice::ReadOnly, &reason))
        fail(QStringLiteral("open %1: %2").arg(side.fileName(), reason));
    if (side.size() != bytes)
        fail(QStringLiteral("%1 holds %2 bytes, %3 expected").arg(side.fileName()).arg(side.size()).arg(bytes));
    // Copying 256 records at a time keeps memory bounded whatever the album's size.
    constexpr qint64 kBlock = qint64(256) * card::kRecordSize;
    QByteArray block;
    if (!album.seek(qint64(first - 1) * card::kRecordSize))
        fail(QStringLiteral("seek %1: %2").arg(album.fileName(), album.errorString()));
    for (qint64 done = 0; done < bytes; done += block.size()) {
        block = side.read(std::min(kBlock, bytes - done));
        // An empty read would leave `done` unchanged and loop forever, so a short or failed side
        // file stops the copy with an error.
        if (block.isEmpty() || album.write(block) != block.size())
            fail(QStringLiteral("write %1: %2").arg(album.fileName(), album.errorString()));
    }
    // The cut comes only after every record is written, and the side file stays until finish, so
    // an interruption here fails the check above and the copy runs again.
    if (!album.resize(qint64(j.after) * card::kRecordSize) || !file_safety::syncToDisk(album))
        fail(QStringLiteral("truncate %1: %2").arg(album.fileName(), album.errorString()));
    stepDone();
}

QString journalPath(const QString& archivePath)
{
    return archivePath + QStringLiteral(".eliminazione");
}

QString recordsPath(const QString& archivePath)
{
    // Not ending in .alb, so that no album list ever shows it.
    return archivePath + QStringLiteral(".eliminazione-schede");
}

QString photoFolder(const QString& archivePath)
{
    return photo_files::folderIn(QFileInfo(archivePath).absolutePath());
}

QString trashFolder(const QString& archivePath)
{
    return QDir(photoFolder(archivePath)).filePath(QFileInfo(archivePath).fileName() + QStringLiteral(".eliminazione"));
}

QString archiveName(const QString& archivePath)
{
    const QString file = QFileInfo(archivePath).fileName();
    return file.endsWith(archive_folder::kExtension, Qt::CaseInsensitive)
               ? file.chopped(archive_folder::kExtension.size())
               : file;
}

bool exists(const QString& archivePath)
{
    return !file_safety::identity(journalPath(archivePath)).isEmpty();
}

void write(const QString& archivePath, const Journal& j)
{
    // Line order: header, numeri, schede, optional aggiunte, modo, schede-scritte, one foto line
    // per move, then fine.
    QByteArray text = kFirstLine + '\n';
    text += "numeri";
    for (int n : j.numbers)
        text += ' ' + QByteArray::number(n);
    text += "\nschede " + QByteArray::number(j.before) + ' ' + QByteArray::number(j.after) + '\n';
    if (j.appended > 0)
        text += "aggiunte " + QByteArray::number(j.appended) + '\n';
    text += j.method == Method::Rename ? "modo rinomina\n" : "modo sul-posto\n";
    text += j.recordsCommitted ? "schede-scritte 1\n" : "schede-scritte 0\n";
    // Names are percent-encoded so a space in a file name cannot split the field when read splits
    // on spaces.
    for (const PhotoMove& m : j.photos) {
        text += "foto " + m.identity.toUtf8() + ' ' + (m.trashed ? '1' : '0') + ' ' + QUrl::toPercentEncoding(m.from) +
                ' ' + QUrl::toPercentEncoding(m.to) + '\n';
    }
    text += "fine\n";
    const QString path = journalPath(archivePath);
    if (QString reason; !whole_file::write(path, text, &reason))
        fail(QStringLiteral("write %1: %2").arg(path, reason));
    stepDone();
}

Journal read(const QString& archivePath)
{
    QFile file(journalPath(archivePath));
    QString reason;
    if (!file_safety::openRegular(file, QIODevice::ReadOnly, &reason))
        fail(QStringLiteral("open %1: %2").arg(file.fileName(), reason));
    if (file.size() > kLargestJournal)
        fail(QStringLiteral("%1 is too long for a journal").arg(file.fileName()));
    // The final newline leaves an empty last element, which is why "fine" is checked at size()-2
    // and the body is mid(1, size-3).
    const QList<QByteArray> lines = file.readAll().split('\n');
    auto damaged = [&] { fail(QStringLiteral("%1 is not a journal of a deletion").arg(file.fileName())); };
    // The last line says the journal was written whole (it always is: it replaces the old
    // one in one rename); anything else is not ours and is not acted upon.
    if (lines.size() < 6 || lines.first() != kFirstLine || lines.at(lines.size() - 2) != "fine")
        damaged();
    Journal j;
    bool ok = true;
    for (const QByteArray& line : lines.mid(1, lines.size() - 3)) {
        const QList<QByteArray> w = line.split(' ');
        if (w.first() == "numeri") {
            for (const QByteArray& n : w.mid(1))
                j.numbers.append(n.toInt(&ok)), ok = ok && j.numbers.last() > 0;
        } else if (w.first() == "schede" && w.size() == 3) {
            j.before = w[1].toInt(&ok);
            if (ok)
                j.after = w[2].toInt(&ok);
        } else if (w.first() == "aggiunte" && w.size() == 2) {
            j.appended = w[1].toInt(&ok);
            ok = ok && j.appended > 0;
        } else if (w.first() == "modo" && w.size() == 2) {
            ok = w[1] == "rinomina" || w[1] == "sul-posto";
            // A mode other than the two known ones clears `ok`, so the method set here is never
            // kept.
            j.method = w[1] == "rinomina" ? Method::Rename : Method::InPlace;
        } else if (w.first() == "schede-scritte" && w.size() == 2) {
            // Any value other than "1" reads as not committed.
            j.recordsCommitted = w[1] == "1";
        } else if (w.first() == "foto" && w.size() == 5) {
            // The file gives identity, flag, from, to; they are placed in the struct's order:
            // from, to, identity, trashed.
            j.photos.append({QUrl::fromPercentEncoding(w[3]), QUrl::fromPercentEncoding(w[4]), QString::fromUtf8(w[1]),
                             w[2] == "1"});
        } else {
            ok = false;
        }
        if (!ok)
            damaged();
    }
    // The counts must agree. For example, before 10 with two numbers and 3 appended must give
    // after 11. Appended cards are allowed only with InPlace.
    if (j.numbers.isEmpty() || j.after != j.before - j.numbers.size() + j.appended || j.after < 0 ||
        (j.appended > 0 && j.method != Method::InPlace))
        damaged();
    return j;
}

void movePhotos(const QString& archivePath, const QList<PhotoMove>& moves)
{
    const QString folder = photoFolder(archivePath) + u'/';
    const QString trash = trashFolder(archivePath) + u'/';
    bool trashMade = false;
    for (const PhotoMove& m : moves) {
        const QString from = folder + m.from;
        // The identity check makes a rerun harmless: a photo already moved, or another file under
        // the same name, is skipped.
        if (file_safety::identity(from) != m.identity)
            continue; // moved already, or gone
        const QString to = m.trashed ? trash + m.to : folder + m.to;
        // The trash folder is made only when a trashed photo actually moves, and a link or
        // non-folder in its place is refused.
        if (m.trashed && !trashMade) {
            const QFileInfo info(trashFolder(archivePath));
            if (info.isSymLink() || (info.exists() && !info.isDir()) || !QDir().mkpath(info.filePath()))
                fail(QStringLiteral("mkdir %1").arg(QDir::toNativeSeparators(info.filePath())));
            trashMade = true;
        }
        QString reason;
        if (!file_safety::renameToFree(from, to, &reason))
            throw PhotoError(QDir::toNativeSeparators(from), reason);
        stepDone();
    }
    // Synced after all the renames so that they are on the disk before the caller goes on.
    file_safety::syncFolder(photoFolder(archivePath));
    if (trashMade)
        file_safety::syncFolder(trashFolder(archivePath));
}

void movePhotosBack(const QString& archivePath, const QList<PhotoMove>& moves)
{
    // Undone in reverse of journal order, so a name a later move took is freed before the earlier
    // move that left it is put back.
    for (auto m = moves.crbegin(); m != moves.crend(); ++m) {
        const QString from = photoPath(archivePath, m->from);
        const QString to = targetPath(archivePath, *m);
        // Skipped when the photo already has its old name, or when its file with that identity is
        // not at the target.
        if (file_safety::identity(from) == m->identity || file_safety::identity(to) != m->identity)
            continue; // back already, or gone
        QString reason;
        if (!file_safety::renameToFree(to, from, &reason))
            throw PhotoError(QDir::toNativeSeparators(to), reason);
        stepDone();
    }
    file_safety::syncFolder(photoFolder(archivePath));
}

void finish(const QString& archivePath, const Journal& j)
{
    const QString trash = trashFolder(archivePath);
    // Only the trashed photos are removed; renamed ones keep their new names.
    for (const PhotoMove& m : j.photos) {
        if (m.trashed)
            removeFile(targetPath(archivePath, m));
    }
    // rmdir fails while anything is left in the trash folder; the ArchiveError leaves the journal
    // in place.
    if (QFileInfo(trash).isDir() && !QFileInfo(trash).isSymLink()) {
        if (!QDir().rmdir(trash))
            fail(QStringLiteral("rmdir %1").arg(QDir::toNativeSeparators(trash)));
        stepDone();
    }
    // The side file goes before the journal, and the journal is removed last with its folder
    // synced, so until then a recovery can still run.
    removeFile(recordsPath(archivePath));
    file_safety::syncFolder(photoFolder(archivePath));
    removeFile(journalPath(archivePath));
    file_safety::syncFolder(QFileInfo(archivePath).absolutePath());
}

bool recover(QFile& album, const QString& archivePath)
{
    const Journal j = read(archivePath);
    // The count of whole records the album holds now.
    const qint64 count = album.size() / card::kRecordSize;
    bool committed = j.recordsCommitted;
    if (j.method == Method::Rename) {
        // The new album took the old one's name in one rename: its count says which is there.
        if (count != j.before && count != j.after)
            fail(QStringLiteral("%1 holds %2 records, neither %3 nor %4 as its journal says")
                     .arg(archivePath)
                     .arg(count)
                     .arg(j.before)
                     .arg(j.after));
        // For Rename the count, not the saved flag, says whether the new album took the old one's
        // name.
        committed = count == j.after;
    }
    if (!committed) {
        movePhotosBack(archivePath, j.photos);
        const QString trash = trashFolder(archivePath);
        // Here a trash folder that cannot be removed does not stop the undo.
        if (QFileInfo(trash).isDir() && !QFileInfo(trash).isSymLink() && QDir().rmdir(trash))
            stepDone();
        // The new album that was never renamed (Rename) or the side file (InPlace).
        removeFile(recordsPath(archivePath));
        removeFile(journalPath(archivePath));
        file_safety::syncFolder(QFileInfo(archivePath).absolutePath());
        return false;
    }
    movePhotos(archivePath, j.photos);
    if (j.method == Method::InPlace)
        finishRecords(album, archivePath, j);
    finish(archivePath, j);
    // Only InPlace rewrites the open album's records; with Rename the new file already holds the
    // album's name.
    return j.method == Method::InPlace;
}

void setStopAfterStepForTesting(int step)
{
    // The count restarts from zero along with the new limit.
    stopAfter() = step;
    stepsTaken() = 0;
}

int stepsTakenForTesting()
{
    return stepsTaken();
}

void stepDone()
{
    ++stepsTaken();
    // The throw comes after the step's change is made, leaving the files as a kill just after it
    // would.
    if (stopAfter() > 0 && stepsTaken() == stopAfter())
        throw Stopped();
}

} // namespace deletion_journal
