/*
 * Tests the path a sticker spreadsheet takes into the album: raw bytes become a cell table via
 * import_file::fromBytes, its header is matched to card fields, card_import::build turns table and
 * match into a plan, and card_import::cards produces the records. It checks three things: finding
 * the header below title lines, filling fields that no column supplies from fixed values, and
 * spotting rows the album archive already holds. Every test goes through csvTable first and builds
 * a plan before making cards or looking up held rows, so that order must be kept.
 */
#include "core/archive/CardArchive.h"
#include "core/collection/AlreadyHeld.h"
#include "core/formats/CardImport.h"
#include "core/formats/ColumnMatch.h"
#include "core/formats/ImportFile.h"
#include "core/system/ProgramFolder.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {

// Passes headerLine through the Watch, where 0 leaves the header to be found in the file. On
// refusal it logs the failure reason and returns an empty optional, so the caller's QVERIFY fails
// with the cause visible.
std::optional<cell_table::Table> csvTable(const QByteArray& bytes, int headerLine = 0)
{
    cell_table::Watch watch;
    watch.headerLine = headerLine;
    import_file::Failure failure;
    std::optional<cell_table::Table> table = import_file::fromBytes(bytes, &failure, &watch);
    if (!table)
        qWarning("refused: %s", qPrintable(failure.reason));
    return table;
}

// Semicolon-separated with a decimal comma. The second row leaves Valore empty, which the
// fixed-values test expects to come out as "0,00".
const QByteArray kStickers = "Numero;Giocatore;Squadra;Ruolo;Valore\n101;Lautaro;Inter;Attaccante;1,50\n"
                             "104;Barella;Inter;Centrocampista;\n";

} // namespace

// Needed so QTest::addColumn and QFETCH can carry FixedValues through the data table.
Q_DECLARE_METATYPE(column_match::FixedValues)

// A sticker collector's spreadsheet: a title above the header, columns that name fewer fields
// than the archive requires, the sticker's number as its code, rows the album holds already.
class StickerSpreadsheetTest : public QObject
{
    Q_OBJECT

private slots:
    void headerFoundBelowTitles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("chosen"); // the header line chosen by the collector, 0 for none
        QTest::addColumn<QStringList>("header");
        // Lines counted from 1 that were skipped before the header. A blank line is not listed, as
        // the second row shows: title at 1, blank at 2, header at 3 gives {1}.
        QTest::addColumn<QList<int>>("passedOver");
        QTest::addColumn<int>("rows");

