/*
 * Keeps, for this process only, the last bulk operation done on each album, in a map guarded by a
 * mutex. It builds the Italian confirmation text and undoes an operation by restoring its earlier
 * copy. record() stores the album's size and modification time right after the operation, and
 * changedSince() compares the album against them later to warn about cards saved since.
 */
#include "core/copies/LastOperation.h"

#include "core/copies/AlbumCopies.h"
#include "core/system/Clock.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace last_operation {

namespace {

QMutex lock;
QHash<QString, Entry>& entries()
{
    static QHash<QString, Entry> all;
    return all;
}

// Entries are keyed by absolute path, so relative and absolute spellings of one album share a
// single entry.
QString keyOf(const QString& archivePath)
{
    return QFileInfo(archivePath).absoluteFilePath();
}

QString when(const QDateTime& t)
{
    // For example, 5 March at 14:07 reads "il 05/03/2024 alle 14:07".
    return QStringLiteral("il %1 alle %2")
        .arg(t.toString(QStringLiteral("dd/MM/yyyy")), t.toString(QStringLiteral("HH:mm")));
}

} // namespace

void record(const QString& archivePath, const QString& copyPath, const QString& operation, int cards)
{
    const QFileInfo info(archivePath);
    // The size and modification time are read before the lock is taken and stored as the album's
    // state right after the operation. A second record for the same album replaces the first.
    Entry e{keyOf(archivePath), copyPath, operation, clock_seam::now(), cards, info.size(), info.lastModified()};
    const QMutexLocker hold(&lock);
    entries().insert(e.archivePath, e);
}

std::optional<Entry> of(const QString& archivePath)
{
    const QMutexLocker hold(&lock);
    const auto it = entries().constFind(keyOf(archivePath));
    if (it == entries().constEnd())
        return std::nullopt;
    return *it;
}

void forget(const QString& archivePath)
{
    const QMutexLocker hold(&lock);
    entries().remove(keyOf(archivePath));
}

bool changedSince(const Entry& entry)
{
    const QFileInfo info(entry.archivePath);
    // Any difference in size or modification time counts as a change, including a change made on
    // another workstation.
    return info.size() != entry.sizeAfter || info.lastModified() != entry.modifiedAfter;
}

QString question(const Entry& entry)
{
    const QString album = QFileInfo(entry.archivePath).completeBaseName();
    // What the operation did to its cards.
    const bool added = entry.operation == album_copies::word(album_copies::Operation::Import) ||
                       entry.operation == album_copies::word(album_copies::Operation::Packets);
    const bool deleted = entry.operation == album_copies::word(album_copies::Operation::Deletion);
    const QString done = entry.cards == 1 ? (added     ? QStringLiteral("aggiunta")
                                             : deleted ? QStringLiteral("eliminata")
                                                       : QStringLiteral("cambiata"))
                                          : (added     ? QStringLiteral("aggiunte")
                                             : deleted ? QStringLiteral("eliminate")
                                                       : QStringLiteral("cambiate"));
    const QString cards =
        (entry.cards == 1 ? QStringLiteral("1 scheda") : QStringLiteral("%1 schede").arg(entry.cards)) + u' ' + done;
    QString text = QStringLiteral("Annullare l'ultima operazione sull'archivio \"%1\"?\r\n\r\n%2 %3: %4.")
                       .arg(album, album_copies::label(entry.operation), when(entry.at), cards);
    if (changedSince(entry))
        text += QStringLiteral("\r\n\r\nAttenzione: dopo l'operazione sono state salvate altre schede (ultima modifica "
                               "%1); anche quelle modifiche andrebbero perse.")
                    .arg(when(QFileInfo(entry.archivePath).lastModified()));
    text += QStringLiteral("\r\n\r\nL'archivio torner\u00E0 com'era prima dell'operazione. Prima viene fatta una copia "
                           "dello stato attuale, per poter tornare indietro.");
    return text;
}

copy_restore::Result undo(const Entry& entry)
{
    copy_restore::Result result = copy_restore::restore(entry.copyPath, entry.archivePath);
    // A failed restore keeps the entry, so the undo can be tried again.
    if (result.done)
        forget(entry.archivePath);
    return result;
}

} // namespace last_operation
