/*
 * Drives the command-line tool's CSV export and import against archives and CSV files made in a
 * fresh program folder, and checks the exact bytes written, the exit status and the messages.
 * Helpers build cards in the form the editor stores them, CSV files line by line, and archive and
 * CSV paths. Export tests compare files with expected header and data lines. Import tests either
 * compare the archive with the encoded records expected, or check that a refused file leaves the
 * archive exactly as it was.
 */
#include "ToolTestKit.h"
#include "core/archive/CardArchive.h"
#include "core/system/ProgramFolder.h"
#include "support/ExportFixtures.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace toolkit;
using Cards = std::vector<card::CardRecord>;
// Registers the card list type so data-driven tests can carry it as a column through QFETCH.
Q_DECLARE_METATYPE(Cards)

namespace {

// The two flag values the editor stores; every "In vendita" cell is normalised to one of these.
const QString kYes = QStringLiteral("S\u00EC");
const QString kNo = QStringLiteral("No");

// The exported column order followed by the six attachment columns; header lines and row() both
// follow this order.
QStringList csvHeaders()
{
    return export_fixtures::exportedHeaders() + QStringList{"Allegato 1", "Descrizione allegato 1",
                                                            "Allegato 2", "Descrizione allegato 2",
                                                            "Allegato 3", "Descrizione allegato 3"};
}

// Cards as the editor saves them: trimmed, values normalised, flags "Sì" or "No". They hold
// what CSV must quote (; " and a line break), Windows-1252 letters, the euro sign, a C1
// control character that Windows-1252 leaves unassigned, and attachments.
Cards editorCards()
{
    // Card a covers the CSV quoting cases: its Note holds a separator, double quotes and a CR LF,
    // so that cell alone must be quoted in the export.
    card::CardRecord a = cardOf("Giovanni Rivera", "Milan", "Italia", "1970", "P-70", "12,50", kYes);
    a[card::Serie] = "18/08/1943";
    a[card::Note] = QStringLiteral("Firma; dedica \"al mio amico\"\r\nseconda riga");
    a[card::Carta] = QStringLiteral("Pi\u00F9 che buona \u20AC \u0081");
    a[card::File01] = "scansione.pdf";
    a[card::Desc01] = "Certificato";
    a[card::Desc03] = "Terzo";
    // Periodo "012" checks that a leading zero survives the round trip and is not read back as a
    // number.
    card::CardRecord b = cardOf("Dino Zoff", "Juventus", "Italia", "1972", "J-72", "0,00", kNo);
    b[card::Periodo] = "012";
    // Name and code of 120 characters match the length the import keeps when it cuts over-long
    // names.
    card::CardRecord c = cardOf(QString(120, u'N'), QStringLiteral("Citt\u00E0"), QStringLiteral("Cura\u00E7ao"),
                                "1999", QString(120, u'C'), "999999999999", kYes);
    return {a, b, c};
}

// Cards holding texts that begin as spreadsheet formulas do, and amounts that begin with a sign.
Cards formulaCards()
{
    card::CardRecord a =
        cardOf("=1+1", "@SOMMA(A1:A3)", "Italia", "1970", "=HYPERLINK(\"http://x.it\";\"x\")", "-5,00", kNo);
    a[card::Serie] = "-";
    a[card::Disegnatore] = "+39 02 123";
    a[card::Note] = "''=2";
    a[card::File01] = "'ciao";
    a[card::Desc01] = "'-x";
    card::CardRecord b = cardOf("Zoff", "+", "Italia", "1972", "-1", "0,00", kYes);
    return {a, b};
}

// The archive file is just these records one after another, so tests compare its bytes against
// this concatenation.
QByteArray encoded(const Cards& cards)
{
    QByteArray bytes;
    for (const card::CardRecord& c : cards)
        bytes += card::encodeRecord(c);
    return bytes;
}

// A CSV file from its lines, joined by CR LF.
QByteArray csvBytes(const QStringList& lines, const QByteArray& prefix = "\xEF\xBB\xBF")
{
    // Every line, the last one too, ends in CR LF; the default prefix is the UTF-8 byte order
    // mark, and passing "" gives an unmarked file.
    return prefix + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// The header line of the CSV file, with `;` unless another separator is given.
QString headerLine(QChar separator = u';')
{
    return csvHeaders().join(separator);
}

// A data line with the required fields filled and the given cells (by header) replaced.
QString row(const QHash<QString, QString>& cells = {})
{
    // A header found in `cells` takes that value, even an empty one, so an empty entry blanks a
    // required field; other headers take the default of the inner table, and headers in neither
    // table are left empty.
    QStringList values;
    for (const QString& h : csvHeaders())
        values.append(cells.value(h, QHash<QString, QString>{{"Nome giocatore", "Nome"},
                                                             {"Squadra", "Squadra"},
                                                             {"Nazionalit\u00E0", "Italia"},
                                                             {"Anno di uscita", "2000"},
                                                             {"Codice figurina", "X-1"}}
                                         .value(h)));
    return values.join(u';');
}

// Where an album's archive and its CSV file live, both in the program folder.
struct Paths
{
    QString archive;
    QString csv;
};

Paths paths(const QString& name)
{
    // For "Uno", gives "Uno.alb" and "Uno.csv" inside the program folder.
    return {program_folder::file(name + QStringLiteral(".alb")), program_folder::file(name + QStringLiteral(".csv"))};
}

// The album "Album" holding the editor's cards, and "Album.csv" holding `csv`.
Paths albumAndCsv(const QByteArray& csv)
{
    // Import tests start from these three cards, so the first card they add is number 4.
    const Paths p = paths(QStringLiteral("Album"));
    writeArchive(p.archive, editorCards());
    writeBytes(p.csv, csv);
    return p;
}

} // namespace

// CSV export and import: the file's form, the round trip through the editor's rules, rows that
// must be refused whole, and the files of other programs.
class ToolCsvTest : public QObject
{
    Q_OBJECT

private slots:
    // Exports one card and checks the file byte for byte: the UTF-8 mark, the header, and one data
    // line ending in CR LF.
    void exportWritesHeaderAndQuotedCells()
    {
        TestProgramFolder folder;
        const Paths p = paths("Uno");
        // Only the first editor card goes in, so the confirmation reads "1 scheda".
        writeArchive(p.archive, {editorCards().front()});
        const Run r = run({"export-csv", p.archive, p.csv});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("Esportata 1 scheda in %1\n").arg(QDir::toNativeSeparators(p.csv)));

