/*
 * Checks the copies taken before an album changes: album_copies::take zips the album's files into
 * the copies folder under a name made of the album name, the time and the operation word, and
 * copy_reading::open reads a copy back with its manifest. FixedClock fixes the time that
 * clock_seam::now reports, so names and manifest times can be predicted. The tests also cover two
 * copies in one second, the photos a deletion copy carries, copies that cannot be written, albums
 * that cannot be read, the keeping rule in kept, pruning after a new copy, and the copy before the
 * first save of a day. cleanup clears any failure set for testing.
 */
#include "CopiesFixture.h"
#include "core/copies/CopyReading.h"
#include "core/copies/Restore.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace copies_fixture;
using album_copies::Operation;

namespace {
// One fixed moment for FixedClock, from which the expected file names and manifest times are
// built.
const QDateTime kMorning(QDate(2026, 12, 17), QTime(10, 42, 5));
}

// Copies before a change: named, written whole, readable, pruned by the rule.
class AlbumCopiesTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs cleanup after each test function, so a failure set for testing does not carry
    // into the next test.
    void cleanup() { album_copies::setFailureForTesting({}); }

    // Each operation ends the copy name with its own Italian word, and the manifest stores that
    // word as album_copies::word gives it.
    void copyIsNamedAndHoldsTheAlbum_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("name");
        QTest::newRow("import") << Operation::Import << "Calciatori 2026 2026-12-17 10-42-05 importazione.zip";
        QTest::newRow("deletion") << Operation::Deletion << "Calciatori 2026 2026-12-17 10-42-05 eliminazione.zip";
        QTest::newRow("restore") << Operation::Restore << "Calciatori 2026 2026-12-17 10-42-05 ripristino.zip";
        QTest::newRow("first save") << Operation::FirstSave << "Calciatori 2026 2026-12-17 10-42-05 salvataggio.zip";
        QTest::newRow("album deleted") << Operation::AlbumDeletion
                                       << "Calciatori 2026 2026-12-17 10-42-05 archivio eliminato.zip";
    }
    void copyIsNamedAndHoldsTheAlbum()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, name);
        FixedClock clock(kMorning);
        Album a(3);
        const auto before = state(a.dir());
        const album_copies::Taken taken = album_copies::take(a.path, operation);
        QVERIFY(taken.ok());
        QCOMPARE(a.copyNames(), QStringList{name});
        QCOMPARE(taken.cards, 3);
        QCOMPARE(state(a.dir()), before); // taking a copy changes nothing of the album

        QString error;
        const auto opened = copy_reading::open(taken.path, manifest::kCopy, a.dir(), &error);
        QVERIFY2(opened, qPrintable(error));
        QCOMPARE(opened->manifest().album, a.name);
        QCOMPARE(opened->manifest().operation, album_copies::word(operation));
        QCOMPARE(opened->manifest().cards, 3);
        QCOMPARE(opened->manifest().taken, kMorning);
        QStringList entries;
        for (const copy_reading::Item& i : opened->items())
            entries.append(i.file.name);
        entries.sort();
        // Photos are not copied unless asked for.
        QCOMPARE(entries, (QStringList{"Calciatori 2026.alb", "Calciatori 2026.colonne", "Calciatori 2026.numeri"}));

        // value(0) gives a default Copy when list finds none, so a missing copy fails the checks
        // instead of reading past the list.
        const album_copies::Copy listed = album_copies::list(a.copies(), a.name).value(0);
        QCOMPARE(listed.operation, album_copies::word(operation));
        QCOMPARE(listed.taken, kMorning);
        QCOMPARE(listed.cards, 3);
        QCOMPARE(listed.size, QFileInfo(taken.path).size());
    }

    // The album's bytes compress many times over, the copy is exact, and an incomplete last
    // record is kept as it is.
    void copyOfALargeAlbumIsExactAndSmall()
    {
        Album a(0);
        // 3000 cards followed by 17 bytes that make no whole record leave an incomplete last
        // record.
        QByteArray bytes = cards(1, 3000) + QByteArray(17, 'z');
        QVERIFY(fixtures::writeFile(a.path, bytes));
        const album_copies::Taken taken = album_copies::take(a.path, Operation::Import);
        QVERIFY(taken.ok());
        // The zip must take less than a tenth of the album's bytes.
        QVERIFY(QFileInfo(taken.path).size() * 10 < bytes.size());
        const QString other = QFileInfo(a.path).dir().filePath("Confronto.alb");
        // restoreAs writes the copy out to another file, so its bytes can be compared with the
        // album's, the incomplete tail included.
        QVERIFY(copy_restore::restoreAs(taken.path, other).done);
        QCOMPARE(fixtures::readFile(other), bytes);
    }

    void twoCopiesInOneSecondTakeTwoNames()
    {
        FixedClock clock(kMorning);
        Album a(1);
        QVERIFY(album_copies::take(a.path, Operation::Import).ok());
        QVERIFY(album_copies::take(a.path, Operation::Import).ok());
        // With the clock fixed, both copies fall in the same second, so the second name gets "
        // (2)" before .zip and neither replaces the other.
        QCOMPARE(a.copyNames(), (QStringList{"Calciatori 2026 2026-12-17 10-42-05 importazione (2).zip",
                                             "Calciatori 2026 2026-12-17 10-42-05 importazione.zip"}));
        QCOMPARE(album_copies::list(a.copies(), a.name).size(), 2);
    }

    void deletionCopyHoldsThePhotosItMoves()
    {
        Album a(4);
        // Given 3 as the third argument, the deletion copy holds the A and B photos of cards 3 and
        // 4 of the four, and list marks it as holding photos.
        const album_copies::Taken taken = album_copies::take(a.path, Operation::Deletion, 3);
        const auto opened = copy_reading::open(taken.path, manifest::kCopy, a.dir(), nullptr);
        QVERIFY(opened);
        QStringList photos;
        for (const copy_reading::Item& i : opened->items())
            if (i.role == copy_reading::Role::Photo)
                photos.append(i.file.name);
        photos.sort();
        QCOMPARE(
            photos,
            (QStringList{"Foto_Figurine/Calciatori 2026_Foto_A_3.jpg", "Foto_Figurine/Calciatori 2026_Foto_A_4.jpg",
                         "Foto_Figurine/Calciatori 2026_Foto_B_3.jpg", "Foto_Figurine/Calciatori 2026_Foto_B_4.jpg"}));
        QVERIFY(album_copies::list(a.copies(), a.name).value(0).photos);
    }

    void nothingToKeepWithoutAnAlbum()
    {
        Album a(1);
        QVERIFY(QFile::remove(a.path));
        // With the album file gone, take still succeeds but writes no copy and does not create the
        // copies folder.
        const album_copies::Taken taken = album_copies::take(a.path, Operation::Import);
        QVERIFY(taken.ok());
        QVERIFY(taken.path.isEmpty());
        QVERIFY(!QFileInfo::exists(a.copies()));
    }

    // A copy that cannot be written says why and leaves nothing: no copy, no temporary file.
    void copyThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("planted"); // what stands in the copies folder's place
        QTest::newRow("a file") << "file";
        QTest::newRow("a link") << "link";
    }
    void copyThatCannotBeWritten()
    {
        QFETCH(QString, planted);
        Album a(2);
        QTemporaryDir elsewhere;
        // A plain file or a link to another folder takes the copies folder's place, and either
        // must make take fail with NotWritten.
        if (planted == "file")
            QVERIFY(fixtures::writeFile(a.copies(), "not a folder"));
        else
            QVERIFY(QFile::link(elsewhere.path(), a.copies()));
        const auto before = state(a.dir());
        const album_copies::Taken taken = album_copies::take(a.path, Operation::Import);
        QCOMPARE(taken.failure, album_copies::Taken::Failure::NotWritten);
        QVERIFY(!taken.reason.isEmpty());
        QCOMPARE(state(a.dir()), before);
        // Nothing may be written through the link into the other folder either.
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    void albumThatCannotBeReadIsSaidSo()
    {
        Album a(1);
        QVERIFY(QFile::remove(a.path));
        QVERIFY(QDir().mkdir(a.path)); // a folder in the album's place
        // A folder in the album's place is reported as AlbumUnreadable, not as NotWritten.
        QCOMPARE(album_copies::take(a.path, Operation::Import).failure, album_copies::Taken::Failure::AlbumUnreadable);
    }

    // The rule: the last 20, and the first of each of the last 30 days.
    void keepingRule_data()
    {
        QTest::addColumn<QList<int>>("ages");    // days before now of each copy, newest first
        QTest::addColumn<QList<int>>("removed"); // indexes the rule removes
        // 25 copies all made today: indexes 0 to 19 are the last 20, and index 24, the oldest, is
        // the day's first, so only 20 to 23 go.
        QList<int> sameDay(25, 0);
        QTest::newRow("25 today: the 5 oldest go but the first of the day stays")
            << sameDay << QList<int>{20, 21, 22, 23};
        QList<int> daily;
        for (int d = 0; d < 40; ++d)
            daily << d;
        // One copy a day for 40 days: the 30 newest days keep indexes 0 to 29, which include the
        // last 20, so 30 to 39 go.
        QTest::newRow("one a day for 40 days: 30 days and the last 20")
            << daily << QList<int>{30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
        QList<int> twice;
        for (int d = 0; d < 15; ++d)
            twice << d << d;
        // Newest first: of each pair, the second (older) is that day's first.
        QList<int> gone;
        // Two a day for 15 days is 30 copies: 0 to 19 are the last 20, and of 20 to 29 the odd
        // indexes are each day's first, so 20, 22, 24, 26 and 28 go.
        for (int i = 20; i < 30; i += 2)
            gone << i;
        QTest::newRow("two a day for 15 days") << twice << gone;
        // Three copies are fewer than 20, so all stay however old.
        QTest::newRow("few") << QList<int>{0, 100, 400} << QList<int>{};
    }
    void keepingRule()
    {
        QFETCH(QList<int>, ages);
        QFETCH(QList<int>, removed);
        const QDateTime now(QDate(2026, 12, 17), QTime(20, 0));
        QList<album_copies::Copy> copies;
        for (qsizetype i = 0; i < ages.size(); ++i) {
            album_copies::Copy c;
            // Within a day the newer ones come first.
            c.taken = now.addDays(-ages[i]).addSecs(-60 * i);
            copies.append(c);
        }
        // kept returns one flag per copy, in the same order, true for a copy the rule keeps.
        const QList<bool> kept = album_copies::kept(copies, now);
        QList<int> gone;
        for (qsizetype i = 0; i < kept.size(); ++i)
            if (!kept[i])
                gone << int(i);
        QCOMPARE(gone, removed);
    }

    // Pruning happens after a newer copy is written, and only to that album's copies.
    void pruningFollowsANewCopy()
    {
        Album a(1);
        QDir().mkpath(a.copies());
        const QDateTime old(QDate(2026, 1, 10), QTime(9, 0));
        // 22 copies one minute apart on one old day, plus one of another album, are written
        // straight into the copies folder, with names from fileName that list reads the time from.
        for (int i = 0; i < 22; ++i)
            QVERIFY(fixtures::writeFile(
                QDir(a.copies()).filePath(album_copies::fileName(a.name, old.addSecs(i * 60), "importazione")), "x"));
        const QString other = QDir(a.copies()).filePath(album_copies::fileName("Altro", old, "importazione"));
        QVERIFY(fixtures::writeFile(other, "x"));
        QCOMPARE(a.copyNames().size(), 23); // nothing removed while no copy is written
        FixedClock clock(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        // The new copy makes 23 of this album; the old day lies outside the last 30 days, so only
        // the last 20 stay and minutes 0 to 2 go, leaving minute 3 as the oldest.
        QVERIFY(album_copies::take(a.path, Operation::Import).ok());
        const QList<album_copies::Copy> left = album_copies::list(a.copies(), a.name);
        QCOMPARE(left.size(), 20);
        QCOMPARE(left.first().taken, clock_seam::now());
        QCOMPARE(left.last().taken, old.addSecs(3 * 60));
        QVERIFY(QFileInfo::exists(other));
    }

    void firstSaveOfTheDay()
    {
        Album a(2);
        {
            FixedClock clock(kMorning);
            QVERIFY(!album_copies::beforeFirstSaveOfDay(a.path).path.isEmpty());
            QVERIFY(album_copies::take(a.path, Operation::Import).ok()); // another operation's copy
        }
        {
            FixedClock clock(kMorning.addSecs(3600));
            // An hour later on the same day no copy is taken, even with an import copy in between;
            // the next day one is taken again.
            QVERIFY(album_copies::beforeFirstSaveOfDay(a.path).path.isEmpty());
        }
        {
            FixedClock clock(kMorning.addDays(1));
            QVERIFY(!album_copies::beforeFirstSaveOfDay(a.path).path.isEmpty());
        }
        // Two first-save copies and one import copy make three.
        QCOMPARE(a.copyNames().size(), 3);
        QVERIFY(fixtures::writeFile(a.path, QByteArray()));
        FixedClock clock(kMorning.addDays(2));
        // With the album emptied to zero bytes no copy is taken, even on a new day.
        QVERIFY(album_copies::beforeFirstSaveOfDay(a.path).path.isEmpty()); // an empty album has nothing to keep
    }
};

ALBUMERO_TEST(AlbumCopiesTest)
#include "AlbumCopiesTest.moc"
