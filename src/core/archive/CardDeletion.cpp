#include "core/archive/CardDeletion.h"

#include "core/archive/CardArchive.h"
#include "core/archive/DeletionJournal.h"
#include "core/archive/PhotoFiles.h"
#include "core/system/FileSafety.h"
#include "core/text/Text.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <vector>

using card::kRecordSize;
using deletion_journal::Journal;
using deletion_journal::Method;
using deletion_journal::PhotoMove;

namespace card_deletion {

namespace {

QString photoName(const QString& archiveName, char side, int number)
{
    return QStringLiteral("%1_Foto_%2_%3.jpg").arg(archiveName, QString(QLatin1Char(side)), QString::number(number));
}

// The photos that move, in the order they move: the deleted cards' photos into the trash
// first, then every later card's photos to their new numbers, ascending. A photo file that is
// no regular file (a folder, a link, a FIFO in its place) is refused before anything moves.
QList<PhotoMove> photoMoves(const QString& archivePath, const QList<int>& numbers, int before)
{
    const QString name = deletion_journal::archiveName(archivePath);
    const QString folder = deletion_journal::photoFolder(archivePath);
    // For many numbers the folder is listed once (it may hold the photos of many albums)
    // rather than asked for every number that might have a photo: most cards of a large album
    // have none. For a few, asking for each name costs less than the listing.
    constexpr int kAskedFor = 512;
    std::vector<quint8> sides(size_t(before - numbers.first() + 1), 0); // bit 0 front, bit 1 back
    const QString prefix = name + QStringLiteral("_Foto_");
    if (sides.size() <= size_t(kAskedFor)) {
        for (int n = numbers.first(); n <= before; ++n) {
            for (char side : {'A', 'B'}) {
                if (!file_safety::identity(folder + u'/' + photoName(name, side, n)).isEmpty())
                    sides[size_t(n - numbers.first())] |= side == 'A' ? 1 : 2;
            }
        }
    }
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    while (sides.size() > size_t(kAskedFor) && it.hasNext()) {
        const QString file = it.next().section(u'/', -1);
        if (!photo_files::isPhotoFileOf(file, name))
            continue;
        bool ok = false;
        const int n = QStringView(file).sliced(prefix.size() + 2).chopped(4).toInt(&ok);
        if (ok && n >= numbers.first() && n <= before && file == photoName(name, file.at(prefix.size()).toLatin1(), n))
            sides[size_t(n - numbers.first())] |= file.at(prefix.size()) == u'A' ? 1 : 2;
    }
    QList<PhotoMove> trashed;
    QList<PhotoMove> moved;
    int gone = 0; // deleted numbers up to n
    auto next = numbers.cbegin();
    for (int n = numbers.first(); n <= before; ++n) {
        const bool deleted = next != numbers.cend() && *next == n;
        if (deleted) {
            ++gone;
            ++next;
        }
        for (char side : {'A', 'B'}) {
            if (!(sides[size_t(n - numbers.first())] & (side == 'A' ? 1 : 2)))
                continue;
            const QString file = photoName(name, side, n);
            const QString path = folder + u'/' + file;
            const QFileInfo info(path);
            const QString identity = file_safety::identity(path);
            if (info.isSymLink() || !info.isFile() || identity.isEmpty())
                throw deletion_journal::PhotoError(QDir::toNativeSeparators(path),
                                                   QStringLiteral("not a regular file"));
            if (deleted)
                trashed.append({file, file, identity, true});
            else
                moved.append({file, photoName(name, side, n - gone), identity, false});
        }
    }
    return trashed + moved;
}

// Removes a leftover of an earlier deletion that no journal claims any more (a side file,
// say): never anything but a file or a link, which are removed without being followed.
void clearPath(const QString& path)
{
    const QFileInfo info(path);
    if (file_safety::identity(path).isEmpty())
        return;
    if ((!info.isSymLink() && !info.isFile()) || !QFile::remove(path))
        throw ArchiveError(QStringLiteral("%1 is in the way").arg(path));
}

// True when every card of `expected` is still at its number as the collector saw it; otherwise
// the first that is not is told in `result` (with what the number holds now, if anything).
bool stillAsShown(CardArchive& archive, const QList<Expected>& expected, Result& result)
{
    for (const Expected& e : expected) {
        if (e.number > result.before || archive.read(e.number) != e.record) {
            result.changed = e.number;
            if (e.number <= result.before)
                result.storedNow = archive.read(e.number);
            return false;
        }
    }
    return true;
}

// The attachments the cards at `numbers` name, which may go with them.
QStringList attachmentNamesOf(CardArchive& archive, const QList<int>& numbers)
{
    QStringList names;
    for (int n : numbers) {
        const card::CardRecord record = archive.read(n);
        for (card::Field f : {card::File01, card::File02, card::File03}) {
            if (!record[f].isEmpty())
                names.append(record[f]);
        }
    }
    return names;
}

// The journal of deleting `numbers` from `before` cards and appending `appended`: the album is
// rewritten in place when at most half of it follows the first deleted card (or records are
// appended), else written whole beside it and renamed over it; and the photos that move.
Journal plan(const QString& archivePath, const QList<int>& numbers, int before, int appended)
{
    Journal journal;
    journal.numbers = numbers;
    journal.before = before;
    journal.appended = appended;
    journal.after = before - int(numbers.size()) + journal.appended;
    const int keptAfterFirst = journal.after - numbers.first() + 1;
    journal.method = qint64(keptAfterFirst) * 2 <= journal.after || appended > 0 ? Method::InPlace : Method::Rename;
    journal.photos = photoMoves(archivePath, numbers, before);
    return journal;
}

// Puts a deletion stopped before its records were replaced back: the photos, the trash
// folder, the side file and the journal go, and the album is as it was. Should that fail
// too, the journal stays and the next opening does it.
void undo(const QString& archivePath, const Journal& journal, const QString& trash)
{
    try {
        deletion_journal::movePhotosBack(archivePath, journal.photos);
        if (QFileInfo(trash).isDir())
            QDir().rmdir(trash);
        QFile::remove(deletion_journal::recordsPath(archivePath));
        QFile::remove(deletion_journal::journalPath(archivePath));
        file_safety::syncFolder(QFileInfo(archivePath).absolutePath());
    } catch (const ArchiveError&) {
        // The first failure is the one to report; the journal finishes the rest.
    }
}

} // namespace

// Friend of CardArchive: writes the new records of the album it holds locked.
class Deleter
{
public:
    Deleter(CardArchive& archive, const QString& path) : m_archive(archive), m_path(path) {}

