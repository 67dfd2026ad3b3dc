#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Writing a file of the program folder whole or not at all, and saying in Italian why a
// write failed. Every file the program and the command line write whole (numbering, column
// choices, photos, the settings file, a chart, an export) goes through write().
namespace whole_file {

// Writes `bytes` as the whole new content of the file at `path`: to a temporary file in the
// same folder, never through a symbolic link in the file's place (a dangling one included), the
// written size checked (a full disk or a file-size limit cut Qt's buffered write short without
// a word), flushed and synced, and only then put in the old file's place, the folder synced.
// On false the old file is as it was, the temporary file is gone and `error`, when given, says
// why in Italian ("il disco è pieno").
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Why a write of `bytes` bytes to `file` (at `path`), which would have made it `end` bytes long, failed, in
// Italian, for a message that names the file: the system's cause when it is one the collector
// can act on (disk full, file-size limit, no permission, read-only disk), found from the
// device's error; else, when the system gave no cause (a short write), what the disk and the
// process's limits say; else the system's own text.
QString failureReason(const QFileDevice& file, const QString& path, qint64 end, qint64 bytes);

// Deletes the file at `path` (a link in its place is removed, never followed); true when
// nothing is there any more, else `error`, when given, says why in Italian.
bool remove(const QString& path, QString* error = nullptr);

enum class Read
{
    Missing, // no file (and no link) at the path
    Read,    // `bytes` holds the file's content
    Failed,  // the file is there but cannot be read, is no regular file, or is larger than allowed
};

// Reads a small side file whole without blocking on anything that is not a regular file (a
// FIFO, a device, a link: refused), at most `maxBytes`; a larger file is refused with
// `tooLarge` as its reason. On Failed `error`, when given, says why in Italian.
Read read(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* error, const QString& tooLarge);

} // namespace whole_file
