#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The journal that makes an append of many cards whole or absent. Before the first record of
// an append is written, the album's size (and the bytes of an incomplete last record, which the
// append writes over) is put in a small file beside the album, "<name>.aggiunta", on the disk;
// it is removed once the last record is on the disk. A journal found by a writer under the
// album's lock is an append that was cut short (a kill, a power cut, a full disk): the album is
// put back to the size the journal gives before anything else is written. A reader that finds
// one counts only the records the journal's size holds, so an append in progress, or one cut
// short, is never seen in part.
namespace append_journal {

// What the journal holds.
struct Entry
{
    qint64 size = 0;     // the album's size before the append
    qint64 appended = 0; // the bytes the append writes after the last whole record
    QByteArray tail;     // the bytes of an incomplete last record, written over by the append
};

// The journal's path for the album at `archivePath`.
QString pathOf(const QString& archivePath);

// Writes the journal of an append, durably; false with the reason in Italian.
bool begin(const QString& archivePath, const Entry& entry, QString* error);

// The journal of the album, when there is one that this program wrote. A file in its place
// that is not a journal (not a regular file, another content) gives nothing.
std::optional<Entry> find(const QString& archivePath);

// True when an album of `size` bytes can be the album of `entry` cut short: between its size
// before the append and its size after. An album outside (written by another means since, or
// a newer album of the same name) is not put back.
bool fits(const Entry& entry, qint64 size);

// Removes the journal and makes its removal durable; false when it stays.
bool finish(const QString& archivePath);

} // namespace append_journal
