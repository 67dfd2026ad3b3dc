#include "core/copies/Restore.h"
#include "CopiesFixture.h"
#include "core/archive/ArchiveFolder.h"
#include "core/archive/ReplacementJournal.h"
#include "core/copies/LastOperation.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace copies_fixture;
using album_copies::Operation;

namespace {

// The album after a change of many cards: cards added and one rewritten, the numbering
// changed, the import columns gone, photos renamed, deleted and added.
void change(const Album& a)
{
    QByteArray bytes = fixtures::readFile(a.path);
    bytes.replace(0, card::kRecordSize, card::encodeRecord(fixtures::card(99)));
    QVERIFY(fixtures::writeFile(a.path, bytes + cards(10, 12)));
    QVERIFY(fixtures::writeFile(a.side(".numeri"), "1-10"));
    QVERIFY(QFile::remove(a.side(".colonne")));
    QVERIFY(QFile::remove(a.photo('A', 3)));
    QVERIFY(fixtures::writeFile(a.photo('B', 3), "another back"));
    QVERIFY(fixtures::writeFile(a.photo('A', 6), "a new card's front"));
    QVERIFY(fixtures::writeFile(a.photo('A', 1), "changed front of card 1"));
}

} // namespace

// Putting a copy back: byte for byte, after a copy of the present state, never half done.
class RestoreTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        album_copies::setFailureForTesting({});
        replacement_journal::setStopAfterStepForTesting(0);
    }

    // The album, its side files and the photos the copy holds come back; photos before the
    // copy's first number stay as they are now.
    void restoreIsByteForByte()
    {
        Album a(4);
        const album_copies::Taken copy = album_copies::take(a.path, Operation::Deletion, 2);
        auto expected = state(a.dir());
        change(a);
        expected.insert("Foto_Figurine/Calciatori 2026_Foto_A_1.jpg", "changed front of card 1");
        const auto changed = state(a.dir());

        const copy_restore::Result r = copy_restore::restore(copy.path, a.path);
        QVERIFY2(r.done, qPrintable(r.reason));
        QCOMPARE(state(a.dir()), expected);

        // The present state was kept first, and putting it back undoes the restore.
        QVERIFY(QFileInfo::exists(r.presentCopy));
        QVERIFY(copy_restore::restore(r.presentCopy, a.path).done);
        QCOMPARE(state(a.dir()), changed);
    }

    void deletedAlbumComesBack()
    {
        Album a(3);
        const album_copies::Taken copy = album_copies::take(a.path, Operation::AlbumDeletion, 1);
        const auto before = state(a.dir());
        QVERIFY(archive_folder::removeAlbum(a.dir(), a.name + ".alb").archiveGone);
        QVERIFY(state(a.dir()).isEmpty());
        const copy_restore::Result r = copy_restore::restore(copy.path, a.path);
        QVERIFY2(r.done, qPrintable(r.reason));
        QVERIFY(r.presentCopy.isEmpty());
        QCOMPARE(state(a.dir()), before);
        QCOMPARE(album_copies::list(a.copies(), a.name).size(), 1); // the copy stays
    }

    void openAsANewAlbum()
    {
        Album a(4);
        const album_copies::Taken copy = album_copies::take(a.path, Operation::Deletion, 1);
        change(a);
        const auto now = state(a.dir());
        const QString other = QDir(a.dir()).filePath("Confronto.alb");
        QVERIFY(copy_restore::restoreAs(copy.path, other).done);
        QCOMPARE(fixtures::readFile(other), cards(1, 4));
        QCOMPARE(fixtures::readFile(QDir(a.dir()).filePath("Confronto.numeri")), QByteArray("1-640"));
        QCOMPARE(fixtures::readFile(QDir(a.dir()).filePath("Foto_Figurine/Confronto_Foto_B_2.jpg")),
                 QByteArray("retro 2"));
        auto after = state(a.dir());
        for (const QString& k : after.keys())
            if (k.contains("Confronto"))
                after.remove(k);
        QCOMPARE(after, now);                                     // the album itself is left as it is
        QVERIFY(!copy_restore::restoreAs(copy.path, other).done); // never over an album
    }

    // A restore whose copy of the present state fails does not start.
    void failedPresentCopyStopsTheRestore()
    {
        Album a(4);
        const album_copies::Taken copy = album_copies::take(a.path, Operation::Import);
        change(a);
        const auto before = state(a.dir());
        album_copies::setFailureForTesting("il disco \u00E8 pieno");
        const copy_restore::Result r = copy_restore::restore(copy.path, a.path);
        QVERIFY(!r.done);
        QCOMPARE(r.reason, "il disco \u00E8 pieno");
        QCOMPARE(state(a.dir()), before);
    }

    // Stopped at every step, as a kill would stop it, the next opening finds the album as it
    // was before the restore or as the copy has it, records, side files and photos together.
    void everyStopPointOfARestore()
    {
        int steps = 0;
        for (int stop = 1;; ++stop) {
            Album a(4);
            const album_copies::Taken copy = album_copies::take(a.path, Operation::Deletion, 2);
            auto after = state(a.dir());
            change(a);
            after.insert("Foto_Figurine/Calciatori 2026_Foto_A_1.jpg", "changed front of card 1");
            const auto before = state(a.dir());
            replacement_journal::setStopAfterStepForTesting(stop);
            bool finished = false;
            try {
                finished = copy_restore::restore(copy.path, a.path).done;
            } catch (const replacement_journal::Stopped&) {
            }
            replacement_journal::setStopAfterStepForTesting(0);
            openAgain(a.path);
            const auto found = state(a.dir());
            QVERIFY2(found == before || found == after, qPrintable(QStringLiteral("stopped after step %1").arg(stop)));
            QVERIFY(!replacement_journal::exists(a.path));
            if (finished) {
                QCOMPARE(found, after);
                steps = stop;
                break;
            }
        }
        QVERIFY(steps > 10); // files staged, the journal, each rename and removal
    }

    // A journal that this program did not write moves nothing.
    void plantedJournalIsIgnored()
    {
        Album a(1);
        const auto before = state(a.dir());
        QVERIFY(fixtures::writeFile(replacement_journal::journalPath(a.path),
                                    "ALBUMERO RIPRISTINO 1\nx\n../fuori\tCalciatori 2026.alb\nFINE 1\n"));
        openAgain(a.path);
        auto found = state(a.dir());
        found.remove(QFileInfo(replacement_journal::journalPath(a.path)).fileName());
        QCOMPARE(found, before);
    }

    // The last operation taken back: its question names it and warns of cards saved after it.
    void undoOfTheLastImport()
    {
        FixedClock clock(QDateTime(QDate(2026, 12, 17), QTime(10, 42, 5)));
        Album a(2);
        const auto before = state(a.dir());
        const album_copies::Taken copy = album_copies::take(a.path, Operation::Import);
        {
            CardArchive archive(a.path, CardArchive::Mode::ForWriting);
            archive.appendAll({fixtures::card(3), fixtures::card(4)});
            archive.close();
        }
        last_operation::record(a.path, copy.path, album_copies::word(Operation::Import), 2);
        const auto entry = last_operation::of(a.path);
        QVERIFY(entry);
        QVERIFY(!last_operation::changedSince(*entry));
        QVERIFY(last_operation::question(*entry).contains(
            "Importazione da foglio di calcolo il 17/12/2026 alle 10:42: 2 schede aggiunte."));
        QVERIFY(!last_operation::question(*entry).contains("dopo l'operazione"));
        {
            CardArchive archive(a.path);
            archive.append(fixtures::card(5));
        }
        QVERIFY(last_operation::changedSince(*entry));
        QVERIFY(last_operation::question(*entry).contains("dopo l'operazione sono state salvate altre schede"));
        QVERIFY(last_operation::undo(*entry).done);
        QCOMPARE(state(a.dir()), before);
        QVERIFY(!last_operation::of(a.path));
    }
};

ALBUMERO_TEST(RestoreTest)
#include "RestoreTest.moc"