        QTest::newRow("at the top") << kStickers << 0 << QStringList{"Numero", "Giocatore", "Squadra", "Ruolo", "Valore"}
                                    << QList<int>{} << 2;
        QTest::newRow("below a title and a blank line")
            << "La mia collezione 2026\n\n" + kStickers << 0
            << QStringList{"Numero", "Giocatore", "Squadra", "Ruolo", "Valore"} << QList<int>{1} << 2;
        QTest::newRow("below two notes")
            << "Calciatori;;\naggiornata a dicembre;;\n" + kStickers << 0
            << QStringList{"Numero", "Giocatore", "Squadra", "Ruolo", "Valore"} << QList<int>{1, 2} << 2;
        // No line names known fields, so the first line is kept as the header and both following
        // lines stay rows.
        QTest::newRow("no row names two fields: the first is the header")
            << QByteArray("Colore;Forma\nrosso;tondo\nblu;quadro\n") << 0 << QStringList{"Colore", "Forma"}
            << QList<int>{} << 2;
        QTest::newRow("a short file of one field") << QByteArray("Nome\nRivera\n") << 0 << QStringList{"Nome"}
                                                   << QList<int>{} << 1;
        QTest::newRow("chosen by the collector")
            << QByteArray("Titolo\nNumero;Giocatore\n1;A\n2;B\n") << 3 << QStringList{"1", "A"} << QList<int>{1, 2} << 1;
    }

    void headerFoundBelowTitles()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, chosen);
        QFETCH(QStringList, header);
        QFETCH(QList<int>, passedOver);
        QFETCH(int, rows);
        const std::optional<cell_table::Table> table = csvTable(file, chosen);
        QVERIFY(table);
        QCOMPARE(table->header, header);
        QCOMPARE(table->linesBeforeHeader, passedOver);
        QCOMPARE(table->rows.size(), rows);
        const card_import::Plan plan = card_import::build(*table, column_match::match(table->header));
        // The first warning begins with "intestazione alla riga" exactly when lines were passed
        // over. With the header at the top, there are either no warnings or the first one is about
        // something else.
        QCOMPARE(plan.warnings.isEmpty() || !plan.warnings.first().message.startsWith(u"intestazione alla riga"),
                 passedOver.isEmpty());
    }

    // The fields no column gives take the fixed values; the number is the position and, without
    // a code column, the code too; without fixed values the required columns are missing.
    void fixedValuesAndTheNumberAsCode_data()
    {
        QTest::addColumn<column_match::FixedValues>("fixed");
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("country");

        // Without fixed values, required fields stay missing, so no cards are planned and
        // columnsInError is set, as checked below.
        QTest::newRow("no fixed values") << column_match::FixedValues{} << 0 << QString() << QString();
        QTest::newRow("year and country fixed")
            << column_match::FixedValues{{card::Anno, "2026"}, {card::Paese, "Italia"}} << 2 << "101" << "Italia";
        QTest::newRow("a fixed code wins over the number")
            << column_match::FixedValues{{card::Anno, "2026"}, {card::Paese, "Italia"}, {card::Catalogo, "PAN"}} << 2
            << "PAN" << "Italia";
    }

    void fixedValuesAndTheNumberAsCode()
    {
        QFETCH(column_match::FixedValues, fixed);
        QFETCH(int, cards);
        QFETCH(QString, code);
        QFETCH(QString, country);
        // The title line above the header makes header detection part of this test too.
        const std::optional<cell_table::Table> table = csvTable("La mia collezione\n" + kStickers);
        QVERIFY(table);
        const card_import::Plan plan = card_import::build(*table, column_match::match(table->header), fixed);
        QCOMPARE(plan.cardCount, cards);
        QCOMPARE(plan.columnsInError, cards == 0);
        if (cards == 0)
            return;
        const std::vector<card::CardRecord> made = card_import::cards(*table, plan);
        // The sticker number from the Numero column fills Periodo. It also fills Catalogo unless a
        // fixed code is given.
        QCOMPARE(made[0][card::Periodo], u"101");
        QCOMPARE(made[0][card::Catalogo], code);
        QCOMPARE(made[0][card::Paese], country);
        QCOMPARE(made[0][card::Anno], u"2026");
        QCOMPARE(made[1][card::Valore], u"0,00");
        // Once a field has a fixed value, it is no longer reported as missing.
        QVERIFY(!plan.missingFields.contains(column_match::fieldName(card::Anno)));
    }

    // Rows whose position and player the album holds already are found, and can be left out.
    void rowsAlreadyInTheAlbum()
    {
        TestProgramFolder folder;
        const QString album = program_folder::file("Figurine.alb");
        {
            CardArchive archive(album);
            // Two held stickers. The file rows are checked against these pairs of position and
            // player.
            for (const auto& [position, player] : {std::pair{"101", "LAUTARO"}, std::pair{"x 1", "Scudetto"}}) {
                card::CardRecord c = fixtures::card(1);
                c[card::Periodo] = position;
                c[card::Denominazione] = player;
                archive.append(c);
            }
            archive.close();
        }
        // Row 0 matches despite its spacing and case, and row 2 is expected to match the stored "x
        // 1". Row 1 differs in position and row 3 in player, so both position and player must
        // match for a row to count as held, giving {0, 2}.
        const std::optional<cell_table::Table> table =
            csvTable("Numero;Giocatore;Squadra;Nazione;Anno\n101; Lautaro ;Inter;Argentina;2026\n"
                     "102;Lautaro;Inter;Argentina;2026\nX01;Scudetto;Inter;Italia;2026\n101;Barella;Inter;Italia;2026\n");
        QVERIFY(table);
        card_import::Plan plan = card_import::build(*table, column_match::match(table->header));
        QCOMPARE(plan.cardCount, 4);
        const std::vector<int> held = collection::alreadyHeld(*table, plan, collection::heldCards(album));
        QCOMPARE(held, (std::vector<int>{0, 2}));
        // Removes the held rows from the plan: cardCount drops from 4 to 2 and leftOut counts the
        // 2. The cards that are made are rows 1 and 3, in file order.
        card_import::leaveOut(plan, held);
        QCOMPARE(plan.cardCount, 2);
        QCOMPARE(plan.leftOut, 2);
        const std::vector<card::CardRecord> made = card_import::cards(*table, plan);
        QCOMPARE(made[0][card::Periodo], u"102");
        QCOMPARE(made[1][card::Denominazione], u"Barella");

        // A file of thousands of such rows, looked up in two halves at once: every row found,
        // in file order.
        QByteArray many = "Numero;Giocatore;Squadra;Nazione;Anno\n";
        // 6000 copies of the four rows make 24000 rows. Each block of four yields indices 4i and
        // 4i+2, e.g. block 1 gives 4 and 6.
        for (int i = 0; i < 6000; ++i)
            many += "101; Lautaro ;Inter;Argentina;2026\n102;Lautaro;Inter;Argentina;2026\n"
                    "X01;Scudetto;Inter;Italia;2026\n101;Barella;Inter;Italia;2026\n";
        const std::optional<cell_table::Table> large = csvTable(many);
        QVERIFY(large);
        const card_import::Plan largePlan = card_import::build(*large, column_match::match(large->header));
        std::vector<int> expected;
        for (int i = 0; i < 6000; ++i)
            expected.insert(expected.end(), {4 * i, 4 * i + 2});
        QCOMPARE(collection::alreadyHeld(*large, largePlan, collection::heldCards(album)), expected);
    }
};

ALBUMERO_TEST(StickerSpreadsheetTest)

#include "StickerSpreadsheetTest.moc"
