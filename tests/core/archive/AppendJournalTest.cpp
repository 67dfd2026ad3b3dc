#include "core/archive/AppendJournal.h"
#include "core/archive/CardArchive.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QFileInfo>
#include <QTest>

namespace {

// What a kill does to an append: it stops, and nothing of the program runs after.
struct Killed
{
};

std::vector<card::CardRecord> numbered(int first, int n)
{
    std::vector<card::CardRecord> cards;
    for (int i = 0; i < n; ++i)
        cards.push_back(fixtures::card(first + i));
    return cards;
}

// An album of `n` cards, with `cut` bytes of a record that was never finished after them.
QByteArray albumOf(int n, int cut)
{
    QByteArray bytes;
    for (const card::CardRecord& c : numbered(1, n))
        bytes += card::encodeRecord(c);
    return bytes + QByteArray(cut, 'z');
}

int countOf(const QString& path, CardArchive::Mode mode)
{
    CardArchive archive(path, mode);
    const int n = archive.count();
    archive.close();
    return n;
}

} // namespace

// An append of many cards is whole or absent: stopped as a kill would stop it after any block,
// the album a writer opens next is the album before it, byte for byte, and no reader ever
// counts part of it.
class AppendJournalTest : public QObject
{
    Q_OBJECT

private slots:
    void cutAppendIsPutBack_data()
    {
        QTest::addColumn<int>("cards");        // in the album before the append
        QTest::addColumn<int>("cutBefore");    // bytes of an unfinished record already there
        QTest::addColumn<int>("appended");     // cards the append brings (blocks of 256)
        QTest::addColumn<int>("stopAfter");    // blocks written when the kill comes
        QTest::addColumn<int>("cutAfterKill"); // bytes of a block the kernel wrote in part
        QTest::newRow("first block of three") << 5 << 0 << 700 << 1 << 0;
        QTest::newRow("second block, a record cut") << 5 << 0 << 700 << 2 << 1000;
        QTest::newRow("every record written, journal still there") << 5 << 0 << 700 << 3 << 0;
        QTest::newRow("over an unfinished record") << 3 << 1234 << 300 << 1 << 77;
        QTest::newRow("into an empty album") << 0 << 0 << 600 << 2 << 3555;
    }
    void cutAppendIsPutBack()
    {
        QFETCH(int, cards);
        QFETCH(int, cutBefore);
        QFETCH(int, appended);
        QFETCH(int, stopAfter);
        QFETCH(int, cutAfterKill);
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Album.alb"));
        const QByteArray before = albumOf(cards, cutBefore);
        QVERIFY(fixtures::writeFile(path, before));

        int blocks = 0;
        try {
            CardArchive archive(path, CardArchive::Mode::ForWriting);
            archive.appendAll(numbered(1000, appended), [&](int) {
                if (++blocks == stopAfter)
                    throw Killed{};
                return true;
            });
            QFAIL("the append was not stopped");
        } catch (const Killed&) {
        }
        if (cutAfterKill > 0) {
            QFile album(path);
            QVERIFY(album.open(QIODevice::Append));
            QVERIFY(album.write(QByteArray(cutAfterKill, 'k')) == cutAfterKill);
        }
        QVERIFY(QFileInfo::exists(append_journal::pathOf(path)));

        // A reader, before any writer came, counts the cards of before only.
        QCOMPARE(countOf(path, CardArchive::Mode::ReadOnly), cards);
        // The next writer puts the album back, byte for byte, and the journal goes.
        QCOMPARE(countOf(path, CardArchive::Mode::ForWriting), cards);
        QCOMPARE(fixtures::readFile(path), before);
        QVERIFY(!QFileInfo::exists(append_journal::pathOf(path)));

        // And the album takes the same append again, whole.
        CardArchive again(path, CardArchive::Mode::ForWriting);
        QCOMPARE(again.appendAll(numbered(1000, appended)), cards + 1);
        again.close();
        QCOMPARE(countOf(path, CardArchive::Mode::Read), cards + appended);
        CardArchive check(path, CardArchive::Mode::ReadOnly);
        QCOMPARE(check.readRaw(cards + appended), card::encodeRecord(fixtures::card(1000 + appended - 1)));
    }

    // A whole append leaves no journal; one stopped by its caller, or by a failed write, is
    // put back and leaves none either.
    void finishedAppendLeavesNoJournal()
    {
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Album.alb"));
        QVERIFY(fixtures::writeFile(path, albumOf(2, 0)));
        {
            CardArchive archive(path, CardArchive::Mode::ForWriting);
            QCOMPARE(archive.appendAll(numbered(10, 300)), 3);
            archive.close();
        }
        QVERIFY(!QFileInfo::exists(append_journal::pathOf(path)));
        {
            CardArchive archive(path, CardArchive::Mode::ForWriting);
            QCOMPARE(archive.appendAll(numbered(10, 600), [](int written) { return written < 512; }), 0);
            archive.close();
        }
        QVERIFY(!QFileInfo::exists(append_journal::pathOf(path)));
        QCOMPARE(countOf(path, CardArchive::Mode::Read), 302);
    }

    // A journal that is not one of this album's appends (the album is shorter than its size
    // before, or longer than the append could have made it) changes nothing and is removed.
    void journalThatDoesNotFitIsIgnored_data()
    {
        QTest::addColumn<qint64>("sizeBefore");
        QTest::addColumn<qint64>("appended");
        QTest::newRow("album shorter than before") << qint64(10 * card::kRecordSize) << qint64(card::kRecordSize);
        QTest::newRow("album longer than the append") << qint64(0) << qint64(card::kRecordSize);
    }
    void journalThatDoesNotFitIsIgnored()
    {
        QFETCH(qint64, sizeBefore);
        QFETCH(qint64, appended);
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Album.alb"));
        const QByteArray album = albumOf(4, 0);
        QVERIFY(fixtures::writeFile(path, album));
        QString error;
        QVERIFY2(append_journal::begin(path, {sizeBefore, appended, {}}, &error), qPrintable(error));
        QCOMPARE(countOf(path, CardArchive::Mode::ReadOnly), 4);
        QCOMPARE(countOf(path, CardArchive::Mode::ForWriting), 4);
        QCOMPARE(fixtures::readFile(path), album);
        QVERIFY(!QFileInfo::exists(append_journal::pathOf(path)));
    }

    // A file in the journal's place that this program did not write is no journal.
    void foreignJournalIsNoJournal_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("other text") << QByteArray("12\n");
        QTest::newRow("negative size") << QByteArray("albumero aggiunta 1\n-5\n3555\n\n");
        QTest::newRow("bad tail") << QByteArray("albumero aggiunta 1\n0\n3555\n***\n");
    }
    void foreignJournalIsNoJournal()
    {
        QFETCH(QByteArray, content);
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Album.alb"));
        QVERIFY(fixtures::writeFile(path, albumOf(3, 0)));
        QVERIFY(fixtures::writeFile(append_journal::pathOf(path), content));
        QVERIFY(!append_journal::find(path));
        QCOMPARE(countOf(path, CardArchive::Mode::ForWriting), 3);
    }
};

ALBUMERO_TEST(AppendJournalTest)
#include "AppendJournalTest.moc"
