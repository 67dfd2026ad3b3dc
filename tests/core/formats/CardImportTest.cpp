#include "core/formats/CardImport.h"
#include "core/system/ProgramFolder.h"
#include "core/archive/ArchiveFolder.h"
#include "core/formats/ColumnMatch.h"
#include "PlanLines.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTest>

namespace {

using column_match::Choice;
using column_match::Mapping;

// A table as a CSV file of these rows gives it, below a header on line 1.
cell_table::Table tableOf(const QStringList& header, const QList<QStringList>& rows, cell_table::FileKind kind = cell_table::FileKind::Xlsx)
{
    cell_table::Table t;
    cell_table::TableBuilder builder(t, true);
    // Each row is begun with its line number, and its cells are added at columns 0, 1, 2 and so on
    // in order.
    const auto add = [&](int line, const QStringList& cells) {
        builder.beginRow(line);
        for (qsizetype i = 0; i < cells.size(); ++i)
            builder.cell(int(i), cells[i]);
        builder.endRow();
    };
    add(1, header);
    int line = 2;
    for (const QStringList& cells : rows)
        add(line++, cells);
    builder.finish();
    // The kind is set after finish(), so the returned table carries the kind given (Xlsx by
    // default).
    t.kind = kind;
    return t;
}

// Eight columns that match by name to the player, team, country, year, code, amount, for-sale and
// note fields.
const QStringList kHeader = {"Player", "Team", "Country", "Year", "Code", "Price", "For sale", "Notes"};

QStringList goodRow()
{
    // Every cell is valid: "12,5" is stored as "12,50" and the empty for-sale cell as "No".
    return {"Rivera", "Milan", "Italia", "1969", "M-1", "12,5", "", "nota"};
}

QStringList withCell(QStringList row, int column, const QString& text)
{
    // Pads the row with empty cells up to `column`, so writing column 9 into an 8-cell row gives
    // 10 cells.
    while (row.size() <= column)
        row.append(QString());
    row[column] = text;
    return row;
}

} // namespace

// Choice must be a registered metatype to serve as a QTest data column.
Q_DECLARE_METATYPE(Choice)
Q_DECLARE_METATYPE(QList<card_import::Finding>)

// Headers matched to fields, and rows turned into cards by the editor's rules with every
// row that cannot be stored reported.
class CardImportTest : public QObject
{
    Q_OBJECT

private slots:
    void headersNameTheirFields_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<Choice>("field");

