/*
 * Checks the summary line of a card: its fixed-width rendering, the order used to sort lines, the
 * stable sort, the step-by-step find in a list and the search of an archive for the cards behind a
 * selected line. Each data-driven check pairs a `_data` table with the slot that reads it through
 * QFETCH. The find-in-list check threads the selected row and the last text through successive
 * calls, as repeated presses of "Trova" would. The archive checks write a temporary archive with
 * the fixtures and gather hits through a callback that receives each card and its position.
 */
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include "core/archive/CardArchive.h"
#include "core/lists/SummaryLine.h"
#include "core/text/Text.h"
#include "support/SummaryFixtures.h"

#include <QTest>

using summary_fixtures::makeCard;

class SummaryLineTest : public QObject
{
    Q_OBJECT

private slots:
    // Column widths, as the rows show: name 28, team 24, country 24, year 4, code 18, each padded
    // with blanks and cut to its width, while the value goes unpadded at the end. For example "T"
    // as team is followed by 23 blanks.
    void render_data()
    {
        QTest::addColumn<card::CardRecord>("record");
        QTest::addColumn<QString>("expected");

        QTest::newRow("worked example")
            << makeCard(QStringLiteral("Giocatore di prova"), QStringLiteral("Squadra Alfa"), QStringLiteral("Italia"),
                        QStringLiteral("1990"), QStringLiteral("A-17"), QStringLiteral("3,50"))
            << QStringLiteral("Giocatore di prova            Squadra: Squadra Alfa              Paese: Italia       "
                              "             Anno: 1990  Cod. A-17                Valore: \u20AC 3,50");

        const QString name28 = QStringLiteral("Abcdefghijklmnopqrstuvwxyz12");
        QTest::newRow("name of 28 then the literal at once")
            << makeCard(name28, QStringLiteral("T"), QStringLiteral("P"), QStringLiteral("2000"), QStringLiteral("C"),
                        QStringLiteral("1,00"))
            << name28 + QStringLiteral("  Squadra: T") + QString(23, u' ') + QStringLiteral("  Paese: P") +
                   QString(23, u' ') + QStringLiteral("  Anno: 2000  Cod. C") + QString(17, u' ') +
                   QStringLiteral("  Valore: \u20AC 1,00");

        // Every piece is cut at its width: 30 'T' keep 24, 25 'C' keep 18, but the value
        // "12345678,00" is kept whole.
        QTest::newRow("name of 35 cut to 28, every piece cut to its width")
            << makeCard(name28 + QStringLiteral("3456789"), QString(30, u'T'), QString(30, u'P'),
                        QStringLiteral("2000"), QString(25, u'C'), QStringLiteral("12345678,00"))
            << name28 + QStringLiteral("  Squadra: ") + QString(24, u'T') + QStringLiteral("  Paese: ") +
                   QString(24, u'P') + QStringLiteral("  Anno: 2000  Cod. ") + QString(18, u'C') +
                   QStringLiteral("  Valore: \u20AC 12345678,00");

        // An empty value leaves the line ending in the blank after the euro sign, so the line is
        // exactly the fixed part.
        QTest::newRow("empty code gives 18 blanks, empty value ends the line with the blank")
            << makeCard(QStringLiteral("N"), QStringLiteral("T"), QStringLiteral("P"), QStringLiteral("2000"),
                        QString(), QString())
            << QStringLiteral("N") + QString(27, u' ') + QStringLiteral("  Squadra: T") + QString(23, u' ') +
                   QStringLiteral("  Paese: P") + QString(23, u' ') + QStringLiteral("  Anno: 2000  Cod. ") +
                   QString(18, u' ') + QStringLiteral("  Valore: \u20AC ");

        // " 19 " is trimmed to "19" and padded to four, which with the two blanks before "Cod."
        // gives four blanks in a row.
        QTest::newRow("fields are trimmed, an empty card is all blanks and literals")
            << makeCard(QStringLiteral("  N \t"), QStringLiteral(" T "), QString(), QStringLiteral(" 19 "), QString(),
                        QStringLiteral("\t3,50  "))
            << QStringLiteral("N") + QString(27, u' ') + QStringLiteral("  Squadra: T") + QString(23, u' ') +
                   QStringLiteral("  Paese: ") + QString(24, u' ') + QStringLiteral("  Anno: 19    Cod. ") +
                   QString(18, u' ') + QStringLiteral("  Valore: \u20AC 3,50");
    }

    void render()
    {
        QFETCH(card::CardRecord, record);
        QFETCH(QString, expected);
        const QString line = summary::renderLine(record);
        QCOMPARE(line, expected);
        // Only the value adds to the length. With the worked example, 149 characters minus the 4
        // of "3,50" makes the fixed part 145.
        QCOMPARE(line.size(), summary::kFixedLength + text::trimmed(record[card::Valore]).size());
        // The stored card gives the same line as the card on the sheet.
        QCOMPARE(summary::renderLine(card::encodeRecord(record).constData()), expected);
    }