    // Writes the records kept from `first` on (every one of them when `first` is 1) to `to`,
    // in large blocks, then the appended ones, and syncs it.
    void writeKept(QFile& to, int first, const QList<int>& numbers, const std::vector<card::CardRecord>& appended)
    {
        constexpr int kBlockRecords = 256;
        QByteArray block;
        block.reserve(qsizetype(kBlockRecords) * kRecordSize);
        constexpr qint64 kWriteBackEvery = qint64(32) << 20;
        qint64 written = 0;
        qint64 handedToDisk = 0;
        auto flush = [&] {
            if (to.write(block) != block.size())
                throw ArchiveError(QStringLiteral("write %1: %2").arg(to.fileName(), to.errorString()),
                                   file_safety::reasonOfText(to.errorString()));
            written += block.size();
            block.clear();
            if (written - handedToDisk >= kWriteBackEvery) {
                file_safety::startWriteBack(to, handedToDisk, written - handedToDisk);
                handedToDisk = written;
            }
        };
        auto next = std::lower_bound(numbers.cbegin(), numbers.cend(), first);
        m_archive.scan(first, m_archive.count(), [&](int position, const char* record) {
            if (next != numbers.cend() && *next == position) {
                ++next;
                return;
            }
            block.append(record, kRecordSize);
            if (block.size() >= qsizetype(kBlockRecords) * kRecordSize)
                flush();
        });
        for (const card::CardRecord& record : appended) {
            block.append(card::encodeRecord(record));
            if (block.size() >= qsizetype(kBlockRecords) * kRecordSize)
                flush();
        }
        flush();
        if (!file_safety::syncToDisk(to))
            throw ArchiveError(QStringLiteral("sync %1: %2").arg(to.fileName(), to.errorString()),
                               file_safety::reasonOfText(to.errorString()));
        deletion_journal::stepDone();
    }

    // The whole new album beside the old one, locked, synced and renamed over it. Returns the
    // open new album, which keeps the lock until it is closed.
    void replaceByRename(QFile& fresh, const QList<int>& numbers)
    {
        const QString freshPath = deletion_journal::recordsPath(m_path);
        clearPath(freshPath);
        fresh.setFileName(freshPath);
        QString reason;
        if (!file_safety::openRegular(fresh, QIODevice::ReadWrite | QIODevice::NewOnly, &reason))
            throw ArchiveError(QStringLiteral("open %1: %2").arg(freshPath, reason), reason);
        // Nobody else knows this file yet; its lock is taken before it becomes the album, so a
        // writer that opens the album after the rename waits for this deletion to end.
        if (file_safety::lockForWriting(fresh, std::chrono::milliseconds(0)) != file_safety::Lock::Taken)
            throw ArchiveError(QStringLiteral("lock %1").arg(freshPath));
        fresh.setPermissions(QFileInfo(m_path).permissions());
        try {
            writeKept(fresh, 1, numbers, {});
        } catch (const ArchiveError&) { // a stop for testing leaves the file, as a kill would
            fresh.close();
            QFile::remove(freshPath);
            throw;
        }
        if (!file_safety::renameOver(freshPath, m_path, &reason))
            throw ArchiveError(QStringLiteral("rename %1: %2").arg(freshPath, reason), reason);
        file_safety::syncFolder(QFileInfo(m_path).absolutePath());
        deletion_journal::stepDone();
    }