        QTest::newRow("export's name") << "Nome giocatore" << Choice(card::Denominazione);
        // Case and surrounding blanks are ignored when a header is matched.
        QTest::newRow("export's name in capitals, blanks around") << "  DATA DI NASCITA " << Choice(card::Serie);
        QTest::newRow("export's name without its accent") << "Nazionalita" << Choice(card::Paese);
        QTest::newRow("editor's label") << QStringLiteral("Valore economico: \u20AC") << Choice(card::Valore);
        QTest::newRow("editor's label, other words than the export")
            << "Stato di conservazione:" << Choice(card::Stato);
        QTest::newRow("stem") << "Sicurezza" << Choice(card::Sicurezza);
        QTest::newRow("stem with its accent") << QStringLiteral("Rarit\u00E0") << Choice(card::Rarita);
        QTest::newRow("Player") << "Player" << Choice(card::Denominazione);
        QTest::newRow("Team") << "team" << Choice(card::Tipologia);
        QTest::newRow("Country") << "COUNTRY" << Choice(card::Paese);
        QTest::newRow("Year") << "Year" << Choice(card::Anno);
        // A sticker collector's number is the sticker's place in the album, not the shirt's.
        QTest::newRow("Numero") << "Numero" << Choice(card::Periodo);
        QTest::newRow("N.") << "N." << Choice(card::Periodo);
        QTest::newRow("N°") << QStringLiteral("N\u00B0") << Choice(card::Periodo);
        // Symbols used for "number" also match, with blanks around them.
        QTest::newRow("#") << " # " << Choice(card::Periodo);
        QTest::newRow("Nr") << "Nr" << Choice(card::Periodo);
        QTest::newRow("Figurina") << "Figurina" << Choice(card::Periodo);
        QTest::newRow("Number") << "Number" << Choice(card::Periodo);
        QTest::newRow("Sticker") << "Sticker" << Choice(card::Periodo);
        QTest::newRow("Card number") << "Card number" << Choice(card::Periodo);
        QTest::newRow("Maglia") << "Maglia" << Choice(card::Disegnatore);
        QTest::newRow("Numero di maglia") << "Numero di maglia" << Choice(card::Disegnatore);
        QTest::newRow("Shirt number") << "Shirt number" << Choice(card::Disegnatore);
        QTest::newRow("Jersey") << "Jersey" << Choice(card::Disegnatore);
        QTest::newRow("Code") << "Code" << Choice(card::Catalogo);
        QTest::newRow("Value") << "Value" << Choice(card::Valore);
        QTest::newRow("Price") << "Price" << Choice(card::Valore);
        QTest::newRow("Notes") << "Notes" << Choice(card::Note);
        QTest::newRow("for-sale mark") << "For sale" << Choice(card::InVendita);
        // A numbered attachment header picks the attachment field of the same number.
        QTest::newRow("attachment") << "Allegato 2" << Choice(card::File02);
        QTest::newRow("attachment's description") << "descrizione allegato 3" << Choice(card::Desc03);
        // An empty Choice means the column feeds no field.
        QTest::newRow("unknown") << "Prezzo pagato" << Choice();
        QTest::newRow("blank") << "  " << Choice();
    }

    void headersNameTheirFields()
    {
        QFETCH(QString, header);
        QFETCH(Choice, field);
        QCOMPARE(column_match::fieldFor(header), field);
    }

    // The choices made for an album come back at its next import, before any name; they are
    // kept beside the album and go with it.
    void choicesAreRememberedPerAlbum()
    {
        TestProgramFolder folder;
        // Both albums exist as empty files, so each has its own side file path.
        const QString album = program_folder::file("Calciatori.alb");
        const QString other = program_folder::file("Altro.alb");
        QVERIFY(fixtures::writeFile(album, {}));
        QVERIFY(fixtures::writeFile(other, {}));

        const QStringList header = {"Player", "Colonna X", "Price", "Team"};
        // Before any choice is saved, "Colonna X" matches nothing and "Price" matches the amount
        // field by name.
        QCOMPARE(column_match::match(header),
                 (Mapping{Choice(card::Denominazione), Choice(), Choice(card::Valore), Choice(card::Tipologia)}));
        QVERIFY(column_match::saveChoices(
            album, header, {Choice(card::Denominazione), Choice(card::Note), Choice(), Choice(card::Tipologia)}));
        // A second save with one header adds its choice to the earlier ones: the match below uses
        // both.
        QVERIFY(column_match::saveChoices(album, {"Anno"}, {Choice(card::Periodo)}));
        QCOMPARE(column_match::choicesPath(album), program_folder::file("Calciatori.colonne"));

        // The headers differ in case from the saved ones. The saved choice for "Price" (no field)
        // wins over the name match, and "Squadra" matches by name.
        const QStringList again = {"PLAYER", "colonna x", "Price", "Squadra", "Anno"};
        QCOMPARE(column_match::match(again, column_match::loadChoices(album)),
                 (Mapping{Choice(card::Denominazione), Choice(card::Note), Choice(), Choice(card::Tipologia),
                          Choice(card::Periodo)}));
        // An album with no saved choices matches exactly as plain name matching does.
        QCOMPARE(column_match::match(again, column_match::loadChoices(other)), column_match::match(again));

        // A side file that is not ours is read as no choice at all.
        QVERIFY(
            fixtures::writeFile(column_match::choicesPath(other), QByteArray("\xFF\x00garbage\tNoSuchStem\n-\t", 16)));
        QCOMPARE(column_match::match(again, column_match::loadChoices(other)), column_match::match(again));

        // The fixed values live in the same file: saving either keeps the other.
        QVERIFY(column_match::saveFixedValues(album, {{card::Anno, " 2026 "}, {card::Paese, "Italia"}, {card::Note, " "}}));
        QVERIFY(column_match::saveChoices(album, {"Ruolo"}, {Choice(card::Sicurezza)}));
        QCOMPARE(column_match::loadFixedValues(album),
                 (column_match::FixedValues{{card::Anno, "2026"}, {card::Paese, "Italia"}}));
        QCOMPARE(column_match::match(again, column_match::loadChoices(album)).value(0), Choice(card::Denominazione));
        // Saving choices after the fixed values keeps the old choices and adds the new one.
        QCOMPARE(column_match::match({"Ruolo"}, column_match::loadChoices(album)), Mapping{Choice(card::Sicurezza)});
        QVERIFY(column_match::loadFixedValues(other).isEmpty());

        // Removing the album also removes its side file and leaves the other album's side file in
        // place.
        const archive_folder::Deletion deleted = archive_folder::removeAlbum(folder.path(), "Calciatori.alb");
        QVERIFY(deleted.archiveGone);
        QVERIFY(deleted.left.isEmpty());
        QVERIFY(!QFile::exists(column_match::choicesPath(album)));
        QVERIFY(QFile::exists(column_match::choicesPath(other)));
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("stored"); // empty: not an amount

        QTest::newRow("comma") << "12,5"
                               << "12,50";
        QTest::newRow("full stop before the decimals") << "12.50"
                                                       << "12,50";
        // A full stop followed by one or two digits is read as the decimal separator.
        QTest::newRow("full stop before one decimal") << "12.5"
                                                      << "12,50";
        QTest::newRow("full stop, nothing before it") << ".5"
                                                      << "0,50";
        // Amounts are rounded to two decimals: 0.125 is stored as 0,13.
        QTest::newRow("zero, full stop, three decimals") << "0.125"
                                                         << "0,13";
        // Full stops followed by a comma are thousands separators and are dropped.
        QTest::newRow("thousands with full stops") << "1.234,50"
                                                   << "1234,50";
        QTest::newRow("euro sign before") << QStringLiteral("\u20AC 3") << "3,00";
        QTest::newRow("euro sign after, no-break space") << QStringLiteral("3,5\u00A0\u20AC") << "3,50";
        // A blank cell is a zero amount, not an error.
        QTest::newRow("blank") << "  "
                               << "0,00";
        QTest::newRow("whole number") << "1250"
                                      << "1250,00";
        // A full stop followed by exactly three digits could be either separator, so the text is
        // rejected.
        QTest::newRow("full stop before three digits: thousands or decimals") << "1.500"
                                                                              << "";
        QTest::newRow("two full stops") << "1.2.3"
                                        << "";
        QTest::newRow("words") << "dodici"
                               << "";
        // Commas as thousands separators are rejected, since a comma is read as the decimal
        // separator.
        QTest::newRow("thousands with commas") << "1,234.50"
                                               << "";
    }

    void amounts()
    {
        QFETCH(QString, cell);
        QFETCH(QString, stored);
        // value_or(QString()) turns a rejected amount into the empty string expected by the
        // rejection rows.
        QCOMPARE(card_import::amount(cell).value_or(QString()), stored);
    }

    // Every row that cannot be stored is reported with its line, column and reason; the
    // others are the cards, so that they can be imported leaving the rows in error out.
    void rowsInErrorAreReportedAndLeftOut()
    {
        const cell_table::Table table =
            tableOf(kHeader, {goodRow(), withCell(goodRow(), 1, "  "), withCell(goodRow(), 5, "12.500"),
                              withCell(goodRow(), 6, "forse"), withCell(goodRow(), 9, "di troppo"),
                              withCell(withCell(goodRow(), 0, ""), 4, ""), withCell(goodRow(), 6, "VERO")});
        const card_import::Plan plan = card_import::build(table, column_match::match(table.header));
        QStringList said;
        for (const card_import::Finding& f : plan.errors)
            said.append(card_import::findingText(f));
        QCOMPARE(said, (QStringList{
                           "riga 3, colonna \"Team\": campo obbligatorio vuoto",
                           "riga 4, colonna \"Price\": \"12.500\" non \u00E8 un importo (per esempio 12,50)",
                           "riga 5, colonna \"For sale\": \"forse\" non \u00E8 ammesso: scrivere S\u00EC oppure No",
                           "riga 6: la riga ha 10 colonne, l'intestazione 8",
                           "riga 7, colonna \"Player\": campo obbligatorio vuoto",
                           "riga 7, colonna \"Code\": campo obbligatorio vuoto",
                       }));
        QCOMPARE(plan.rowsInError, 5);
        QCOMPARE(cardLines(plan), (std::vector<int>{2, 8}));
        const std::vector<card::CardRecord> cards = card_import::cards(table, plan);
        QCOMPARE(cards[0][card::Valore], "12,50");
        QCOMPARE(cards[0][card::InVendita], "No");
        // "VERO" is accepted as a yes and stored as "Sì".
        QCOMPARE(cards[1][card::InVendita], QStringLiteral("S\u00EC"));
        QCOMPARE(plan.rows.size(), size_t(7));
        QCOMPARE(plan.rows[1].card, -1);
        QCOMPARE(plan.rows[6].card, 1);
        QVERIFY(!plan.columnsInError);
    }

    // Texts too long or holding letters the archive cannot hold are stored as the editor
    // stores them, and each change is said.
    void changedTextsAreSaid()
    {
        // A 130-character player name and a note holding a letter outside the archive's set; both
        // are warnings, so the card is kept.
        const cell_table::Table table = tableOf(
            kHeader, {withCell(withCell(goodRow(), 0, QString(130, u'N')), 7, QStringLiteral("Vlahovi\u0107"))});
        const card_import::Plan plan = card_import::build(table, column_match::match(table.header));
        const std::vector<card::CardRecord> cards = card_import::cards(table, plan);
        QCOMPARE(cards.size(), size_t(1));
        QCOMPARE(cards[0][card::Denominazione], QString(120, u'N'));
        QCOMPARE(cards[0][card::Note], "Vlahovic");
        QStringList said;
        for (const card_import::Finding& f : plan.warnings)
            said.append(card_import::findingText(f));
        QCOMPARE(said, (QStringList{"riga 2, colonna \"Player\": testo di 130 caratteri, ne sono tenuti i primi 120",
                                    "riga 2, colonna \"Notes\": lettere che l'archivio non pu\u00F2 contenere, "
                                    "conservato come \"Vlahovic\""}));
    }

    // A column the collector chose by hand feeds its field; a column left out feeds nothing;
    // a field fed twice or a required field without a column stops the whole file.
    void columnsChosenByHand()
    {
        const cell_table::Table table = tableOf(kHeader, {goodRow()});
        Mapping mapping = column_match::match(table.header);
        // The note column is sent to the back field, and the amount column is left out.
        mapping[7] = card::Retro;
        mapping[5] = std::nullopt;
        card_import::Plan plan = card_import::build(table, mapping);
        const std::vector<card::CardRecord> cards = card_import::cards(table, plan);
        QCOMPARE(cards.size(), size_t(1));
        QCOMPARE(cards[0][card::Retro], "nota");
        QCOMPARE(cards[0][card::Note], "");
        // With its column left out, the amount is stored as for a blank cell, "0,00", and "Price"
        // is listed as unknown.
        QCOMPARE(cards[0][card::Valore], "0,00");
        QCOMPARE(plan.unknownColumns, QStringList{"Price"});

        mapping[7] = card::Tipologia;
        plan = card_import::build(table, mapping);
        QVERIFY(plan.columnsInError);
        QCOMPARE(plan.cardCount, 0);
        QCOMPARE(card_import::findingText(plan.errors.value(0)), "riga 1, colonna \"Notes\": colonna ripetuta");

        // Leaving out the Code column leaves the required code field without a column. The finding
        // names the field by its export header, not by any header in the file.
        mapping[7] = std::nullopt;
        mapping[4] = std::nullopt;
        plan = card_import::build(table, mapping);
        QVERIFY(plan.columnsInError);
        QCOMPARE(card_import::findingText(plan.errors.value(0)),
                 "riga 1, colonna \"Codice figurina\": colonna obbligatoria assente dall'intestazione");
    }

    // A column may feed a second field beside its own; a field then fed by two columns stops
    // the file as any repeated field does. The second choices are remembered per album.
    void oneColumnFeedsTwoFields_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<Choice>("second");
        QTest::addColumn<QString>("code");   // the card's code; empty: the columns are in error
        QTest::addColumn<QString>("note");   // the card's note
        QTest::addColumn<QString>("finding"); // the first error
        // Expected code and note for each second choice. An empty code means the columns are in
        // error, and the finding is then the first error text.
        QTest::newRow("code column also the note") << 4 << Choice(card::Note) << "M-1" << "M-1" << "";
        QTest::newRow("its own field again") << 4 << Choice(card::Catalogo) << "M-1" << "" << "";
        // The left-out amount column gives the note its raw cell text, "12,5", not the stored
        // amount form.
        QTest::newRow("a column left out gives the note") << 5 << Choice(card::Note) << "M-1" << "12,5" << "";
        QTest::newRow("a field another column feeds")
            << 0 << Choice(card::Catalogo) << "" << "" << "riga 1, colonna \"Player\": colonna ripetuta";
    }
    void oneColumnFeedsTwoFields()
    {
        QFETCH(int, column);
        QFETCH(Choice, second);
        QFETCH(QString, code);
        QFETCH(QString, note);
        QFETCH(QString, finding);
        const cell_table::Table table = tableOf(kHeader, {goodRow()});
        Mapping mapping = column_match::match(table.header);
        // Price and Notes are left out, so the note field is free for a second choice.
        mapping[5] = std::nullopt;
        mapping[7] = std::nullopt;
        // One entry per header column, all empty except the column under test.
        Mapping also(kHeader.size());
        also[column] = second;
        const card_import::Plan plan = card_import::build(table, mapping, {}, {}, also);
        // The columns are in error exactly when the row expects no code.
        QCOMPARE(plan.columnsInError, code.isEmpty());
        QCOMPARE(card_import::findingText(plan.errors.value(0)), finding.isEmpty() ? QString() : finding);
        if (code.isEmpty())
            return;
        const std::vector<card::CardRecord> cards = card_import::cards(table, plan);
        QCOMPARE(cards.size(), size_t(1));
        QCOMPARE(cards[0][card::Catalogo], code);
        QCOMPARE(cards[0][card::Note], note);
        // Only the columns that feed nothing are said to be left out.
        QCOMPARE(plan.unknownColumns, column == 5 ? QStringList{"Notes"} : (QStringList{"Price", "Notes"}));

        TestProgramFolder folder;
        const QString album = program_folder::file("Calciatori.alb");
        QVERIFY(fixtures::writeFile(album, {}));
        QVERIFY(column_match::saveChoices(album, table.header, mapping, also));
        // The headers are in another order and case than the saved ones. Choices found at new
        // positions show they are remembered by header text, not by column.
        const QStringList again = {"player", "CODE", "Price", "Notes"};
        const Mapping remembered = column_match::matchAlso(again, column_match::loadAlsoChoices(album));
        QCOMPARE(remembered.value(1), column == 4 ? second : Choice());
        QCOMPARE(remembered.value(2), column == 5 ? second : Choice());
        // The left-out Price column is remembered as feeding no first field.
        QCOMPARE(column_match::match(again, column_match::loadChoices(album)).value(2), Choice());
        // Saving the first choices alone keeps the second ones; a second choice taken back is forgotten.
        QVERIFY(column_match::saveChoices(album, {"Code"}, {Choice(card::Catalogo)}));
        QCOMPARE(column_match::matchAlso(again, column_match::loadAlsoChoices(album)), remembered);
        // Saving an empty second mapping forgets the second choices.
        QVERIFY(column_match::saveChoices(album, table.header, mapping, Mapping(kHeader.size())));
        QCOMPARE(column_match::matchAlso(again, column_match::loadAlsoChoices(album)), Mapping(again.size()));
    }
};
ALBUMERO_TEST(CardImportTest)

#include "CardImportTest.moc"
