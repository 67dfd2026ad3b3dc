#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The attachment folder: Documenti_Allegati under the program folder, one flat folder for
// every card of every archive. A card names each attached file by its file name alone; the
// document itself is a copy in this folder, shared by every card that names the same file.
// A copy is never replaced by a different file (see attach()).
namespace attachment_folder {

QString folder(); // program folder + Documenti_Allegati, no trailing separator

// Creates the folder, with any missing parents, when it is not there yet.
bool ensureFolder();

// Reduces a slot name to a plain file name: surrounding blanks and control characters are
// removed, then everything up to the last '/' or '\' and a drive prefix ("C:"), so a name
// read from a record can never lead out of the folder. "." and ".." give an empty name.
QString fileNameOf(const QString& name);

// The path in the folder of the copy that a slot name stands for, or an empty text when the
// name reduces to nothing. Names in the folder ignore the case of a to z, as on the system
// the archives come from: when no file has exactly this name but one differs only in letter
// case, its path is returned.
QString copyPath(const QString& name);

// True when both paths lead to one existing file, however they reach it (file_safety::sameFile).
bool isSameFile(const QString& a, const QString& b);

// The slot name of a copy: `name` with " (n)" before its extension ("ricevuta (2).txt",
// "LEGGIMI (2)"), its stem shortened when the whole would not fit a record's attachment field.
QString numberedName(const QString& name, int n);

// Whether the two files hold the same bytes.
bool sameBytes(const QString& a, const QString& b);

// What attach() did.
struct Attached
{
    QString ownName;      // the file's own name as a record holds it (cp1252::holdable; "_" where no letter is near)
    QString name;         // the copy the slot now names, as it is called in the folder
    bool created = false; // a new copy was made; otherwise an identical copy was already there
    bool renamed = false; // the file's own name belonged to a different file: `name` is numbered
};

// Brings the file `source` into the folder for a slot, never over a different file: under its
// own name when that is free, with the letters a record cannot hold replaced by their nearest
// ones (so the name the card stores is the copy's name); an identical copy already there under its own name or a
// numbered one ("ricevuta (2).txt") is reused; otherwise the copy takes the first free numbered name. Names are
// compared with A-Z letter case ignored. The new name is claimed before the bytes are written, so a copy made meanwhile
// by another workstation is never replaced either. Empty when the folder cannot be made or the copy fails (`error` gets
// the reason), with nothing left behind.
std::optional<Attached> attach(const QString& source, QString* error = nullptr);

// Copies the file `source` to `destination`, replacing any file there. The bytes go to a
// temporary file beside the destination, which takes the destination's name only once every
// byte has been written, so a failed copy leaves what was there before untouched and no part
// of the new one. On failure returns false and, when `error` is given, the system's reason.
bool copyFile(const QString& source, const QString& destination, QString* error = nullptr);

// What removeUnnamedCopies() did: file names in the attachment folder.
struct Removal
{
    QStringList removed;
    QStringList left; // copies no card names that could not be removed
};

// After cards were deleted from an album of `albumsFolder`: removes the copies in that
// folder's attachment folder that `names` (the deleted cards' attachment names) stand for,
// each only when no card of any album of the folder names it any more (names compared as
// copyPath() finds them: the file name alone, A-Z letter case ignored). An album that cannot
// be read keeps every copy: none is removed.
Removal removeUnnamedCopies(const QString& albumsFolder, const QStringList& names);

} // namespace attachment_folder
