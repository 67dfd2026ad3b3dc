#pragma once

#include <QImage>
#include <QString>

// The two JPEG files of a card, in the photo folder shared by all archives:
// <program folder>Foto_Figurine/<archive name>_Foto_A_<position>.jpg (front) and _Foto_B_ (back).
// Files belong to a card only through the archive name and the position.
namespace PhotoFiles {

QString folder(); // program folder + Foto_Figurine, no trailing separator
QString frontPath(const QString& archiveName, const QString& position);
QString backPath(const QString& archiveName, const QString& position);

struct WriteResult
{
    bool front = false;
    bool back = false;
    bool ok() const { return front && back; }
};

// Creates the folder when missing and writes both pictures at their full size, replacing
// the files of that name. Front and back are attempted independently.
WriteResult write(const QString& archiveName, const QString& position, const QImage& front, const QImage& back);

struct Loaded
{
    QImage front; // null when the file is missing or cannot be decoded
    QImage back;
};

// Loads both files, each independently; a missing or unreadable file gives a null image.
Loaded load(const QString& archiveName, const QString& position);

} // namespace PhotoFiles
