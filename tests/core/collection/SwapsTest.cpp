/*
 * Checks the swap lists: readPastedList picks album positions, with counts, out of text pasted
 * from elsewhere, and matchSwaps compares a friend's missing and double lists with what my album
 * holds. Positions are read against a given Numbering, so anything the album lacks goes to the
 * ignored items, and those that looked like positions also go to unknown. compactText writes a
 * list of counted positions in the short form the reader accepts, and a seeded random test checks
 * that round trip. The swap answers come from an archive written with one card per held copy,
 * scanned and completed against the numbering.
 */
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include "core/archive/CardArchive.h"
#include "core/collection/AlbumScan.h"
#include "core/collection/Swaps.h"
#include "core/system/ProgramFolder.h"
#include "support/SummaryFixtures.h"

#include <QRandomGenerator>
#include <QTest>

using namespace collection;

namespace {

// Builds a Numbering from a line the tests expect to be valid; a refused line stops the run with
// qFatal instead of yielding an empty numbering.
Numbering numbering(const QString& line)
{
    const std::optional<Numbering> n = Numbering::parse(line);
    if (!n)
        qFatal("not a numbering: %s", qPrintable(line));
    return *n;
}

// My album: one card per entry, its album position as stored.
Completion mine(const Numbering& n, const QStringList& held)
{
    QList<card::CardRecord> cards;
    for (int i = 0; i < held.size(); ++i) {
        card::CardRecord c = fixtures::card(i + 1);
        // Each card carries its position in the Periodo field, so a position listed twice in held
        // counts as two copies.
        c[card::Periodo] = held[i];
        cards.append(c);
    }
    // The archive is written as Mio.alb through program_folder::file, then scanned, and complete
    // matches the scan against the numbering.
    const QString path = summary_fixtures::writeArchive(program_folder::file(QStringLiteral("Mio.alb")), cards);
    return complete(n, scanAlbum(path));
}

} // namespace

class SwapsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row reads a pasted text against the numbering 1-20, X1-X5 and expects the positions in
    // compact form, the ignored words, and of those the ones that looked like positions.
    void pastedLists_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("read"); // the positions read, in compact form with their counts
        QTest::addColumn<QStringList>("ignored");
        QTest::addColumn<QStringList>("unknown"); // of the ignored, what looked like a position

        const QStringList none;
        QTest::newRow("our own form") << "1-3, 7, 10-12, X2-X4"
                                      << "1-3, 7, 10-12, X2-X4" << none << none;
        QTest::newRow("blanks and line breaks") << "1 2 3\n7\r\n10-12\tX2"
                                                << "1-3, 7, 10-12, X2" << none << none;
        QTest::newRow("a heading and words") << "Mancano: 1, 2, 3 e 7 (urgenti)"
                                             << "1-3, 7" << QStringList{"Mancano:", "e", "(urgenti)"} << none;
        // A count may follow a position as x2, (3), ×2 or glued on as 12x2, and each is written
        // back as a space, x and the number.
        QTest::newRow("counts written in several ways") << "5 x2, 7(3), 9 (2), 12x2, 14 \u00D72, 15"
                                                        << "5 x2, 7 x3, 9 x2, 12 x2, 14 x2, 15" << none << none;
        QTest::newRow("a count after a range counts for each") << "1-3 x2"
                                                               << "1 x2, 2 x2, 3 x2" << none << none;
        // Case decides what x means: X2 is a position of the X prefix, while a small x with a
        // number after a position is a count.
        QTest::newRow("capital X is a position, small x a count") << "3 X2 X3, 4 x2"
                                                                  << "3, 4 x2, X2-X3" << none << none;
        QTest::newRow("blanks around the range sign") << "1 - 3, X1 \u2013 X2"
                                                      << "1-3, X1-X2" << none << none;
        // A second end without letters takes the first end's, so X1-3 reads as X1-X3.
        QTest::newRow("second end without letters") << "X1-3"
                                                    << "X1-X3" << none << none;
        // A heading glued on with a colon is dropped, and naming a position again adds to its
        // count, so 5 twice becomes 5 x2.
        QTest::newRow("named twice adds up") << "doppie:5, 5, 6"
                                             << "5 x2, 6" << none << none;
        // With the album ending at 20, the range 19-22 keeps 19 and 20 without being ignored,
        // while 99 and Y1 are unknown positions and the plain word is only ignored.
        QTest::newRow("positions the album lacks")
            << "19-22, 99, Y1, ciao"
            << "19-20" << QStringList{"99", "Y1", "ciao"} << QStringList{"99", "Y1"};
        // A count attaches only to a position the album holds: the x2 after 99 goes with it, while
        // X1 x3 keeps its count.
        QTest::newRow("a count after a position the album lacks is no position")
            << "99 x2, X1 x3"
            << "X1 x3" << QStringList{"99"} << QStringList{"99"};
        // After a heading a small x with digits is read as a position, since nothing before it can
        // take a count.
        QTest::newRow("a small x after a heading is a position") << "Mancano: x1, 2"
                                                                 << "2, X1" << QStringList{"Mancano:"} << none;
        // Ranges the numbering would refuse, descending or with different letters, are ignored
        // whole and listed as unknown, and the reading goes on past them.
        QTest::newRow("ranges that cannot be read")
            << "5-2, X1-Y2, 1"
            << "1" << QStringList{"5-2", "X1-Y2"} << QStringList{"5-2", "X1-Y2"};
        QTest::newRow("a heading before a dash") << "Doppie - 5, 6"
                                                 << "5-6" << QStringList{"Doppie"} << none;
        QTest::newRow("leading zeros and hash signs") << "#05, 006."
                                                      << "5-6" << none << none;
        // Italian range words are read in any case: al or a between two positions makes a range,
        // and dal or da before the first end is optional.
        QTest::newRow("ranges said in Italian") << "Mi mancano dal 3 al 5, da 7 a 9; 12 al 13, DAL X1 AL X2"
                                                << "3-5, 7-9, 12-13, X1-X2" << QStringList{"Mi", "mancano"} << none;
        // Without a position on each side, a or al is only a word and is ignored.
        QTest::newRow("a lone a or al is no range") << "3 a, al 5"
                                                    << "3, 5" << QStringList{"a", "al"} << none;
        QTest::newRow("nothing") << ""
                                 << "" << none << none;
    }

    void pastedLists()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, read);
        QFETCH(QStringList, ignored);
        QFETCH(QStringList, unknown);
        const Numbering n = numbering(QStringLiteral("1-20, X1-X5"));
        const PastedList list = readPastedList(pasted, n);
        QCOMPARE(compactText(n, list.positions), read);
        QCOMPARE(list.ignored, ignored);
        QCOMPARE(list.unknown, unknown);
    }

    // What this program writes, a friend running it pastes back: any list of positions with
    // counts, written in the compact form, reads back as the same list.
    void ourListsReadBack()
    {
        // The numbering mixes zero, suffixes, a letter prefix, a position without digits and
        // prefixed suffixes, so each kind of key goes through the round trip.
        const Numbering n = numbering(QStringLiteral("0-30, 1A-9A, 4B, X1-X12, Stemma, V1-V3, V1A-V2A"));
        QRandomGenerator random(23);
        for (int round = 0; round < 500; ++round) {
            QList<Counted> list;
            for (int i = 0; i < n.size(); ++i) {
                // About a third of the positions are picked, in numbering order, and a quarter of
                // those get a count from 2 to 4 instead of 1; the first member of Counted is the
                // position's index.
                if (random.bounded(3) == 0)
                    list.append({i, random.bounded(4) == 0 ? 2 + random.bounded(3) : 1});
            }
            const QString text = compactText(n, list);
            const PastedList read = readPastedList(text, n);
            // The list must come back equal in order and in counts.
            QVERIFY2(read.positions == list, qPrintable(text));
            QVERIFY2(read.ignored.isEmpty(), qPrintable(read.ignored.join(u'|')));
        }
    }

    // A pasted text of any length is read in bounded work: a range counts the album's own
    // positions only, a reading stops after kMaxTaken positions and says so, and counts stop at
    // kMaxCount without overflowing (a position never disappears).
    void longListsAreBounded_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("read");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("countsCut");
        // A wide range costs only the album's own positions: 1-19999 yields 1 to 20 and the
        // reading is not cut.
        QTest::newRow("a wide range takes the album's positions") << "1-19999, X1-X19999"
                                                                  << "1-20, X1-X5" << false << false;
        QString ranges;
        // 20000 copies of 1-20 name 400000 positions, past what one reading takes, so the result
        // is cut and every count stops at kMaxCount.
        for (int i = 0; i < 20000; ++i)
            ranges += QStringLiteral("1-20, ");
        QTest::newRow("ranges past what a reading takes")
            << ranges
            << QStringLiteral("1 x%1, 2 x%1, 3 x%1, 4 x%1, 5 x%1, 6 x%1, 7 x%1, 8 x%1, 9 x%1, 10 x%1, "
                              "11 x%1, 12 x%1, 13 x%1, 14 x%1, 15 x%1, 16 x%1, 17 x%1, 18 x%1, 19 x%1, "
                              "20 x%1")
                   .arg(kMaxCount)
            << true << true;
        QString counts;
        // 1000 items of 7 x9999 would add up to 9999000 for position 7; the count stops at
        // kMaxCount, yet the list is not cut.
        for (int i = 0; i < 1000; ++i)
            counts += QStringLiteral("7 x9999, ");
        QTest::newRow("counts that would overflow")
            << counts << QStringLiteral("7 x%1").arg(kMaxCount) << false << true;
    }
    void longListsAreBounded()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, read);
        QFETCH(bool, cut);
        QFETCH(bool, countsCut);
        const Numbering n = numbering(QStringLiteral("1-20, X1-X5"));
        const PastedList list = readPastedList(pasted, n);
        QCOMPARE(compactText(n, list.positions), read);
        QCOMPARE(list.cut, cut);
        QCOMPARE(list.countsCut, countsCut);
    }

    void answers_data()
    {
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QString>("friendMisses");
        QTest::addColumn<QString>("friendDoubles");
        QTest::addColumn<QString>("give");
        QTest::addColumn<int>("giveCopies");
        QTest::addColumn<QString>("receive");
        QTest::addColumn<int>("receiveCopies");

        // I hold 1 three times, 2 twice, 5 once, X1 twice: 3, 4, 6-10 and X2 are missing.
        const QStringList held = {"1", "1", "1", "2", "2", "5", "X1", "X1"};
        QTest::newRow("both ways") << held << "1, 2, 3, X1"
                                   << "3 x2, 4, 5, 9, X2"
                                   << "1-2, X1" << 3 << "3-4, 9, X2" << 4;
        // Holding 1 three times and 2 twice leaves spares of two and one, so the friend missing 1
        // x3 and 2 x4 gets 3 copies.
        QTest::newRow("no more than my spare copies") << held << "1 x3, 2 (4)"
                                                      << ""
                                                      << "1 x2, 2" << 3 << "" << 0;
        QTest::newRow("one copy of what I miss however many the friend has") << held << ""
                                                                             << "6 x3, 7x2"
                                                                             << "" << 0 << "6-7" << 2;
        QTest::newRow("nothing in common") << held << "5, 6"
                                           << "1, 2"
                                           << "" << 0 << "" << 0;
        QTest::newRow("tracker lists") << held << "Mancano:\n1\n2\n"
                                       << "Doppie: 6(2) 7 8 (3)"
                                       << "1-2" << 2 << "6-8" << 3;
    }

    void answers()
    {
        QFETCH(QStringList, held);
        QFETCH(QString, friendMisses);
        QFETCH(QString, friendDoubles);
        QFETCH(QString, give);
        QFETCH(int, giveCopies);
        QFETCH(QString, receive);
        QFETCH(int, receiveCopies);
        // The folder is created before mine writes its archive through program_folder::file.
        TestProgramFolder folder;
        const Numbering n = numbering(QStringLiteral("1-10, X1-X2"));
        const SwapAnswer a =
            matchSwaps(n, mine(n, held), readPastedList(friendMisses, n), readPastedList(friendDoubles, n));
        QCOMPARE(a.giveText, give);
        QCOMPARE(a.giveCopies, giveCopies);
        QCOMPARE(a.receiveText, receive);
        QCOMPARE(a.receiveCopies, receiveCopies);
    }
};
ALBUMERO_TEST(SwapsTest)

#include "SwapsTest.moc"
