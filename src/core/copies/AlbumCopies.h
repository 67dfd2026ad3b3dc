#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The copies the program keeps of an album before every change of many cards at once (an
// import, a deletion, packets, a swap, a restore) and before the first save of each day: one
// ZIP file each in "Copie_di_sicurezza" beside the album, named with the album, the date and
// time and the operation ("Calciatori 2026 2026-12-17 10-42-05 importazione.zip"), holding the
// album, its side files (numbering, import columns), the photos a deletion moves, and a
// manifest. A change whose copy fails does not start.
//
// Which copies are kept: the last kKeptLast of each album, and the first of each day for
// kKeptDays days; the others are removed, and only right after a newer copy was written.
namespace album_copies {

inline const QString kFolderName = QStringLiteral("Copie_di_sicurezza");
constexpr int kKeptLast = 20;
constexpr int kKeptDays = 30;

// The copies folder of the program folder that holds the album at `archivePath`.
QString folderOf(const QString& archivePath);
QString folderIn(const QString& programFolder);

enum class Operation
{
    Import,        // a spreadsheet import
    Deletion,      // a deletion of cards (the copy holds the photos it moves)
    Packets,       // recorded packets
    Swap,          // a recorded swap
    Restore,       // the present state, before a restore puts a copy back
    FirstSave,     // before the first save of the day
    AlbumDeletion, // the whole album, photos included, before it is deleted
};

// The word of an operation in a copy's name and manifest ("importazione").
QString word(Operation operation);
// What the copies window shows for a word ("Importazione da foglio di calcolo"); the word
// itself when it is none of ours.
QString label(const QString& word);

// A copy on the disk.
struct Copy
{
    QString path;
    QString album;
    QDateTime taken; // from its name (to the second)
    QString operation;
    qint64 size = 0;     // bytes of the ZIP file
    int cards = -1;      // from its manifest; -1 when the copy cannot be read
    bool photos = false; // it holds photos
};

// The copy's file name for an album, a time and an operation.
QString fileName(const QString& album, const QDateTime& taken, const QString& operation);
// What a copy's file name says; nothing for another file.
std::optional<Copy> parse(const QString& fileName);

// What take() did.
struct Taken
{
    enum class Failure
    {
        None,
        AlbumUnreadable, // the album cannot be opened or read: the windows' access-failure notice
        NotWritten,      // the copy could not be written: `reason` says why
    };
    Failure failure = Failure::None;
    QString reason; // NotWritten: in Italian; AlbumUnreadable: the archive's own error, for the developer
    QString path;   // the copy written; empty when the album had nothing to keep (missing or empty)
    int cards = 0;
    bool ok() const { return failure == Failure::None; }
};

// Takes a copy of the album at `archivePath` before `operation`: under the album's writers'
// lock (a cut append is put back first), the album and its side files, and its photos of card
// number `photosFrom` and later when it is not 0, into one ZIP file through a temporary file,
// never through a link, synced. Then the album's copies are pruned by the rule, except the copy
// at `keep` (a restore's source, which stays however old it is).
Taken take(const QString& archivePath, Operation operation, int photosFrom = 0, const QString& keep = {});

// The copy before the first save of the day on the album: taken when the album holds cards
// and none of today's copies was taken before a save; otherwise nothing is done.
Taken beforeFirstSaveOfDay(const QString& archivePath);

// The copies of `album` in `folder`, newest first, with their cards read from their manifests.
QList<Copy> list(const QString& folder, const QString& album);
// The albums that have copies in `folder`, alphabetical.
QStringList albums(const QString& folder);

// Which of `copies` (newest first) the rule keeps at `now`: the first kKeptLast, and the
// first of each of the last kKeptDays days.
QList<bool> kept(const QList<Copy>& copies, const QDateTime& now);

// Removes the copies of `album` that the rule does not keep, except the copy at `keep`; the file
// names removed.
QStringList prune(const QString& folder, const QString& album, const QString& keep = {});

// Removes one copy; false when it stays.
bool remove(const Copy& copy);

// The size of every copy in `folder`, in bytes.
qint64 totalSize(const QString& folder);

// A size as the windows write it: "812 KB", "13,5 MB".
QString sizeText(qint64 bytes);

// The seam of a copy that cannot be written, for tests of what a failed copy stops: while set,
// take() fails with `reason` before writing anything. Empty goes back.
void setFailureForTesting(const QString& reason);

} // namespace album_copies
