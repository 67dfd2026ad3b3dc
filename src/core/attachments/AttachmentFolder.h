#pragma once

#include <QString>

// The attachment folder: Documenti_Allegati under the program folder, one flat folder for
// every card of every archive. A card names each attached file by its file name alone; the
// document itself is a copy in this folder, shared by every card that names the same file.
namespace AttachmentFolder {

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

// True when both paths lead to one existing file, however they reach it (FileSafety::sameFile).
bool isSameFile(const QString& a, const QString& b);

// Copies the file `source` to `destination`, replacing any file there. The bytes go to a
// temporary file beside the destination, which takes the destination's name only once every
// byte has been written, so a failed copy leaves what was there before untouched and no part
// of the new one. On failure returns false and, when `error` is given, the system's reason.
bool copyFile(const QString& source, const QString& destination, QString* error = nullptr);

} // namespace AttachmentFolder
