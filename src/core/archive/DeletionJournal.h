#pragma once

#include "core/archive/CardArchive.h"

#include <QFile>
#include <QList>
#include <QString>
#include <stdexcept>

// The journal of a deletion of cards (card_deletion::deleteCards) and what finishes or undoes
// one that a kill, a power cut or a full disk interrupted. It lives beside the album as
// "<album file>.eliminazione" from the first change to the last, and says everything the next
// opening needs: the numbers deleted, the counts before and after, how the records are
// replaced, whether that has happened (the commit point), and where every photo involved was
// and goes, each photo known by its file identity (device and inode), so that where a photo
// stands now can be told without trusting its name.
namespace deletion_journal {

// A photo file that cannot be moved or removed, or that is no regular file: `path` names it,
// for the collector.
class PhotoError : public ArchiveError
{
public:
    PhotoError(const QString& path, const QString& reason)
        : ArchiveError(QStringLiteral("%1: %2").arg(path, reason)), m_path(path)
    {}
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// How the records of the album are replaced. By a new file renamed over the album (the whole
// album written once; the count of the album says whether the rename happened), or in place:
// the records after the first deleted one are first written to a side file, then the journal
// is marked, then they are written over the album from the first deleted number and the album
// is cut (twice the bytes after the first deleted card, nothing before it; deleting the last
// cards is a cut alone).
enum class Method
{
    Rename,
    InPlace,
};

// One photo file the deletion moves: from its old name to its new name, or into the trash
// folder (a deleted card's photo, removed once the deletion is certain).
struct PhotoMove
{
    QString from;     // file name in the photo folder
    QString to;       // file name in the photo folder, or in the trash folder when `trashed`
    QString identity; // file_safety::identity of the file, taken before it moved
    bool trashed = false;
};

struct Journal
{
    QList<int> numbers; // the numbers deleted, ascending
    int before = 0;     // records before
    int after = 0;      // records after
    int appended = 0;   // records written after the kept ones (a swap's received cards); InPlace only
    Method method = Method::Rename;
    bool recordsCommitted = false; // InPlace: the side file is whole and the records go forward
    QList<PhotoMove> photos;       // in the order they move: the trashed ones first, then ascending
};

// The files of a deletion, beside the album `archivePath` and in its photo folder.
QString journalPath(const QString& archivePath);
QString recordsPath(const QString& archivePath); // the new album (Rename) or the side file (InPlace)
QString photoFolder(const QString& archivePath); // Foto_Figurine beside the album
QString trashFolder(const QString& archivePath); // in the photo folder, the deleted cards' photos
QString archiveName(const QString& archivePath); // the album's name in its photo files

bool exists(const QString& archivePath);

// Writes the journal whole (a temporary file renamed over it, the folder synced), never
// through a link. ArchiveError when it cannot be written.
void write(const QString& archivePath, const Journal& journal);
// Reads it; ArchiveError when it is not a journal this program wrote.
Journal read(const QString& archivePath);

// Brings an album whose journal is there to "before" or "after" the deletion: the caller
// holds the writers' lock of `album` (the open album at `archivePath`). Before the commit
// point the photos go back to their old names and the new records are removed; after it the
// records are finished (InPlace) and the deleted cards' photos removed. Every step can be
// repeated, so an interrupted recovery is finished by the next one. True when the album's
// records were written. ArchiveError (naming the photo) when a step is refused: the journal
// stays for the next opening.
bool recover(QFile& album, const QString& archivePath);

// InPlace, after the commit point: the records kept after the first deleted number, from the
// side file, over the album from that number on; the album is then cut to its new length and
// synced. Repeatable.
void finishRecords(QFile& album, const QString& archivePath, const Journal& journal);

// Photo moves, in journal order, each repeatable: a photo is moved only when its file is
// still where the move starts from (found by its identity), and put back the same way.
// PhotoError when the system refuses a move.
void movePhotos(const QString& archivePath, const QList<PhotoMove>& moves);
void movePhotosBack(const QString& archivePath, const QList<PhotoMove>& moves);

// The last steps of a finished deletion: the trashed photos, the trash folder, the side file
// and the journal go, in that order, the folders synced.
void finish(const QString& archivePath, const Journal& journal);

// A seam for tests: every step of a deletion or a recovery (a file written, synced, renamed
// or removed) is counted, and when the count reaches `step` the work stops there by throwing
// Stopped, leaving the files as a kill at that moment would (0: never).
struct Stopped : std::runtime_error
{
    Stopped() : std::runtime_error("stopped for testing") {}
};
void setStopAfterStepForTesting(int step);
int stepsTakenForTesting(); // steps counted since the last setStopAfterStepForTesting
void stepDone();            // counts one step (used by the deletion and the recovery)

} // namespace deletion_journal
