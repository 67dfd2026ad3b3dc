#include "core/copies/Restore.h"

#include "core/archive/ArchiveFolder.h"
#include "core/archive/CardArchive.h"
#include "core/archive/CardRecord.h"
#include "core/archive/PhotoFiles.h"
#include "core/archive/ReplacementJournal.h"
#include "core/attachments/AttachmentFolder.h"
#include "core/copies/AlbumCopies.h"
#include "core/system/FileSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace copy_restore {

namespace {

Result failed(const QString& reason)
{
    Result r;
    r.reason = reason;
    return r;
}

bool present(const QString& path)
{
    return QFileInfo(path).exists() || file_safety::isLink(path);
}

// The name of the file in `folder` that is `name` in any letter case; empty when none is.
QString nameInFolder(const QDir& folder, const QString& name)
{
    if (present(folder.filePath(name)))
        return name;
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

// Gives the cards of the album file at `path` the attachment names of `renamed` (old name to
// new) where they name one; the file is synced. False when it cannot be rewritten.
bool renameAttachments(const QString& path, const QHash<QString, QString>& renamed)
{
    QFile file(path);
    if (!file_safety::openRegular(file, QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    const qint64 records = file.size() / card::kRecordSize;
    QByteArray record(card::kRecordSize, Qt::Uninitialized);
    for (qint64 r = 0; r < records; ++r) {
        if (!file.seek(r * card::kRecordSize) || file.read(record.data(), card::kRecordSize) != card::kRecordSize)
            return false;
        bool changed = false;
        for (card::Field f : {card::File01, card::File02, card::File03}) {
            const QString name = attachment_folder::fileNameOf(card::decodeRecordField(record.constData(), f));
            for (auto it = renamed.begin(); it != renamed.end(); ++it) {
                if (name.compare(it.key(), Qt::CaseInsensitive) != 0)
                    continue;
                const card::FieldInfo& info = card::info(f);
                record.replace(info.offset, info.capacity + 1, card::encodeField(it.value(), info.capacity));
                changed = true;
            }
        }
        if (changed && (!file.seek(r * card::kRecordSize) || file.write(record) != card::kRecordSize))
            return false;
    }
    return file_safety::syncToDisk(file);
}

// The files of an opened copy coming out into a staging folder one by one, checked, with the
// journal's steps that put each in its place, or delete a file of the album the copy has none for.
struct Staging
{
    const copy_reading::Opened& opened;
    const QDir folder;   // the album's
    const QString album; // its name
    QString staging;     // the staging folder's path
    QString stagingName; // the same from the album's folder
    QList<replacement_journal::Step> steps;
    QString reason; // why a file did not come out
    int staged = 0;

    Staging(const copy_reading::Opened& opened, const QDir& folder, const QString& album)
        : opened(opened), folder(folder), album(album)
    {
    }

    // One file of the copy, as `relative` in the staging folder.
    bool stage(const copy_reading::Item& item, QString& relative)
    {
        relative = QStringLiteral("%1/f%2").arg(stagingName).arg(++staged);
        if (!opened.extract(item, folder.filePath(relative), &reason))
            return false;
        replacement_journal::stepDone();
        return true;
    }

    // The album first, so that a cut replacement leaves an album for the next opening to finish.
    bool stageAlbum(QString& stagedAlbum)
    {
        for (const copy_reading::Item& item : opened.items()) {
            if (item.role != copy_reading::Role::Album)
                continue;
            QString relative;
            if (!stage(item, relative))
                return false;
            stagedAlbum = folder.filePath(relative);
            steps.prepend({relative, album + archive_folder::kExtension});
        }
        return true;
    }

    // Each side file from the copy; one the copy does not hold is deleted.
    bool stageSideFiles()
    {
        for (const QString& suffix : copy_reading::kSideFileSuffixes) {
            const auto it =
                std::find_if(opened.items().begin(), opened.items().end(), [&](const copy_reading::Item& i) {
                    return i.role == copy_reading::Role::SideFile && i.suffix == suffix;
                });
            if (it != opened.items().end()) {
                QString relative;
                if (!stage(*it, relative))
                    return false;
                steps.append({relative, album + suffix});
            } else if (present(folder.filePath(album + suffix))) {
                steps.append({QString(), album + suffix});
            }
        }
        return true;
    }

    // The copy's photos, under the album's name. When the album is replaced, the photos the
    // copy holds stand for all of the album's photos from `photosFrom` on: the others go.
    bool stagePhotos(bool replace, int photosFrom)
    {
        QSet<QString> photoTargets;
        for (const copy_reading::Item& item : opened.items()) {
            if (item.role != copy_reading::Role::Photo)
                continue;
            QString relative;
            if (!stage(item, relative))
                return false;
            const QString name = QStringLiteral("%1_Foto_%2_%3.jpg").arg(album, item.side, item.digits);
            photoTargets.insert(name);
            steps.append({relative, copy_reading::kPhotoFolder + u'/' + name});
        }
        if (replace && photosFrom > 0) {
            const QDir photos(photo_files::folderIn(folder.absolutePath()));
            const QString prefix = album + QStringLiteral("_Foto_");
            for (const QString& name : photos.entryList({prefix + QStringLiteral("*.jpg")}, QDir::Files)) {
                const int number = name.mid(prefix.size() + 2, name.size() - prefix.size() - 6).toInt();
                if (photo_files::isPhotoFileOf(name, album) && number >= photosFrom && !photoTargets.contains(name))
                    steps.append({QString(), copy_reading::kPhotoFolder + u'/' + name});
            }
        }
        return true;
    }

    // The copy's attachments: one the folder already holds with the same bytes is not put
    // again; one whose name another document has takes a numbered name, kept in `renamed`.
    bool stageAttachments(QHash<QString, QString>& renamed)
    {
        const QDir attachments(folder.filePath(copy_reading::kAttachmentFolder));
        QSet<QString> attachmentNames; // taken by this replacement, in lower case
        for (const copy_reading::Item& item : opened.items()) {
            if (item.role != copy_reading::Role::Attachment)
                continue;
            QString relative;
            if (!stage(item, relative))
                return false;
            const QString existing = nameInFolder(attachments, item.baseName);
            if (!existing.isEmpty() &&
                attachment_folder::sameBytes(folder.filePath(relative), attachments.filePath(existing))) {
                QFile::remove(folder.filePath(relative)); // the same document is already there
                continue;
            }
            QString name = item.baseName;
            for (int n = 2; !nameInFolder(attachments, name).isEmpty() || attachmentNames.contains(name.toLower()); ++n)
                name = attachment_folder::numberedName(item.baseName, n);
            attachmentNames.insert(name.toLower());
            if (name != item.baseName)
                renamed.insert(item.baseName, name);
            steps.append({relative, copy_reading::kAttachmentFolder + u'/' + name});
        }
        return true;
    }

    // The folders the files go to, once everything has come out whole.
    bool makeFolders()
    {
        for (const QString& sub : {copy_reading::kPhotoFolder, copy_reading::kAttachmentFolder}) {
            const bool needed = std::any_of(steps.begin(), steps.end(), [&](const replacement_journal::Step& s) {
                return !s.staged.isEmpty() && s.target.startsWith(sub + u'/');
            });
            if (needed && !QFileInfo(folder.filePath(sub)).isDir() && !folder.mkpath(sub)) {
                reason = QStringLiteral("la cartella %1 non pu\u00F2 essere creata").arg(sub);
                return false;
            }
        }
        return true;
    }
};

} // namespace

Result put(const copy_reading::Opened& opened, const QString& archivePath, bool replace)
{
    const QFileInfo info(archivePath);
    replacement_journal::discardLeftovers(archivePath);
    Staging s(opened, QDir(info.absolutePath()), info.completeBaseName());
    s.staging = replacement_journal::newStagingFolder(archivePath, &s.reason);
    if (s.staging.isEmpty())
        return failed(s.reason);
    s.stagingName = s.folder.relativeFilePath(s.staging);
    const auto abandon = [&](const QString& why) {
        QDir(s.staging).removeRecursively();
        return failed(why);
    };

    QString stagedAlbum;
    QHash<QString, QString> renamedAttachments;
    if (!s.stageAlbum(stagedAlbum) || !s.stageSideFiles() || !s.stagePhotos(replace, opened.manifest().photosFrom) ||
        !s.stageAttachments(renamedAttachments))
        return abandon(s.reason);
    if (!renamedAttachments.isEmpty() && !renameAttachments(stagedAlbum, renamedAttachments))
        return abandon(QStringLiteral("l'archivio non pu\u00F2 essere preparato"));
    file_safety::syncFolder(s.staging);
    if (!s.makeFolders())
        return abandon(s.reason);

    // The album's writers wait while its files are replaced.
    std::unique_ptr<CardArchive> lock;
    if (replace && QFileInfo(archivePath).exists()) {
        try {
            lock = std::make_unique<CardArchive>(archivePath, CardArchive::Mode::ForWriting);
        } catch (const ArchiveError&) {
            Result r = abandon(QString());
            r.albumUnreadable = true;
            return r;
        }
    } else if (present(archivePath)) {
        return abandon(QStringLiteral("esiste gi\u00E0 un archivio con questo nome"));
    }
    if (!replacement_journal::write(archivePath, s.stagingName, s.steps, &s.reason))
        return abandon(s.reason);
    Result result;
    result.done = true;
    result.renamedAttachments = renamedAttachments.values();
    // From here the replacement is certain: a step refused now is finished by the next opening.
    if (!replacement_journal::finish(archivePath, &s.reason))
        result.reason = s.reason;
    if (lock)
        lock->close();
    return result;
}

Result restore(const QString& copyPath, const QString& archivePath)
{
    const QString folder = QFileInfo(archivePath).absolutePath();
    QString reason;
    const std::unique_ptr<copy_reading::Opened> opened = copy_reading::open(copyPath, manifest::kCopy, folder, &reason);
    if (!opened)
        return failed(QStringLiteral("La copia non pu\u00F2 essere usata: %1.").arg(reason));
    const bool exists = QFileInfo(archivePath).exists();
    QString presentCopy;
    if (exists) {
        const album_copies::Taken taken =
            album_copies::take(archivePath, album_copies::Operation::Restore, opened->manifest().photosFrom, copyPath);
        if (!taken.ok()) {
            Result r = failed(taken.reason);
            r.albumUnreadable = taken.failure == album_copies::Taken::Failure::AlbumUnreadable;
            return r;
        }
        presentCopy = taken.path;
    }
    Result result = put(*opened, archivePath, exists);
    result.presentCopy = presentCopy;
    return result;
}

Result restoreAs(const QString& copyPath, const QString& newArchivePath)
{
    const QFileInfo info(newArchivePath);
    if (archive_folder::nameTaken(info.absolutePath(), info.fileName()))
        return failed(QStringLiteral("esiste gi\u00E0 un archivio con questo nome"));
    QString reason;
    const std::unique_ptr<copy_reading::Opened> opened =
        copy_reading::open(copyPath, manifest::kCopy, info.absolutePath(), &reason);
    if (!opened)
        return failed(QStringLiteral("La copia non pu\u00F2 essere usata: %1.").arg(reason));
    return put(*opened, newArchivePath, false);
}

} // namespace copy_restore