    // The records kept after the first deleted number into the side file, synced; the journal
    // marked; then the same records over the album and the album cut.
    void replaceInPlace(Journal& journal, const std::vector<card::CardRecord>& appended)
    {
        const QString sidePath = deletion_journal::recordsPath(m_path);
        clearPath(sidePath);
        {
            QFile side(sidePath);
            QString reason;
            if (!file_safety::openRegular(side, QIODevice::WriteOnly | QIODevice::NewOnly, &reason))
                throw ArchiveError(QStringLiteral("open %1: %2").arg(sidePath, reason), reason);
            try {
                writeKept(side, journal.numbers.first(), journal.numbers, appended);
            } catch (const ArchiveError&) {
                side.close();
                QFile::remove(sidePath);
                throw;
            }
        }
        journal.recordsCommitted = true;
        deletion_journal::write(m_path, journal);
        m_archive.m_written = true;
        deletion_journal::finishRecords(m_archive.m_file, m_path, journal);
    }

private:
    CardArchive& m_archive;
    QString m_path;
};

Result deleteCards(const QString& archivePath, QList<int> numbers, const QList<Expected>& expected,
                   const std::vector<card::CardRecord>& appended)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    // Taking the lock also brings an album whose earlier deletion was interrupted to a whole
    // state first.
    CardArchive archive(archivePath, CardArchive::Mode::ForWriting);
    Result result;
    result.before = result.after = archive.count();
    if (!stillAsShown(archive, expected, result)) {
        archive.close();
        return result;
    }
    if (numbers.isEmpty()) {
        // Nothing goes: the appended records are an append, whole or absent by its own journal.
        if (!appended.empty())
            archive.appendAll(appended);
        result.after = result.before + int(appended.size());
        result.deleted = true;
        archive.close();
        return result;
    }
    if (numbers.first() < 1 || numbers.last() > result.before)
        throw ArchiveError(QStringLiteral("%1 holds no card %2")
                               .arg(archivePath)
                               .arg(numbers.first() < 1 ? numbers.first() : numbers.last()));
    result.attachmentNames = attachmentNamesOf(archive, numbers);

    Journal journal = plan(archivePath, numbers, result.before, int(appended.size()));
    const QString trash = deletion_journal::trashFolder(archivePath);
    if (!file_safety::identity(trash).isEmpty())
        throw deletion_journal::PhotoError(QDir::toNativeSeparators(trash), QStringLiteral("is in the way"));

    deletion_journal::write(archivePath, journal);
    // Until the records are replaced, any failure puts the photos back and removes the
    // journal: the album is as it was.
    QFile fresh;
    try {
        deletion_journal::movePhotos(archivePath, journal.photos);
        if (journal.method == Method::Rename)
            Deleter(archive, archivePath).replaceByRename(fresh, numbers);
        else
            Deleter(archive, archivePath).replaceInPlace(journal, appended);
    } catch (const ArchiveError&) {
        if (!journal.recordsCommitted)
            undo(archivePath, journal, trash);
        throw;
    }
    deletion_journal::finish(archivePath, journal);
    result.after = journal.after;
    result.deleted = true;
    archive.close();
    if (fresh.isOpen()) {
        file_safety::unlock(fresh);
        fresh.close();
    }
    return result;
}

QString question(const QList<std::pair<int, card::CardRecord>>& cards)
{
    constexpr int kNamed = 10;
    auto named = [](const std::pair<int, card::CardRecord>& c) {
        return QStringLiteral("n. %1 (%2, %3)")
            .arg(c.first)
            .arg(text::trimmed(c.second[card::Denominazione]), text::trimmed(c.second[card::Tipologia]));
    };
    if (cards.size() == 1)
        return QStringLiteral("Eliminare dall'archivio la scheda %1?\n\nLe sue foto saranno eliminate con lei e "
                              "le schede che la seguono saliranno di un numero.")
            .arg(named(cards.first()));
    QStringList list;
    for (qsizetype i = 0; i < std::min<qsizetype>(kNamed, cards.size()); ++i)
        list.append(named(cards[i]));
    QString text =
        QStringLiteral("Eliminare dall'archivio %1 schede: %2").arg(cards.size()).arg(list.join(QStringLiteral(", ")));
    if (cards.size() > kNamed)
        text += QStringLiteral(" e altre %1").arg(cards.size() - kNamed);
    return text + QStringLiteral("?\n\nLe loro foto saranno eliminate con loro e le schede che le seguono saliranno "
                                 "di un numero per ogni scheda eliminata prima di loro.");
}

} // namespace card_deletion
