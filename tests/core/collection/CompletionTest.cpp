/*
 * Checks how an album's cards are matched against a numbering. scanAlbum reads the archive once
 * into holdings, positionless records and statistics. complete lays those holdings over the
 * numbering's positions, and the text functions turn the result into missing and double lists,
 * per-section progress and a percentage. Each test writes its cards into an archive inside a
 * TestProgramFolder, so the folder must exist before the helpers write. The large-album test
 * rebuilds the expected scan in one pass in file order and compares every holding with it.
 */
#include "support/SummaryFixtures.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include "core/archive/CardArchive.h"
#include "core/collection/AlbumScan.h"
#include "core/collection/Completion.h"
#include "core/system/ProgramFolder.h"

#include <QTest>

using namespace collection;

namespace {

// An album whose cards hold the given positions (Periodo), one card each, in that order.
QString albumHolding(const QStringList& positions)
{
    QList<card::CardRecord> cards;
    for (int i = 0; i < positions.size(); ++i) {
        // Record numbers in the scan follow the written order from 1, as withoutPosition {4, 8}
        // below relies on.
        card::CardRecord c = fixtures::card(i + 1);
        c[card::Periodo] = positions[i];
        cards.append(c);
    }
    return summary_fixtures::writeArchive(program_folder::file(QStringLiteral("Album.alb")), cards);
}

// Parses a numbering line and stops the run with the parser's fault message when the line is
// rejected, so every row's line must be valid.
Numbering numbering(const QString& line)
{
    NumberingFault fault;
    const std::optional<Numbering> n = Numbering::parse(line, &fault);
    if (!n)
        qFatal("%s", qPrintable(fault.message));
    return *n;
}

// "X:2/3" per section: title, held, total.
QStringList progressOf(const Numbering& n, const Completion& c)
{
    // Relies on the completion's sections lining up, index for index, with the numbering's
    // sections.
    QStringList out;
    for (int i = 0; i < n.sections().size(); ++i)
        out.append(
            QStringLiteral("%1:%2/%3").arg(n.sections()[i].title).arg(c.sections[i].held).arg(c.sections[i].total));
    return out;
}

card::CardRecord valued(const QString& name, const QString& team, const QString& year, const QString& value,
                        const QString& flag, const QString& position)
{
    // Every card gets the same country, so the country tally has one entry holding the whole
    // value.
    card::CardRecord c = summary_fixtures::makeCard(name, team, QStringLiteral("Italia"), year, name, value);
    c[card::InVendita] = flag;
    c[card::Periodo] = position;
    return c;
}

} // namespace

class CompletionTest : public QObject
{
    Q_OBJECT

private slots:
    void lists_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("held"); // one card per entry, its position as stored
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("doubles");
        QTest::addColumn<QStringList>("progress");
        QTest::addColumn<QString>("percent");

