#pragma once

#include <QString>
#include <QStringList>

// The archives of a program folder: listing them, the rules an archive name must keep,
// creating an empty archive and deleting one. Every archive is "<name>.alb" directly in
// the folder; deleting it deletes its photo files and side files too, never the attachment
// copies (several albums may share one).
namespace archive_folder {

// The extension of an archive file, compared without regard to letter case.
inline const QString kExtension = QStringLiteral(".alb");

// The file names of the archives in `folder` (files, not symbolic links), alphabetical as a collector reads them
// (Italian collation, letter case and accents ignored, a fixed order between names that
// differ only there). Names the creation window would refuse are left out, and of several
// files giving one archive name ("X.alb", "X.ALB") only one is listed: "X.alb" when it is there.
QStringList archiveFileNames(const QString& folder);

// The characters the name box of the creation window swallows when typed.
bool isFilteredCharacter(QChar c);

// A name that could become a path outside the folder, or that the typing filter would not
// have let through (it may have been pasted): "." and "..", control and invisible format
// characters (Unicode Cc and Cf, right-to-left overrides included) and the filtered characters.
bool isSafeName(const QString& name);

// The longest file name, in bytes, that the file system of `folder` holds.
int nameLimit(const QString& folder);

// Whether every file derived from the archive name fits the file system's name limit: the
// archive "<name>.alb" and its photo files "<name>_Foto_A_<position>.jpg" for positions of
// up to six digits. A longer name would be accepted and then fail at every save.
bool nameFits(const QString& folder, const QString& name);

// Whether `folder` holds an entry named `fileName` in any letter case, whatever the file
// system's own rule is.
bool nameTaken(const QString& folder, const QString& fileName);

// Creates the empty archive file `path`, never over an existing file. On failure returns
// false and sets `error` to a text for the collector naming the file.
bool createEmpty(const QString& path, QString* error);

// Deletes the archive file `path`; true when it is gone afterwards.
bool remove(const QString& path);

// The side file that keeps the columns a collector chose at an album's last spreadsheet import.
inline const QString kImportChoicesSuffix = QStringLiteral(".colonne");

// The journal of an append of many cards in progress (append_journal): it exists only while
// cards are being appended, or after an append was cut short.
inline const QString kAppendJournalSuffix = QStringLiteral(".aggiunta");

// The suffixes of an album's side files: "<name><suffix>" beside its archive, files that belong
// to the album alone and go with it: the album's numbering (collection::kNumberingSuffix), the
// columns chosen at its spreadsheet imports with its fixed values, its checklist
// (collection::kChecklistSuffix), its friends' swap lists (collection::kFriendListsSuffix) and
// the journal of a cut append (which must not be found by an album created later under the
// same name).
inline const QStringList kSideFileSuffixes = {QStringLiteral(".numeri"), kImportChoicesSuffix,
                                              QStringLiteral(".elenco"), QStringLiteral(".scambi"),
                                              kAppendJournalSuffix};

// What deleting an album did.
struct Deletion
{
    bool archiveGone = false;
    QStringList left; // the album's other files that could not be deleted, relative to the folder
};

// Deletes the album whose archive file is `archiveFileName` (a name as listed, "<name>.alb")
// in `folder`: the archive file first and, once it is gone, its photo files in the photo
// folder (photo_files::isPhotoFileOf) and its side files, so that an album created later
// under the same name starts without them. An archive that cannot be deleted keeps
// everything of its album.
Deletion removeAlbum(const QString& folder, const QString& archiveFileName,
                     const QStringList& sideFileSuffixes = kSideFileSuffixes);

} // namespace archive_folder
