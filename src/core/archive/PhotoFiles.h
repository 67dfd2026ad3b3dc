#pragma once

#include "core/archive/Photo.h"

#include <QString>

// The two JPEG files of a card, in the photo folder shared by all archives:
// <program folder>Foto_Figurine/<archive name>_Foto_A_<position>.jpg (front) and _Foto_B_ (back).
// Files belong to a card only through the archive name and the position.
namespace photo_files {

QString folder();                               // program folder + Foto_Figurine, no trailing separator
QString folderIn(const QString& programFolder); // the same under any program folder
QString frontPath(const QString& archiveName, const QString& position);
QString backPath(const QString& archiveName, const QString& position);

// Whether `fileName` (a name in the photo folder) is a photo file of the archive: exactly
// "<archive name>_Foto_A_<digits>.jpg" or "_Foto_B_<digits>.jpg". The photos of an archive
// named "<archive name>_Foto_A" are not the archive's.
bool isPhotoFileOf(const QString& fileName, const QString& archiveName);

struct WriteResult
{
    bool front = false;
    bool back = false;
    bool ok() const { return front && back; }
};

// Creates the folder when missing and writes both photos at their full size, replacing the
// files of that name: a photo read from a JPEG file and not changed since goes back with its
// own bytes, any other picture is encoded at quality 95. Front and back are attempted
// independently; a side that cannot be written leaves its previous file whole.
WriteResult write(const QString& archiveName, const QString& position, const Photo& front, const Photo& back);

struct Loaded
{
    Photo front; // no picture when the file is missing or cannot be decoded (see Photo)
    Photo back;
};

// Loads both files, each independently.
Loaded load(const QString& archiveName, const QString& position);

// Writes a photo to any file, encoded by the file name's extension (JPEG for .jpg and .jpeg,
// with the original bytes when the photo has them). The previous file of that name stays
// whole unless the new one is completely on the disk. False when nothing was written: no
// picture, an extension no encoder knows, or a write the disk refused.
bool saveAs(const Photo& photo, const QString& path);

} // namespace photo_files
