#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The whole collection of an album in one file, to carry it to another computer: one ZIP file
// with the album, the photos of its cards, the attachment copies its cards name, its side files
// and a manifest (program version, card count, the size and checksums of every file).
namespace collection_file {

struct Packed
{
    bool done = false;
    QString reason; // why not, in Italian
    bool albumUnreadable = false;
    int cards = 0;
    int photos = 0;
    int attachments = 0;
    QStringList missingAttachments; // named by a card but not in the attachment folder
};

// Writes the collection file of the album at `archivePath` to `zipPath` (through a temporary
// file, never through a link, synced), reading the album under its writers' lock.
Packed pack(const QString& archivePath, const QString& zipPath);

// What a collection file holds, once checked whole.
struct Summary
{
    QString album;
    int cards = 0;
    QString version;
};
std::optional<Summary> inspect(const QString& zipPath, const QString& folder, QString* error);

struct Unpacked
{
    bool done = false;
    QString reason;         // why not, in Italian
    bool nameTaken = false; // an album of that name is already in the folder
    QString archivePath;    // the new album
    QStringList renamedAttachments;
};

// Brings the collection file at `zipPath` into the program folder `folder` as the album
// `name` (the album's own name when empty), its photos renamed for it: every check first
// (CopyReading), then each file into a staging folder, then all of it in place at once; nothing
// is written when a check fails, and an album of that name is never replaced.
Unpacked unpack(const QString& zipPath, const QString& folder, const QString& name = {});

} // namespace collection_file
