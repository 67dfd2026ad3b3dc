#pragma once

#include "core/copies/Restore.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The last change of many cards made on each album in this session, so that the window that
// made it can take it back ("Annulla l'ultima operazione"): the copy taken before it, what it
// was, when, how many cards it changed, and how the album stood right after it, so that cards
// saved since are told.
namespace last_operation {

struct Entry
{
    QString archivePath;
    QString copyPath;  // the copy taken before the operation
    QString operation; // the copy's word (album_copies::word)
    QDateTime at;
    int cards = 0; // cards the operation changed
    qint64 sizeAfter = 0;
    QDateTime modifiedAfter;
};

// Records an operation just done on the album, its copy taken before it.
void record(const QString& archivePath, const QString& copyPath, const QString& operation, int cards);
std::optional<Entry> of(const QString& archivePath);
void forget(const QString& archivePath);

// Whether the album changed since the operation (a card saved after it, on this workstation or another).
bool changedSince(const Entry& entry);

// The question the windows ask before taking the operation back, in Italian.
QString question(const Entry& entry);

// Puts the copy taken before the operation back (after a copy of the present state, so that
// the undo can itself be undone) and forgets the operation.
copy_restore::Result undo(const Entry& entry);

} // namespace last_operation