    // The offsets follow from the widths: team starts at 28+11=39 and ends at 63, country ends at
    // 72+24=96, year at 104+4=108, code at 115+18=133, and the value literal ends at 145.
    void workedExampleIs149Characters()
    {
        const QString line = summary::renderLine(
            makeCard(QStringLiteral("Giocatore di prova"), QStringLiteral("Squadra Alfa"), QStringLiteral("Italia"),
                     QStringLiteral("1990"), QStringLiteral("A-17"), QStringLiteral("3,50")));
        QCOMPARE(line.size(), 149);
        QCOMPARE(line.mid(28, 11), QStringLiteral("  Squadra: "));
        QCOMPARE(line.mid(63, 9), QStringLiteral("  Paese: "));
        QCOMPARE(line.mid(96, 8), QStringLiteral("  Anno: "));
        QCOMPARE(line.mid(108, 7), QStringLiteral("  Cod. "));
        QCOMPARE(line.mid(133, 12), QStringLiteral("  Valore: \u20AC "));
    }

    // Both directions are checked: a pair with both flags false is equal under the order, and no
    // pair may have both true.
    void order_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("firstBefore");
        QTest::addColumn<bool>("secondBefore");

        const auto line = [](const char* name) { return summary::renderLine(makeCard(QString::fromUtf8(name))); };
        // Names are padded with blanks, so "Alfa" meets a blank where "Alfabeto" has 'b'. The
        // blank (32) comes first.
        QTest::newRow("a blank sorts before letters") << line("Alfa") << line("Alfabeto") << true << false;
        QTest::newRow("Zeta before \u00C8ta") << line("Zeta") << line("\u00C8ta") << true << false;
        // The folded forms are identical, so neither line comes before the other.
        QTest::newRow("a-z fold onto A-Z") << line("rossi") << line("ROSSI") << false << false;
        QTest::newRow("folded letters compare as capitals") << line("alfa") << line("Beta") << true << false;
        QTest::newRow("accented lower case is not folded") << line("\u00C8ta") << line("\u00E8ta") << true << false;
        QTest::newRow("digits before letters") << line("9 Nove") << line("Alfa") << true << false;
        // '_' (95) stands after 'Z' (90): the letters are compared as capitals.
        QTest::newRow("underscore after letters") << line("zorro") << line("_x") << true << false;
        QTest::newRow("empty name first") << line("") << line("Alfa") << true << false;
        // Equal names are padded alike, so the team decides, and 'a' comes before folded 'b'.
        QTest::newRow("name first, then team")
            << summary::renderLine(makeCard(QStringLiteral("Rossi"), QStringLiteral("Alfa")))
            << summary::renderLine(makeCard(QStringLiteral("Rossi"), QStringLiteral("beta"))) << true << false;
    }

    void order()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, firstBefore);
        QFETCH(bool, secondBefore);
        QCOMPARE(summary::lessThan(first, second), firstBefore);
        QCOMPARE(summary::lessThan(second, first), secondBefore);
    }

    // "ALFA 1", "alfa 1" and "Alfa 1" are equal under the fold, so a stable sort keeps them as
    // given, in second, fourth and sixth place.
    void sortKeepsEqualLinesInFileOrder()
    {
        QStringList lines = {QStringLiteral("beta"),   QStringLiteral("ALFA 1"), QStringLiteral("\u00C8ta"),
                             QStringLiteral("alfa 1"), QStringLiteral("Zeta"),   QStringLiteral("Alfa 1")};
        summary::sortLines(lines);
        QCOMPARE(lines, (QStringList{QStringLiteral("ALFA 1"), QStringLiteral("alfa 1"), QStringLiteral("Alfa 1"),
                                     QStringLiteral("beta"), QStringLiteral("Zeta"), QStringLiteral("\u00C8ta")}));
    }

    // Each step: the text typed and the line selected after "Trova". The list:
    // 0 "Alfa Rossi", 1 "Beta", 2 "Gamma ROSSI", 3 "Delta", 4 "rossini", 5 "\u00E8ta"
    void findInList_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QList<int>>("rows");

        QTest::newRow("new text: first line tested first") << 3 << QStringList{QStringLiteral("ross")} << QList<int>{0};
        // Repeating the text searches after the selected line and wraps to the top after the last
        // match: 0, 2, 4, then 0 again.
        QTest::newRow("same text moves on and wraps")
            << -1 << QStringList(5, QStringLiteral("ross")) << QList<int>{0, 2, 4, 0, 2};
        QTest::newRow("upper-case text finds any case")
            << -1 << QStringList{QStringLiteral("ROSS"), QStringLiteral("rOsS")} << QList<int>{0, 2};
        QTest::newRow("a new text restarts from the first line")
            << -1
            << QStringList{QStringLiteral("ross"), QStringLiteral("ross"), QStringLiteral("delta"),
                           QStringLiteral("ross")}
            << QList<int>{0, 2, 3, 0};
        // "eta" typed while row 4 is selected: row 0 holds no "eta", so row 1 ("Beta") is found.
        QTest::newRow("new text not on the first line") << 4 << QStringList{QStringLiteral("eta")} << QList<int>{1};
        QTest::newRow("no match keeps the selection") << 3 << QStringList{QStringLiteral("xyz")} << QList<int>{3};
        // With nothing selected (-1) and no match, the first line becomes selected.
        QTest::newRow("no match and nothing selected selects the first line")
            << -1 << QStringList{QStringLiteral("xyz")} << QList<int>{0};
        // An empty text leaves the selection alone, both before and after "delta" moves it to row
        // 3.
        QTest::newRow("an empty text never moves")
            << 2 << QStringList{QString(), QString(), QStringLiteral("delta"), QString()} << QList<int>{2, 2, 3, 3};
        QTest::newRow("\u00C8 does not find \u00E8")
            << 1 << QStringList{QStringLiteral("\u00C8TA"), QStringLiteral("\u00E8TA")} << QList<int>{1, 5};
        QTest::newRow("only match is the selected line: stays")
            << -1 << QStringList{QStringLiteral("gamma"), QStringLiteral("gamma")} << QList<int>{2, 2};
        // "rossini" has no blank before "ross", so only rows 0 and 2 match.
        QTest::newRow("blanks are part of the text")
            << -1 << QStringList{QStringLiteral(" ross"), QStringLiteral(" ross")} << QList<int>{0, 2};
    }

    void findInList()
    {
        QFETCH(int, selected);
        QFETCH(QStringList, typed);
        QFETCH(QList<int>, rows);
        const QStringList lines = {QStringLiteral("Alfa Rossi"),  QStringLiteral("Beta"),
                                   QStringLiteral("Gamma ROSSI"), QStringLiteral("Delta"),
                                   QStringLiteral("rossini"),     QStringLiteral("\u00E8ta")};
        QString last;
        QList<int> seen;
        for (const QString& t : typed) {
            selected = summary::findInList(lines, selected, t, last);
            seen.append(selected);
            // Each call stores the folded text it was given in `last`, the empty text too, and the
            // next call compares against it.
            QCOMPARE(last, text::lowerAZ(t));
        }
        QCOMPARE(seen, rows);
    }

    // Positions reported to the callback start at 1: cards[2] is position 3.
    void findCardsOfLineRunsToTheEnd()
    {
        TestProgramFolder folder;
        QList<card::CardRecord> cards;
        for (int i = 1; i <= 9; ++i)
            cards.append(makeCard(QStringLiteral("Giocatore %1").arg(i)));
        // Positions 3 and 8 give the same line; they differ in fields the line does not show.
        cards[2] = makeCard(QStringLiteral("Doppione"), QStringLiteral("Alfa"));
        cards[2][card::Note] = QStringLiteral("il primo");
        // The copy differs only in the note and the for-sale flag, which the line does not show,
        // so both cards give one line.
        cards[7] = cards[2];
        cards[7][card::Note] = QStringLiteral("il secondo");
        cards[7][card::InVendita] = card::forSaleYes();
        // Names that differ only after the 28th character give one line too.
        cards[4] = makeCard(QStringLiteral("Nome lunghissimo di giocatore A"));
        cards[5] = makeCard(QStringLiteral("Nome lunghissimo di giocatore B"));
        const QString path = summary_fixtures::writeArchive(folder.file(QStringLiteral("Prova.alb")), cards);

        QList<int> positions;
        QList<card::CardRecord> found;
        const auto collect = [&](const card::CardRecord& r, int position) {
            found.append(r);
            positions.append(position);
        };
        // The selected line is trimmed before the comparison.
        summary::findCardsOfLine(path, QStringLiteral("  ") + summary::renderLine(cards[2]) + QStringLiteral(" "),
                                 collect);
        // The search goes on after the first hit and reports every matching card in file order.
        QCOMPARE(positions, (QList<int>{3, 8}));
        // The last hit is the second card, read with its own fields, not a copy of the first.
        QCOMPARE(found.last()[card::Note], QStringLiteral("il secondo"));
        QCOMPARE(found.last()[card::InVendita], card::forSaleYes());

        positions.clear();
        summary::findCardsOfLine(path, summary::renderLine(cards[5]), collect);
        QCOMPARE(positions, (QList<int>{5, 6}));

        positions.clear();
        // The search compares lines exactly, not with the fold used for sorting and finding.
        summary::findCardsOfLine(path, summary::renderLine(makeCard(QStringLiteral("giocatore 1"))), collect);
        QVERIFY2(positions.isEmpty(), "the comparison is exact: case matters");
    }

    // The archive lies in a folder that does not exist, so reading fails with ArchiveError before
    // any card reaches the callback.
    void findCardsOfLineFailsOnAnUnreadableArchive()
    {
        TestProgramFolder folder;
        bool called = false;
        QVERIFY_THROWS_EXCEPTION(
            ArchiveError, summary::findCardsOfLine(folder.file(QStringLiteral("manca/Prova.alb")), QStringLiteral("x"),
                                                   [&](const card::CardRecord&, int) { called = true; }));
        QVERIFY(!called);
    }
};

ALBUMERO_TEST(SummaryLineTest)
#include "SummaryLineTest.moc"
