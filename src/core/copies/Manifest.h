#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The small manifest inside a copy of an album and inside a collection file, "manifest.json":
// what the file is, the program that wrote it, the album, the operation the copy was taken
// before, the card count, the time, and every other file in it with its size and checksums.
namespace manifest {

inline const QString kName = QStringLiteral("manifest.json");
inline const QString kCopy = QStringLiteral("copia");            // a copy before a change
inline const QString kCollection = QStringLiteral("collezione"); // a collection file

struct File
{
    QString name;      // the entry's name in the ZIP file
    qint64 size = 0;   // bytes
    quint32 crc = 0;   // CRC-32
    QByteArray sha256; // empty when not given (copies give CRC-32 only, for speed)
};

struct Manifest
{
    QString kind;
    QString program;
    QString version;
    QString album;     // the album's name, without ".alb"
    QString operation; // for a copy: the word of the operation (album_copies::word)
    int cards = 0;
    QDateTime taken;
    int photosFrom = 0; // a copy holds the album's photos of this card number and later; 0: none
    QList<File> files;
};

// The program's own version, written into every manifest.
QString programVersion();

QByteArray toJson(const Manifest& m);
// Nothing when the bytes are no manifest this program can read (`error` says why, in Italian).
std::optional<Manifest> fromJson(const QByteArray& bytes, QString* error);

} // namespace manifest