        // Seven of 18 positions are held, and 7 / 18 is 38.89 %, shown with a comma as 38,9 %.
        QTest::newRow("ranges joined") << "1-12, X1-X6" << QStringList{"4", "5", "6", "8", "9", "X1", "X6"}
                                       << "1-3, 7, 10-12, X2-X5"
                                       << "" << QStringList{"Numeri:5/12", "X:2/6"} << "38,9 %";
        // The text 1-11 is one position, not a range, so it fills none of 1 to 11. Spares are the
        // copies beyond the first, which gives 12 x2, and 5 of 15 is 33,3 %.
        QTest::newRow("spare copies counted")
            << "1-12, X1-X3" << QStringList{"5", "5", "12", "12", "12", "X3", "X3", "1-11", "X1", "X2"} << "1-4, 6-11"
            << "5, 12 x2, X3" << QStringList{"Numeri:2/12", "X:3/3"} << "33,3 %";
        // Leading zeros, spaces, case and a space after the letter all fold to the same key. X1 is
        // therefore held three times (two spares), and 4 of 5 gives 80,0 %.
        QTest::newRow("positions as the collector writes them")
            << "1-3, X1-X2" << QStringList{" 001", "x 1", "X01", "x1", "2 ", "03"} << "X2"
            << "X1 x2" << QStringList{"Numeri:3/3", "X:1/2"} << "80,0 %";
        // Positions with one spare each join into a range, while 8, with three copies, stands
        // apart with its count.
        QTest::newRow("consecutive doubles joined")
            << "1-8" << QStringList{"5", "5", "6", "6", "7", "7", "8", "8", "8"} << "1-4"
            << "5-7, 8 x2" << QStringList{"Numeri:4/8"} << "50,0 %";
        // All seven positions sit in the one Numeri section, yet the missing list gives the number
        // run first and each suffix run after it.
        QTest::newRow("suffixes run apart from the numbers")
            << "1-3, 1A-3A, 1B" << QStringList{"2"} << "1, 3, 1A-3A, 1B"
            << "" << QStringList{"Numeri:1/7"} << "14,3 %";
        // A full album shows 100 % with no decimal.
        QTest::newRow("complete") << "1-3" << QStringList{"3", "2", "1"} << ""
                                  << "" << QStringList{"Numeri:3/3"} << "100 %";
        QTest::newRow("nothing held of a large album") << "1-2000" << QStringList{} << "1-2000"
                                                       << "" << QStringList{"Numeri:0/2000"} << "0,0 %";
        QTest::newRow("empty album") << "X1-X3" << QStringList{} << "X1-X3"
                                     << "" << QStringList{"X:0/3"} << "0,0 %";
    }

    void lists()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, held);
        QFETCH(QString, missing);
        QFETCH(QString, doubles);
        QFETCH(QStringList, progress);
        QFETCH(QString, percent);
        TestProgramFolder folder;
        const AlbumScan scan = scanAlbum(albumHolding(held));
        const Numbering n = numbering(line);
        const Completion c = complete(n, scan);
        QCOMPARE(missingText(n, c), missing);
        QCOMPARE(doublesText(n, c), doubles);
        QCOMPARE(progressOf(n, c), progress);
        QCOMPARE(percentText(c.overall), percent);
        // missingCount has to agree with the list of missing positions.
        QCOMPARE(c.missingCount(), int(missingPositions(c).size()));
    }

    // Tenths rounded to the nearest, never up to a complete album.
    void percentRoundsToTheNearestTenth_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("percent");
        // 182 / 660 is 27.58 %, which rounds to 27,6 at the nearest tenth.
        QTest::newRow("182 of 660") << 182 << 660 << "27,6 %";
        // 1 / 2000 is exactly 0.05 %, and the half goes up.
        QTest::newRow("a half rounds up") << 1 << 2000 << "0,1 %";
        QTest::newRow("just under a half rounds down") << 1 << 2001 << "0,0 %";
        // 1999 / 2000 is 99.95 %, which would round to 100, so it is held at 99,9.
        QTest::newRow("nearly complete stays under 100") << 1999 << 2000 << "99,9 %";
        QTest::newRow("complete") << 660 << 660 << "100 %";
        // An empty numbering reads 0,0 %.
        QTest::newRow("no positions") << 0 << 0 << "0,0 %";
    }
    void percentRoundsToTheNearestTenth()
    {
        QFETCH(int, held);
        QFETCH(int, total);
        QFETCH(QString, percent);
        QCOMPARE(percentText({held, total}), percent);
    }

    // Each position knows its cards; cards outside the numbering and without a position are
    // told apart.
    void cardsOfPositions()
    {
        TestProgramFolder folder;
        // Records 4 and 8 hold only empty or blank text, so they have no position. 1 and 01 share
        // a key, as do x 1 and X1. Pagina 3 and the two 99s fall outside 1-7, X1-X2.
        const AlbumScan scan = scanAlbum(albumHolding({"1", "x 1", "Pagina 3", "", "01", "99", "X1", "  ", "99", "7"}));
        QCOMPARE(scan.cards, 10);
        QCOMPARE(scan.withoutPosition, QList<int>({4, 8}));
        QCOMPARE(scan.highestNumber, qint64(99));

        const Numbering n = numbering(QStringLiteral("1-7, X1-X2"));
        const Completion c = complete(n, scan);
        // The nine positions run in numbering order, 1 to 7 then X1 and X2. Positions 1 and X1
        // each have two cards and 7 has one.
        QCOMPARE(c.copies, QList<int>({2, 0, 0, 0, 0, 0, 1, 2, 0}));
        QCOMPARE(scan.holdings[c.holding[n.indexOf(QStringLiteral("1"))]].records, QList<int>({1, 5}));
        QCOMPARE(scan.holdings[c.holding[n.indexOf(QStringLiteral("X1"))]].records, QList<int>({2, 7}));
        // A holding keeps the first spelling met, which is record 2's x 1.
        QCOMPARE(scan.holdings[c.holding[n.indexOf(QStringLiteral("X1"))]].text, QStringLiteral("x 1"));
        // An unheld position maps to -1 instead of to a holding index.
        QCOMPARE(c.holding[n.indexOf(QStringLiteral("2"))], -1);
        QStringList outside;
        for (int h : c.outside)
            outside.append(scan.holdings[h].text);
        QCOMPARE(outside, QStringList({"Pagina 3", "99"}));
        // Outside counts cards, not holdings: Pagina 3 once plus 99 twice makes 3.
        QCOMPARE(c.outsideCards, 3);
        // There is one spare each for 1 and X1.
        QCOMPARE(c.spareCount(), 2);
    }

    // The card code counts instead of the album position when the collector chooses it.
    void byCardCode()
    {
        TestProgramFolder folder;
        QList<card::CardRecord> cards;
        for (const char* code : {"12", "012", "A-1", "13"}) {
            card::CardRecord c = fixtures::card(1);
            c[card::Catalogo] = QString::fromLatin1(code);
            c[card::Periodo] = QStringLiteral("1");
            cards.append(c);
        }
        const QString path = summary_fixtures::writeArchive(program_folder::file(QStringLiteral("Codici.alb")), cards);
        // Keys come from the code field instead of the position, so the position of 1 on every
        // card plays no part.
        const AlbumScan scan = scanAlbum(path, card::Catalogo);
        const Numbering n = numbering(QStringLiteral("10-14"));
        const Completion c = complete(n, scan);
        // 12 and 012 share a key and give one double, while A-1 fits no number of the numbering
        // and is the one outside card.
        QCOMPARE(missingText(n, c), QStringLiteral("10-11, 14"));
        QCOMPARE(doublesText(n, c), QStringLiteral("12"));
        QCOMPARE(c.outsideCards, 1);
        QCOMPARE(scan.highestNumber, qint64(13));
    }

    // The statistics of the one pass: counts and values by team, year and nationality, the
    // cards for sale, and the ten most valuable cards.
    void statistics()
    {
        TestProgramFolder folder;
        const QString kYes = card::forSaleYes();
        const QString kNo = card::forSaleNo();
        QList<card::CardRecord> cards = {
            valued("Rivera", "Milan", "1970", "12,50", kYes, "1"), valued("Zoff", "Juventus", "1972", "3", kNo, "2"),
            valued("Riva", "Cagliari", "1970", "1,5", "", "3"),    valued("Maldini", "MILAN", "1990", "0,25", kNo, "4"),
            valued("Cruyff", "Ajax", "1974", "", kYes, "X1"),      valued("Baresi", "Milan", "1990", "abc", kNo, "5"),
        };
        // Eight more cards of equal value: of equal values the earlier card ranks first.
        for (int i = 0; i < 8; ++i)
            cards.append(
                valued(QStringLiteral("Uguale %1").arg(i), "Inter", "2000", "2,00", kNo, QString::number(10 + i)));
        const QString path = summary_fixtures::writeArchive(program_folder::file(QStringLiteral("Valori.alb")), cards);
        // Values written with a comma are read as euros and cents, and an empty or unreadable
        // value counts as without value and adds nothing.
        const facts::Stats s = scanAlbum(path).stats;
        QCOMPARE(s.cards, 14);
        // 12,50 + 3 + 1,5 + 0,25 + eight times 2,00 makes 33,25. Cruyff's empty value and Baresi's
        // abc are the two without value.
        QCOMPARE(s.totalValue, QStringLiteral("33,25"));
        QCOMPARE(s.withoutValue, 2);
        QCOMPARE(s.forSale, 3);
        // 14,00 is Rivera's 12,50 plus Riva's 1,50, and Cruyff adds nothing. Riva's empty flag is
        // therefore counted for sale beside the two marked yes.
        QCOMPARE(s.forSaleValue, QStringLiteral("14,00"));

        QStringList teams;
        for (const facts::Tally& t : s.byTeam)
            teams.append(QStringLiteral("%1 %2 %3 %4").arg(t.text).arg(t.count).arg(t.value).arg(t.cents));
        // MILAN folds into the first spelling, Milan, so 12,50 + 0,25 + nothing from Baresi makes
        // 12,75 over three cards. Teams run by count first.
        QCOMPARE(teams, QStringList({"Inter 8 16,00 1600", "Milan 3 12,75 1275", "Ajax 1 0,00 0", "Cagliari 1 1,50 150",
                                     "Juventus 1 3,00 300"}));
        QStringList years;
        for (const facts::Tally& t : s.byYear)
            years.append(QStringLiteral("%1 %2 %3").arg(t.text).arg(t.count).arg(t.value));
        QCOMPARE(years, QStringList({"2000 8 16,00", "1970 2 14,00", "1990 2 0,25", "1972 1 3,00", "1974 1 0,00"}));
        QCOMPARE(s.byCountry.size(), 1);
        QCOMPARE(s.byCountry.first().value, QStringLiteral("33,25"));

        QStringList top;
        for (const facts::Valuable& v : s.mostValuable)
            top.append(QStringLiteral("%1 %2 %3 %4 %5").arg(v.record).arg(v.position, v.name, v.team, v.value));
        // Ten entries: Rivera and Zoff, then the eight Inter cards at 2,00 in file order (records
        // 7 to 14), which leaves Riva's 1,50 out.
        QCOMPARE(top, QStringList({"1 1 Rivera Milan 12,50", "2 2 Zoff Juventus 3,00", "7 10 Uguale 0 Inter 2,00",
                                   "8 11 Uguale 1 Inter 2,00", "9 12 Uguale 2 Inter 2,00", "10 13 Uguale 3 Inter 2,00",
                                   "11 14 Uguale 4 Inter 2,00", "12 15 Uguale 5 Inter 2,00",
                                   "13 16 Uguale 6 Inter 2,00", "14 17 Uguale 7 Inter 2,00"}));
    }

    // A large album is read in two halves at once; what each half gathered is joined as one
    // reading in file order would have it: the first spelling of a position or team, cards in
    // order, keys and teams first seen in the second half after the others, and of equal
    // values the earlier card first.
    void largeAlbumReadInTwoHalves()
    {
        TestProgramFolder folder;
        constexpr int kCards = 8193;
        QList<card::CardRecord> cards;
        for (int i = 1; i <= kCards; ++i) {
            card::CardRecord c = fixtures::card(i);
            // 7 and 900 share no factor, so 7i mod 900 takes every residue and the highest number
            // is 899.
            const int number = (i * 7) % 900;
            // Every 53rd card has no position, cards after 6000 carry an x prefix, and before that
            // every third card is written with leading zeros.
            c[card::Periodo] = i % 53 == 0 ? QString()
                               : i > 6000  ? QStringLiteral("x %1").arg(number)
                               : i % 3     ? QString::number(number)
                                           : QStringLiteral("00%1").arg(number);
            // Cards up to 7000 alternate between Milan and MILAN, which fold into one team of
            // 7000, and the 1193 after them are Inter.
            c[card::Tipologia] = i > 7000 ? QStringLiteral("Inter") : i % 2 ? QStringLiteral("Milan") : "MILAN";
            // Every eleventh card has no value, and the others are worth i mod 97 euros and 50
            // cents.
            c[card::Valore] = i % 11 == 0 ? QString() : QStringLiteral("%1,50").arg(i % 97);
            cards.append(c);
        }
        const QString path = summary_fixtures::writeArchive(program_folder::file(QStringLiteral("Grande.alb")), cards);
        const AlbumScan scan = scanAlbum(path);

        // What one reading in file order gives.
        QStringList keys;
        QHash<QString, QString> firstText;
        QHash<QString, QList<int>> records;
        QList<int> without;
        QList<std::pair<qint64, int>> values; // (cents, card)
        qint64 total = 0;
        // Rebuilds the expected scan in one pass in file order: the first spelling and the record
        // list per key, keys in first-seen order, and the value list for the top ten.
        for (int i = 1; i <= kCards; ++i) {
            const QString key = positionKey(cards[i - 1][card::Periodo]);
            if (key.isEmpty()) {
                without.append(i);
            } else {
                if (!records.contains(key)) {
                    keys.append(key);
                    firstText.insert(key, cards[i - 1][card::Periodo]);
                }
                records[key].append(i);
            }
            if (i % 11 != 0) {
                values.append({(i % 97) * 100 + 50, i});
                total += values.last().first;
            }
        }
        QCOMPARE(scan.cards, kCards);
        QCOMPARE(scan.withoutPosition, without);
        QCOMPARE(scan.highestNumber, qint64(899));
        QStringList scannedKeys;
        for (const Holding& h : scan.holdings) {
            scannedKeys.append(h.key);
            QCOMPARE(h.text, firstText.value(h.key));
            QCOMPARE(h.records, records.value(h.key));
            // holdingOf must point each key back to its holding's index in the list.
            QCOMPARE(scan.holdingOf.value(h.key), int(scannedKeys.size()) - 1);
        }
        QCOMPARE(scannedKeys, keys);

        const facts::Stats& s = scan.stats;
        // Cents are padded to two digits, as the stats print them.
        QCOMPARE(s.totalValue, QStringLiteral("%1,%2").arg(total / 100).arg(total % 100, 2, 10, QLatin1Char('0')));
        QStringList teams;
        for (const facts::Tally& t : s.byTeam)
            teams.append(QStringLiteral("%1 %2").arg(t.text).arg(t.count));
        QCOMPARE(teams, QStringList({"Milan 7000", "Inter 1193"}));
        // A stable sort keeps the earlier card first among equal values, which is the tie rule the
        // scan must match.
        std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QList<int> top;
        for (const facts::Valuable& v : s.mostValuable)
            top.append(v.record);
        QList<int> expectedTop;
        for (int k = 0; k < facts::kMostValuable; ++k)
            expectedTop.append(values[k].second);
        QCOMPARE(top, expectedTop);
    }

    // A read that fails is never taken for an empty album.
    void unreadableAlbum()
    {
        TestProgramFolder folder;
        // A missing archive throws ArchiveError instead of giving a scan with no cards.
        QVERIFY_THROWS_EXCEPTION(ArchiveError, scanAlbum(program_folder::file(QStringLiteral("Manca.alb"))));
    }
};
ALBUMERO_TEST(CompletionTest)

#include "CompletionTest.moc"