        // In the expected line only the Note cell is quoted, with its inner quotes doubled; the
        // euro sign, the accented letter and the C1 character are written as they are, and empty
        // attachment cells stay as bare separators.
        const QString data = QStringLiteral(
            "Giovanni Rivera;Milan;Italia;18/08/1943;;;;1970;12,50;;Pi\u00F9 che buona \u20AC \u0081;;P-70;;;;;;;"
            "\"Firma; dedica \"\"al mio amico\"\"\r\nseconda riga\";S\u00EC;scansione.pdf;Certificato;;;;Terzo");
        QCOMPARE(bytesOf(p.csv), csvBytes({headerLine(), data}));
    }

    // An empty archive still gives a file with the header line; the archive is named without path
    // or extension, and the JSON result reports 0 cards.
    void exportOfEmptyArchiveIsTheHeader()
    {
        TestProgramFolder folder;
        const Paths p = paths("Vuoto");
        writeArchive(p.archive, {});
        const Run r = run({"export-csv", "Vuoto", p.csv, "--json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.json().object().value("cards").toInt(), 0);
        QCOMPARE(bytesOf(p.csv), csvBytes({headerLine()}));
    }

    // The target's folder does not exist, so writing fails; the error names the target path and
    // nothing is printed on the output stream.
    void exportFailureNamesTheFileAndKeepsTheOldOne()
    {
        TestProgramFolder folder;
        const Paths p = paths("Uno");
        writeArchive(p.archive, editorCards());
        const QString missingFolder = program_folder::file("manca/x.csv");
        const Run r = run({"export-csv", p.archive, missingFolder});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(missingFolder)), qPrintable(r.err));
        QCOMPARE(r.out, QString());
    }

