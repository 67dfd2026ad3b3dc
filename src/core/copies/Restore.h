#pragma once

#include "core/copies/CopyReading.h"

#include <QString>
#include <QStringList>

// Putting a copy back: the album, its side files and, where the copy has them, its photos, as
// they were when the copy was taken, byte for byte. Never half done: the copy is checked
// whole, every file is written into a staging folder beside the album, and only then does the
// replacement's journal (replacement_journal) make it certain; a kill before that leaves the
// album as it was, a kill after it is finished by the next opening of the album.
namespace copy_restore {

struct Result
{
    bool done = false;
    QString reason;                 // why not, in Italian
    bool albumUnreadable = false;   // the present album could not be read for its copy
    QString presentCopy;            // the copy of the present state taken first, when there was one
    QStringList renamedAttachments; // collection files: attachments brought in under a numbered name
};

// Puts the copy at `copyPath` back over the album at `archivePath` (the album it was taken of,
// or a deleted album coming back). A copy of the present state is taken first, with the photos
// the restore replaces; when it fails nothing is done.
Result restore(const QString& copyPath, const QString& archivePath);

// Puts the copy at `copyPath` in the program folder as the new album `newArchivePath`, which
// must not exist yet: to compare it with the album as it is now.
Result restoreAs(const QString& copyPath, const QString& newArchivePath);

// The replacement itself, for a copy or a collection file already opened and checked: the
// album `archivePath` and its files take the opened file's content, renamed for the album's
// name. `replace`: the album exists and is replaced (its photos from the copy's photosFrom on,
// its side files); otherwise it is new. Attachments (collection files) go into the attachment
// folder, never over a different file: an identical copy is reused, a different one with the
// same name takes a numbered name and the album's cards name it so.
Result put(const copy_reading::Opened& opened, const QString& archivePath, bool replace);

} // namespace copy_restore
