/*
 * Packs an album into a collection ZIP file and reads one back into a new album. pack() holds the
 * album's writers' lock while it writes the album, its side files, all its photos and the
 * attachments its cards name, then a manifest listing every entry, and commits. inspect() and
 * unpack() both go through copy_reading::open() with the collection kind, so a file taken as a
 * safety copy is not read as one of these; unpack() then checks the album name against the folder
 * before copy_restore::put() writes the album.
 */
#include "core/copies/CollectionFile.h"

#include "core/archive/ArchiveFolder.h"
#include "core/archive/CardArchive.h"
#include "core/archive/CardRecord.h"
#include "core/archive/PhotoFiles.h"
#include "core/attachments/AttachmentFolder.h"
#include "core/copies/CopyReading.h"
#include "core/copies/Manifest.h"
#include "core/copies/Restore.h"
#include "core/copies/ZipWriter.h"
#include "core/system/Clock.h"
#include "core/system/FileSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace collection_file {

namespace {

Packed packFailed(const QString& reason, bool unreadable = false)
{
    Packed p;
    p.reason = reason;
    p.albumUnreadable = unreadable;
    return p;
}

} // namespace

Packed pack(const QString& archivePath, const QString& zipPath)
{
    const QFileInfo info(archivePath);
    const QDir folder(info.absolutePath());
    const QString album = info.completeBaseName();
    // Checked before the album is opened, so the archive is never chosen as the ZIP file to write.
    if (file_safety::sameFile(archivePath, zipPath))
        return packFailed(QStringLiteral("il file scelto \u00E8 l'archivio stesso"));
    try {
        CardArchive archive(archivePath, CardArchive::Mode::ForWriting);
        Packed packed;
        packed.cards = archive.count();
        const qint64 bytes = QFileInfo(archivePath).size();
        // The attachments the cards name, each once.
        QStringList named;
        QSet<QString> seen;
        archive.scan([&](int, const char* record) {
            for (card::Field f : {card::File01, card::File02, card::File03}) {
                const QString name = attachment_folder::fileNameOf(card::decodeRecordField(record, f));
                // Names are compared lower-cased, so a name written in two cases is packed once,
                // under the first spelling met on the cards.
                if (!name.isEmpty() && !seen.contains(name.toLower())) {
                    seen.insert(name.toLower());
                    named.append(name);
                }
            }
        });
        QString reason;
        std::unique_ptr<ZipWriter> zip = ZipWriter::create(zipPath, &reason);
        if (!zip)
            return packFailed(reason);
        if (!zip->addDeflated(info.fileName(), archivePath, bytes, true, &reason))
            return packFailed(reason, true);
        for (const QString& suffix : copy_reading::kSideFileSuffixes) {
            const QString side = folder.filePath(album + suffix);
            // A side file that is missing, is not a regular file or is a link is left out and does
            // not fail the pack.
            if (QFileInfo(side).isFile() && !file_safety::isLink(side) &&
                !zip->addDeflated(album + suffix, side, QFileInfo(side).size(), true, &reason))
                return packFailed(reason);
        }
        const QDir photos(photo_files::folderIn(folder.absolutePath()));
        // Photos go in name order; those not of this album or that are links are skipped without
        // error.
        for (const QString& name : photos.entryList({album + QStringLiteral("_Foto_*.jpg")}, QDir::Files, QDir::Name)) {
            if (!photo_files::isPhotoFileOf(name, album) || file_safety::isLink(photos.filePath(name)))
                continue;
            if (!zip->addStored(copy_reading::kPhotoFolder + u'/' + name, photos.filePath(name), true, &reason))
                return packFailed(reason);
            ++packed.photos;
        }
        const QDir attachments(folder.filePath(copy_reading::kAttachmentFolder));
        const QStringList present = attachments.entryList(QDir::Files);
        for (const QString& name : named) {
            QString found;
            // A file whose name differs only in case is taken, but an exact match wins when both
            // exist: a card naming "Foto.PDF" with "foto.pdf" in the folder packs "foto.pdf" under
            // the folder's spelling.
            for (const QString& p : present)
                if (p.compare(name, Qt::CaseInsensitive) == 0 && (found.isEmpty() || p == name))
                    found = p;
            // An attachment that is absent or is a link is reported in missingAttachments; the
            // pack goes on without it.
            if (found.isEmpty() || file_safety::isLink(attachments.filePath(found))) {
                packed.missingAttachments.append(name);
                continue;
            }
            const QString path = attachments.filePath(found);
            if (!zip->addDeflated(copy_reading::kAttachmentFolder + u'/' + found, path, QFileInfo(path).size(), true,
                                  &reason))
                return packFailed(reason);
            ++packed.attachments;
        }
        manifest::Manifest m;
        m.kind = manifest::kCollection;
        m.program = QStringLiteral("Albumero");
        m.version = manifest::programVersion();
        m.album = album;
        m.cards = int(bytes / card::kRecordSize);
        m.taken = clock_seam::now();
        for (const ZipWriter::Entry& e : zip->entries())
            m.files.append({e.name, e.size, e.crc, e.sha256});
        // The manifest is added last so it lists every entry before it; without a successful
        // commit the pack fails and done stays false.
        if (!zip->addBytes(manifest::kName, manifest::toJson(m), &reason) || !zip->commit(&reason))
            return packFailed(reason);
        archive.close();
        packed.done = true;
        return packed;
    } catch (const ArchiveError&) {
        // An archive error gives an empty reason with albumUnreadable set.
        return packFailed(QString(), true);
    }
}

std::optional<Summary> inspect(const QString& zipPath, const QString& folder, QString* error)
{
    const auto opened = copy_reading::open(zipPath, manifest::kCollection, folder, error);
    if (!opened)
        return std::nullopt;
    return Summary{opened->manifest().album, opened->manifest().cards, opened->manifest().version};
}

Unpacked unpack(const QString& zipPath, const QString& folder, const QString& name)
{
    Unpacked result;
    QString reason;
    const auto opened = copy_reading::open(zipPath, manifest::kCollection, folder, &reason);
    if (!opened) {
        result.reason = reason;
        return result;
    }
    // An empty `name` means the album name stored in the manifest is used.
    const QString album = name.isEmpty() ? opened->manifest().album : name;
    // A name that is empty, has leading or trailing blanks or fails isSafeName() is refused before
    // anything is written.
    if (!archive_folder::isSafeName(album) || album.trimmed() != album || album.isEmpty()) {
        result.reason = QStringLiteral("il nome \"%1\" non pu\u00F2 essere usato per un archivio").arg(album);
        return result;
    }
    if (!archive_folder::nameFits(folder, album)) {
        result.reason = QStringLiteral("il nome \"%1\" \u00E8 troppo lungo").arg(album);
        return result;
    }
    // An existing archive of that name sets nameTaken, telling a taken name apart from the other
    // refusals.
    if (archive_folder::nameTaken(folder, album + archive_folder::kExtension)) {
        result.nameTaken = true;
        result.reason = QStringLiteral("esiste gi\u00E0 un archivio di nome \"%1\"").arg(album);
        return result;
    }
    const QString archivePath = QDir(folder).filePath(album + archive_folder::kExtension);
    const copy_restore::Result put = copy_restore::put(*opened, archivePath, false);
    result.done = put.done;
    result.reason = put.reason;
    result.renamedAttachments = put.renamedAttachments;
    // archivePath is set only when the album was written; otherwise it stays empty and reason says
    // why.
    if (put.done)
        result.archivePath = archivePath;
    return result;
}

} // namespace collection_file