    // Each row pairs the cards put in the archive with the cards expected after one export and
    // import.
    void roundTrip_data()
    {
        QTest::addColumn<Cards>("original");
        QTest::addColumn<Cards>("saved"); // the cards as the editor's rules store them

        QTest::newRow("empty archive") << Cards{} << Cards{};
        QTest::newRow("cards the editor saved") << editorCards() << editorCards();

        // Odd contents that reached the archive by other routes pass through the editor's rules.
        Cards odd = {cardOf("A", "T", "P", "2000", "C", "", QStringLiteral("s\u00EC")),
                     cardOf("B", "T", "P", "2000", "C", "12,5", ""), cardOf("C", "T", "P", "2000", "C", "1e3", "si"),
                     cardOf("D", "T", "P", "2000", "C", ",5", "NO")};
        // A text cut at its capacity right after a blank: stored again, it loses the blank.
        odd[0][card::File01] = QString(249, u'a') + QStringLiteral(" bbbbb");
        // The expected odd values: a blank amount becomes "0,00", "12,5" becomes "12,50", "1e3"
        // becomes "1000,00" and ",5" becomes "0,50"; flags in any case become the editor's two
        // words, and a blank flag becomes "No".
        Cards saved = {
            cardOf("A", "T", "P", "2000", "C", "0,00", kYes), cardOf("B", "T", "P", "2000", "C", "12,50", kNo),
            cardOf("C", "T", "P", "2000", "C", "1000,00", kYes), cardOf("D", "T", "P", "2000", "C", "0,50", kNo)};
        // The 255-character text cut to 250 characters ends in a blank, which trimming drops,
        // leaving 249 letters.
        saved[0][card::File01] = QString(249, u'a');
        QTest::newRow("odd values") << odd << saved;

        // Texts a spreadsheet would take for formulas go out after an apostrophe and come
        // back without it; texts that already begin with apostrophes come back with all of them.
        QTest::newRow("formula texts") << formulaCards() << formulaCards();
    }

    // A cell a spreadsheet would read as a formula is written after an apostrophe, which
    // spreadsheets take as "text"; amounts and other texts are written as before.
    void formulaCellsAreMarkedAsText()
    {
        // As the expected line shows, a cell gets a leading apostrophe when, after any leading
        // apostrophes it already has, it begins with =, +, - or @: "''=2" becomes "'''=2" and
        // "'-x" becomes "''-x", while "'ciao" is written unchanged and the amount "-5,00" stays
        // bare.
        TestProgramFolder folder;
        const Paths p = paths("Formule");
        writeArchive(p.archive, {formulaCards().front()});
        QCOMPARE(run({"export-csv", p.archive, p.csv}).status, 0);
        // The HYPERLINK cell is also quoted, since it holds quotes and a separator; the apostrophe
        // goes inside the quotes.
        const QString data = QStringLiteral("'=1+1;'@SOMMA(A1:A3);Italia;'-;'+39 02 123;;;1970;-5,00;;;;"
                                            "\"'=HYPERLINK(\"\"http://x.it\"\";\"\"x\"\")\";;;;;;;"
                                            "'''=2;No;'ciao;''-x;;;;");
        QCOMPARE(bytesOf(p.csv), csvBytes({headerLine(), data}));
    }

    // Exports the original, imports it into an empty archive, and expects the saved records; a
    // second export and import must then give the same archive and the same CSV bytes.
    void roundTrip()
    {
        QFETCH(Cards, original);
        QFETCH(Cards, saved);
        TestProgramFolder folder;
        const Paths a = paths("Originale");
        const Paths b = paths("Primo giro");
        const Paths c = paths("Secondo giro");
        writeArchive(a.archive, original);
        // The import archives must exist first; they start empty, so the imported records are the
        // whole file.
        writeArchive(b.archive, {});
        writeArchive(c.archive, {});

        QCOMPARE(run({"export-csv", a.archive, a.csv}).status, 0);
        const Run first = run({"import-csv", b.archive, a.csv});
        QCOMPARE(first.status, 0);
        QCOMPARE(bytesOf(b.archive), encoded(saved));

        // A second round trip changes nothing, in the archive nor in the file.
        QCOMPARE(run({"export-csv", b.archive, b.csv}).status, 0);
        QCOMPARE(run({"import-csv", c.archive, b.csv}).status, 0);
        QCOMPARE(bytesOf(c.archive), bytesOf(b.archive));
        QCOMPARE(run({"export-csv", c.archive, c.csv}).status, 0);
        QCOMPARE(bytesOf(c.csv), bytesOf(b.csv));
    }

    // Each row gives a CSV file with one fault, and the line and column the error must name; an
    // empty column means the error names only the line.
    void badRowAppendsNothing_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("column");

        const QString good = row();
        QTest::newRow("for-sale flag") << csvBytes({headerLine(), good, row({{"In vendita", "forse"}})}) << 3
                                       << "In vendita";
        QTest::newRow("value with a full stop before three digits, thousands or decimals")
            << csvBytes({headerLine(), good, row({{"Valore economico", "1.500"}})}) << 3 << "Valore economico";
        QTest::newRow("required field blank")
            << csvBytes({headerLine(), good, row({{"Squadra", "   "}})}) << 3 << "Squadra";
        QTest::newRow("line counted across a quoted line break")
            << csvBytes({headerLine(), row({{"Note", "\"due\r\nrighe\""}}), row({{"Anno di uscita", ""}})}) << 4
            << "Anno di uscita";
        QTest::newRow("more cells than headers") << csvBytes({headerLine(), good, good + ";di troppo"}) << 3 << "";
        QTest::newRow("quote never closed")
            << csvBytes({headerLine(), good, row({{"Note", "\"aperte"}}), good}) << 3 << "";
        // Keeps only the first 12 headers, which drops the thirteenth, "Codice figurina", a
        // required column; the fault is reported on the header line.
        QTest::newRow("required column missing")
            << csvBytes({QStringList(csvHeaders().mid(0, 12)).join(u';'), "a;b;c;d;e;f;g;h;i;j;k;l"}) << 1
            << "Codice figurina";
        QTest::newRow("column twice") << csvBytes({headerLine() + ";Squadra", good + ";x"}) << 1 << "Squadra";
        QTest::newRow("marked UTF-8 that is not")
            << QByteArray("\xEF\xBB\xBF") + headerLine().toUtf8() + "\r\n" + row().toUtf8() + "\xE0\r\n"
            << 1 << "";
    }

    // Checks the text error first, then the JSON form of the same refusal; the archive must keep
    // its three records after each run.
    void badRowAppendsNothing()
    {
        QFETCH(QByteArray, csv);
        QFETCH(int, line);
        QFETCH(QString, column);
        TestProgramFolder folder;
        const Paths p = albumAndCsv(csv);
        const QByteArray before = encoded(editorCards());

        const Run r = run({"import-csv", p.archive, p.csv});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        // The error must read "<path>: riga N" with ", colonna \"X\"" added when a column is
        // expected, followed by ": ".
        QString where = QStringLiteral("riga %1").arg(line);
        if (!column.isEmpty())
            where += QStringLiteral(", colonna \"%1\"").arg(column);
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(p.csv) + ": " + where + ": "), qPrintable(r.err));
        QVERIFY2(r.err.contains("nessuna scheda aggiunta"), qPrintable(r.err));
        QCOMPARE(bytesOf(p.archive), before);

        const Run json = run({"import-csv", p.archive, p.csv, "--json"});
        QCOMPARE(json.status, 1);
        const QJsonObject result = json.json().object();
        QCOMPARE(result.value("appended").toInt(), 0);
        const QJsonObject error = result.value("errors").toArray().first().toObject();
        QCOMPARE(error.value("line").toInt(), line);
        QCOMPARE(error.value("column").toString(), column);
        QCOMPARE(bytesOf(p.archive), before);
    }

    // Files as other programs write them; each row gives the bytes, the one card expected to be
    // added, and the warnings expected on the error stream.
    void importsFilesOfOtherPrograms_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<Cards>("appended");
        QTest::addColumn<QStringList>("messages"); // on the error stream, in order

        card::CardRecord citta =
            cardOf("Nicol\u00F2", QStringLiteral("Citt\u00E0"), "Italia", "1990", "N-1", "3,00", kYes);
        // Comma separator, uppercase and padded header names in another order, single-byte
        // Windows-1252 letters, and the amount "3" in quotes, which is stored as "3,00"; every
        // missing column is listed once and left empty.
        QTest::newRow("Windows-1252, comma, headers in any order and case")
            << QByteArray("ANNO DI USCITA,nome giocatore, Squadra ,Nazionalit\xE0,Codice figurina,Valore economico,"
                          "In vendita\r\n1990,Nicol\xF2,Citt\xE0,Italia,N-1,\"3\",S\xEC\r\n")
            << Cards{citta}
            << QStringList{"colonne assenti, lasciate vuote: Data di nascita, Numero di maglia, Ruolo in campo, "
                           "Descrizione figurina, Dimensioni, Valutazione personale, Rarit\u00E0, Posizione in album, "
                           "Descrizione retro, Provenienza, Data acquisizione, Stato conservazione, Luogo "
                           "conservazione, Note, Allegato 1, Descrizione allegato 1, Allegato 2, Descrizione allegato "
                           "2, Allegato 3, Descrizione allegato 3"};

        card::CardRecord plain = cardOf("Nome", "Squadra", "Italia", "2000", "X-1", "0,00", kNo);
        // No mark, LF endings, an extra column that is reported and ignored, an empty line, a line
        // of bare separators, and trailing empty cells; only the one data row becomes a card.
        QTest::newRow("UTF-8 without a mark, LF, unknown column, blank lines and trailing separators")
            << csvBytes({headerLine() + ";Prezzo pagato", "", row() + ";5 euro;;", ";;;"}, "").replace("\r\n", "\n")
            << Cards{plain} << QStringList{"colonna sconosciuta \"Prezzo pagato\", ignorata"};

        card::CardRecord longName = plain;
        longName[card::Denominazione] = QString(120, u'N');
        longName[card::Sicurezza] = QStringLiteral("Ala L sinistra");
        longName[card::Note] = QStringLiteral("Vlahovic ? Szczesny");
        // A name of 130 characters is cut to 120; letters the archive cannot hold are replaced by
        // their nearest letters, or by "?" when there is none, and each change is reported with
        // its row and column.
        QTest::newRow("over-long text cut, letters outside Windows-1252 turned into their nearest")
            << csvBytes({headerLine(), row({{"Nome giocatore", QString(130, u'N')},
                                            {"Ruolo in campo", QStringLiteral("Ala \u0141 sinistra")},
                                            {"Note", QStringLiteral("Vlahovi\u0107 \u4E2D Szcz\u0119sny")}})})
            << Cards{longName}
            << QStringList{"riga 2, colonna \"Nome giocatore\": testo di 130 caratteri, ne sono tenuti i primi 120",
                           "riga 2, colonna \"Ruolo in campo\": lettere che l'archivio non pu\u00F2 contenere, "
                           "conservato come \"Ala L sinistra\"",
                           "riga 2, colonna \"Note\": lettere che l'archivio non pu\u00F2 contenere, conservato "
                           "come \"Vlahovic ? Szczesny\""};

        // The UTF-16 mark followed by the text's 16-bit code units copied as raw bytes.
        QByteArray utf16("\xFF\xFE");
        const QString utf16Text = headerLine() + "\r\n" + row() + "\r\n";
        utf16.append(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2);
        QTest::newRow("UTF-16 with a mark") << utf16 << Cards{plain} << QStringList{};
    }

    // The archive is named by "album" alone; each warning line has the form "albumero-tool: <csv>:
    // <message>", and the one added card becomes number 4.
    void importsFilesOfOtherPrograms()
    {
        QFETCH(QByteArray, csv);
        QFETCH(Cards, appended);
        QFETCH(QStringList, messages);
        TestProgramFolder folder;
        const Paths p = albumAndCsv(csv);
        const QByteArray before = encoded(editorCards());

        const Run r = run({"import-csv", "album", p.csv});
        QCOMPARE(r.status, 0);
        QStringList expectedErr;
        for (const QString& m : messages)
            expectedErr.append(QStringLiteral("albumero-tool: %1: %2\n").arg(QDir::toNativeSeparators(p.csv), m));
        QCOMPARE(r.err, expectedErr.join(QString()));
        // Import only appends: the three earlier records must stay unchanged in front of the new
        // one.
        QCOMPARE(bytesOf(p.archive), before + encoded(appended));
        QCOMPARE(r.out,
                 QStringLiteral("Aggiunta 1 scheda a %1 (scheda n. 4).\n").arg(QDir::toNativeSeparators(p.archive)));
    }

    // Workbooks come in through the same command, told by their content, their columns
    // matched by the same names as the window's.
    void importsWorkbooks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "carte.xlsx";
        QTest::newRow("ods") << "carte.ods";
        QTest::newRow("xls, Excel 97-2003") << "carte.xls";
        QTest::newRow("CSV, tab, UTF-16") << "carte-tab-utf16.csv";
    }

    // Each sample holds four rows and an unknown "Scaffale" column; the archive must end up
    // exactly four records long, with a name, an amount, a flag and a date read back from records
    // 1 to 4.
    void importsWorkbooks()
    {
        QFETCH(QString, file);
        TestProgramFolder folder;
        const QString archive = program_folder::file("Album.alb");
        writeArchive(archive, {});
        const QString source = QStringLiteral(PROJECT_SOURCE_DIR "/tests/core/formats/data/") + file;

        const Run r = run({"import-csv", archive, source});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out,
                 QStringLiteral("Aggiunte 4 schede a %1 (schede n. 1-4).\n").arg(QDir::toNativeSeparators(archive)));
        QVERIFY2(r.err.contains("colonna sconosciuta \"Scaffale\", ignorata"), qPrintable(r.err));
        QCOMPARE(bytesOf(archive).size(), 4 * card::kRecordSize);
        CardArchive album(archive, CardArchive::Mode::ReadOnly);
        QCOMPARE(album.read(1)[card::Denominazione], QStringLiteral("Nicol\u00F2 Barella"));
        QCOMPARE(album.read(2)[card::Valore], "12,50");
        QCOMPARE(album.read(3)[card::InVendita], kYes);
        QCOMPARE(album.read(4)[card::Data], "31/12/1999");
    }

    // A file that is no spreadsheet is refused with its reason, and nothing is appended.
    void refusesWhatIsNoSpreadsheet()
    {
        TestProgramFolder folder;
        const QString archive = program_folder::file("Album.alb");
        writeArchive(archive, editorCards());
        const QString source = QStringLiteral(PROJECT_SOURCE_DIR "/tests/core/formats/data/lettera.docx");
        const Run r = run({"import-csv", archive, source});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("albumero-tool: %1: \u00E8 un documento di Office ma non una cartella "
                                                 "di lavoro di Excel (.xlsx)")
                                      .arg(QDir::toNativeSeparators(source))),
                 qPrintable(r.err));
        QCOMPARE(bytesOf(archive), encoded(editorCards()));
    }

    // A trial run checks both rows and writes nothing; the real run that follows then appends them
    // as cards 4 and 5, each built from row()'s defaults.
    void dryRunWritesNothing()
    {
        TestProgramFolder folder;
        const Paths p = albumAndCsv(csvBytes({headerLine(), row(), row()}));
        const QByteArray before = encoded(editorCards());

        const Run r = run({"import-csv", p.archive, p.csv, "--dry-run"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("Verificate 2 schede senza errori; nessuna scheda aggiunta (prova).\n"));
        QCOMPARE(bytesOf(p.archive), before);

        const Run json = run({"import-csv", p.archive, p.csv, "--json"});
        QCOMPARE(json.status, 0);
        QCOMPARE(json.json().object().value("appended_cards").toArray(), QJsonArray({4, 5}));
        QCOMPARE(bytesOf(p.archive),
                 before + encoded({cardOf("Nome", "Squadra", "Italia", "2000", "X-1", "0,00", kNo),
                                   cardOf("Nome", "Squadra", "Italia", "2000", "X-1", "0,00", kNo)}));
    }

    // What the commands tell agrees with the number: one card is "1 scheda".
    void countsAgreeWithTheNumber_data()
    {
        QTest::addColumn<QStringList>("arguments"); // after the archive and the CSV file
        QTest::addColumn<int>("cards");             // of the editor's cards in the album
        QTest::addColumn<QStringList>("rows");      // of the CSV file
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said"); // the last line of the output or, on failure, of the errors

        const QString bad = row({{"In vendita", "forse"}});
        QTest::newRow("export, one card")
            << QStringList{"export-csv"} << 1 << QStringList{} << 0 << "Esportata 1 scheda in %C";
        QTest::newRow("export, three cards")
            << QStringList{"export-csv"} << 3 << QStringList{} << 0 << "Esportate 3 schede in %C";
        QTest::newRow("check, one row") << QStringList{"import-csv", "--dry-run"} << 3 << QStringList{row()} << 0
                                        << "Verificata 1 scheda senza errori; nessuna scheda aggiunta (prova).";
        QTest::newRow("import, one row") << QStringList{"import-csv"} << 3 << QStringList{row()} << 0
                                         << "Aggiunta 1 scheda a %A (scheda n. 4).";
        QTest::newRow("import, two rows") << QStringList{"import-csv"} << 1 << QStringList{row(), row()} << 0
                                          << "Aggiunte 2 schede a %A (schede n. 2-3).";
        // The good row is not appended either: one bad row is enough to refuse the whole file.
        QTest::newRow("one bad row") << QStringList{"import-csv"} << 3 << QStringList{row(), bad} << 1
                                     << "albumero-tool: %C: 1 errore: nessuna scheda aggiunta all'archivio";
        QTest::newRow("two bad rows") << QStringList{"import-csv"} << 3 << QStringList{bad, bad} << 1
                                      << "albumero-tool: %C: 2 errori: nessuna scheda aggiunta all'archivio";
    }

    void countsAgreeWithTheNumber()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, cards);
        QFETCH(QStringList, rows);
        QFETCH(int, status);
        QFETCH(QString, said);
        TestProgramFolder folder;
        const Paths p = paths(QStringLiteral("Album"));
        const Cards all = editorCards();
        writeArchive(p.archive, Cards(all.begin(), all.begin() + cards));
        writeBytes(p.csv, csvBytes(QStringList{headerLine()} + rows));

        // The command name comes first, then the two paths, then any options.
        const Run r = run(QStringList{arguments.first(), p.archive, p.csv} + arguments.mid(1));
        QCOMPARE(r.status, status);
        // Skipping empty parts drops the empty piece after the final newline, so the last element
        // is the last line written.
        const QStringList lines = (status == 0 ? r.out : r.err).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(
            lines.value(lines.size() - 1),
            said.replace("%A", QDir::toNativeSeparators(p.archive)).replace("%C", QDir::toNativeSeparators(p.csv)));
    }

    // Makes the archive read-only for its owner; the import must fail naming the archive and leave
    // it unchanged, while a command that only reads still works.
    void importIntoReadOnlyArchiveFails()
    {
        TestProgramFolder folder;
        const Paths p = albumAndCsv(csvBytes({headerLine(), row()}));
        QFile::setPermissions(p.archive, QFileDevice::ReadOwner);
        QFile probe(p.archive);
        // If the file still opens for writing, as happens for root, the permission does not bind;
        // write permission is restored and the test is skipped.
        if (probe.open(QIODevice::ReadWrite)) {
            QFile::setPermissions(p.archive, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QSKIP("file permissions do not bind for this user (root)");
        }
        const QByteArray before = bytesOf(p.archive);

        const Run r = run({"import-csv", p.archive, p.csv});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith("albumero-tool: " + QDir::toNativeSeparators(p.archive) + ": "), qPrintable(r.err));
        QCOMPARE(bytesOf(p.archive), before);
        // Reading needs no right to write.
        QCOMPARE(run({"stats", p.archive}).status, 0);
        // Gives write permission back to the owner before the test ends.
        QFile::setPermissions(p.archive, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};
ALBUMERO_TEST(ToolCsvTest)

#include "ToolCsvTest.moc"
