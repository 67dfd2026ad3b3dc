#include "core/archive/SaveRules.h"
#include "core/export/ExportDocument.h"
#include "core/formats/CardImport.h"
#include "core/formats/ColumnMatch.h"
#include "core/formats/ImportFile.h"
#include "PlanLines.h"
#include "WorkbookFixtures.h"
#include "support/ExportFixtures.h"
#include "support/HostileFiles.h"
#include "support/FifoWatchdog.h"
#include "support/SummaryFixtures.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

using Cards = std::vector<card::CardRecord>;

QString dataFile(const QString& name)
{
    return QStringLiteral(TEST_DATA_DIR "/") + name;
}

QByteArray dataBytes(const QString& name)
{
    return fixtures::readFile(dataFile(name));
}

card::CardRecord cardOf(const QString& name, const QString& team, const QString& country, const QString& year,
                        const QString& code, const QString& value, bool forSale)
{
    card::CardRecord r = summary_fixtures::makeCard(name, team, country, year, code, value);
    r[card::InVendita] = save_rules::forSaleFlag(forSale);
    return r;
}

// The four cards of carte.fods, the table every fixture file was saved from, as the editor
// stores them.
Cards tableCards()
{
    card::CardRecord barella =
        cardOf(QStringLiteral("Nicol\u00F2 Barella"), "Inter", "Italia", "2021", "PAN-101", "12,50", true);
    barella[card::Data] = "01/03/2024";
    barella[card::Disegnatore] = "23";
    barella[card::Note] = QStringLiteral("Perch\u00E9 \u00E8 il capitano");
    card::CardRecord mourinho =
        cardOf(QStringLiteral("Jos\u00E9 Mourinho"), "Roma", "Portogallo", "2022", "PAN-102", "12,50", false);
    mourinho[card::Note] = QStringLiteral("Allenatore; \"lo Special One\"");
    card::CardRecord immobile = cardOf("Ciro Immobile", "Lazio", "Italia", "2020", "PAN-103", "3,00", true);
    immobile[card::Data] = "15/06/2022";
    immobile[card::Disegnatore] = "17";
    card::CardRecord zoff = cardOf("Dino Zoff", "Juventus", "Italia", "1982", "PAN-104", "1250,00", false);
    zoff[card::Data] = "31/12/1999";
    zoff[card::Disegnatore] = "1";
    zoff[card::Note] = QStringLiteral("Campione del mondo\n1982");
    return {barella, mourinho, immobile, zoff};
}

// Reads a file through the whole import as the window does: the table, its columns
// matched by their headers, the cards built.
card_import::Plan planOf(const QByteArray& bytes, cell_table::Table* tableOut = nullptr)
{
    import_file::Failure failure;
    const std::optional<cell_table::Table> table = import_file::fromBytes(bytes, &failure);
    if (!table) {
        qWarning("refused: %s", qPrintable(failure.reason));
        return {};
    }
    if (tableOut)
        *tableOut = *table;
    return card_import::build(*table, column_match::match(table->header));
}

// The columns of the large files below, and the text of row `i`'s cell in each: every 500th
// row without a team and every 700th with a value that is no amount (rows in error), every
// 900th with a note longer than a note holds (a warning).
const QList<card::Field> kLargeColumns{card::Denominazione, card::Tipologia, card::Paese, card::Anno,
                                       card::Catalogo,      card::Valore,     card::InVendita, card::Note};
QString largeCell(int i, card::Field f)
{
    switch (f) {
    case card::Denominazione:
        return QStringLiteral("Giocatore %1").arg(i);
    case card::Tipologia:
        return i % 500 == 0 ? QString() : QStringLiteral("Squadra %1").arg(i % 5);
    case card::Paese:
        return QStringLiteral("Italia");
    case card::Anno:
        return QString::number(2000 + i % 20);
    case card::Catalogo:
        return QStringLiteral("PAN-%1").arg(i);
    case card::Valore:
        return i % 700 == 0 ? QStringLiteral("abc") : QStringLiteral("12,50");
    case card::InVendita:
        return i % 2 ? QStringLiteral("S\u00EC") : QStringLiteral("No");
    default:
        return i % 900 == 0 ? QString(300, u'n') : QString();
    }
}
constexpr int kLargeRows = 3000;

// A workbook of kLargeRows cards below a title and a header, as spreadsheet programs write
// one: the header and the teams shared strings, the year a number, the other texts inline.
QByteArray largeXlsx()
{
    workbook_fixtures::Xlsx book;
    QHash<QString, int> shared;
    const auto cell = [&](int row, int column, const QString& text, bool share) -> QByteArray {
        const QByteArray ref = cell_table::columnLetters(column).toLatin1() + QByteArray::number(row);
        if (text.isEmpty())
            return {};
        if (share) {
            if (!shared.contains(text)) {
                shared.insert(text, int(shared.size()));
                book.strings += "<si><t>" + text.toHtmlEscaped().toUtf8() + "</t></si>";
            }
            return "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(shared.value(text)) + "</v></c>";
        }
        return workbook_fixtures::inlineCell(ref, text.toHtmlEscaped().toUtf8());
    };
    book.strings = "";
    book.sheetData = "<row r=\"1\">" + cell(1, 0, QStringLiteral("La mia collezione"), false) + "</row><row r=\"2\">";
    for (int c = 0; c < kLargeColumns.size(); ++c)
        book.sheetData += cell(2, c, column_match::fieldName(kLargeColumns[c]), true);
    book.sheetData += "</row>";
    for (int i = 1; i <= kLargeRows; ++i) {
        const int row = i + 2;
        book.sheetData += "<row r=\"" + QByteArray::number(row) + "\">";
        for (int c = 0; c < kLargeColumns.size(); ++c) {
            const card::Field f = kLargeColumns[c];
            if (f == card::Anno)
                book.sheetData += "<c r=\"" + cell_table::columnLetters(c).toLatin1() + QByteArray::number(row) + "\"><v>" +
                                  largeCell(i, f).toUtf8() + "</v></c>";
            else
                book.sheetData += cell(row, c, largeCell(i, f), f == card::Tipologia);
        }
        book.sheetData += "</row>";
    }
    return book.bytes();
}

// The same cards in an .ods spreadsheet, below a one-cell row ("Nome") that is their title.
QByteArray largeOds()
{
    const auto cell = [](const QString& text) -> QByteArray {
        return text.isEmpty() ? QByteArray("<table:table-cell/>")
                              : "<table:table-cell office:value-type=\"string\"><text:p>" +
                                    text.toHtmlEscaped().toUtf8() + "</text:p></table:table-cell>";
    };
    QByteArray rows = "<table:table-row>";
    for (card::Field f : kLargeColumns)
        rows += cell(column_match::fieldName(f));
    rows += "</table:table-row>";
    for (int i = 1; i <= kLargeRows; ++i) {
        rows += "<table:table-row>";
        for (card::Field f : kLargeColumns)
            rows += cell(largeCell(i, f));
        rows += "</table:table-row>";
    }
    return hostile_files::ods(rows);
}

QByteArray largeCsv()
{
    QStringList lines{QStringLiteral("La mia collezione")};
    QStringList header;
    for (card::Field f : kLargeColumns)
        header << column_match::fieldName(f);
    lines << header.join(u';');
    for (int i = 1; i <= kLargeRows; ++i) {
        QStringList cells;
        for (card::Field f : kLargeColumns)
            cells << largeCell(i, f);
        lines << cells.join(u';');
    }
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

// What a plan says, a line each, so that two plans are compared whole.
QStringList planLines(const card_import::Plan& plan)
{
    QStringList out{QStringLiteral("%1 schede, %2 con errori").arg(plan.cardCount).arg(plan.rowsInError)};
    for (const card_import::Outcome& o : plan.rows)
        out << QStringLiteral("%1 %2 %3").arg(o.line).arg(o.row).arg(o.card);
    for (const card_import::Finding& f : plan.errors)
        out << QStringLiteral("E ") + card_import::findingText(f);
    for (const card_import::Finding& f : plan.warnings)
        out << QStringLiteral("W ") + card_import::findingText(f);
    return out;
}

QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QTemporaryDir dir;
    const QString path = dir.filePath("foto.png");
    image.save(path);
    return fixtures::readFile(path);
}

// A part's sizes in a ZIP file rewritten to claim `size` unpacked bytes, in its local header
// and in the central directory, as a crafted file would lie about them.
// The ZIP file with a field of the part `partName` set to `value` in both its headers: the
// field at `local` in the local header and at `central` in the central directory's.
QByteArray claiming(QByteArray zip, const QByteArray& partName, quint32 value, int local, int central)
{
    const auto patch = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    qsizetype from = 0;
    while ((from = zip.indexOf(partName, from)) >= 0) {
        if (from >= 30 && zip.mid(from - 30, 4) == QByteArray("PK\x03\x04", 4))
            patch(from - 30 + local);
        else if (from >= 46 && zip.mid(from - 46, 4) == QByteArray("PK\x01\x02", 4))
            patch(from - 46 + central);
        from += partName.size();
    }
    return zip;
}

// The part claims to unpack to `size` bytes.
QByteArray claimingSize(const QByteArray& zip, const QByteArray& partName, quint32 size)
{
    return claiming(zip, partName, size, 22, 24);
}

// The part claims `crc` as the checksum of its bytes.
QByteArray claimingChecksum(const QByteArray& zip, const QByteArray& partName, quint32 crc)
{
    return claiming(zip, partName, crc, 14, 16);
}

} // namespace

Q_DECLARE_METATYPE(Cards)

// Files LibreOffice Calc and other writers saved from one table of cards, in every kind the
// import reads, and files that are no spreadsheet.
class SpreadsheetFilesTest : public QObject
{
    Q_OBJECT

private slots:
    // A damaged ZIP file is refused with the cause in Italian, never libzip's English text.
    void damagedZipSaidInItalian()
    {
        import_file::Failure failure;
        QByteArray bytes("PK\x03\x04");
        bytes += QByteArray(200, '\x7F');
        QVERIFY(!import_file::fromBytes(bytes, &failure));
        QVERIFY2(failure.reason.startsWith(QStringLiteral("il file compresso \u00E8 danneggiato (")),
                 qPrintable(failure.reason));
        QVERIFY2(!failure.reason.contains(QStringLiteral("zip archive")) &&
                     !failure.reason.contains(QStringLiteral("error")),
                 qPrintable(failure.reason));
    }

    void everyKindGivesTheEditorsCards_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QChar>("separator");

        QTest::newRow("CSV, comma, UTF-8") << dataBytes("carte-virgola-utf8.csv") << "CSV"
                                           << "UTF-8" << QChar(u',');
        QTest::newRow("CSV, comma, UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + dataBytes("carte-virgola-utf8.csv") << "CSV"
            << "UTF-8" << QChar(u',');
        QTest::newRow("CSV, semicolon, Windows-1252") << dataBytes("carte-puntoevirgola-cp1252.csv") << "CSV"
                                                      << "Windows-1252" << QChar(u';');
        QTest::newRow("CSV, tab, UTF-16") << dataBytes("carte-tab-utf16.csv") << "CSV"
                                          << "UTF-16LE" << QChar(u'\t');
        QTest::newRow("xlsx") << dataBytes("carte.xlsx") << "XLSX"
                              << "" << QChar();
        QTest::newRow("ods") << dataBytes("carte.ods") << "ODS"
                             << "" << QChar();
        QTest::newRow("xls, Excel 97-2003") << dataBytes("carte.xls") << "XLS"
                                            << "" << QChar();
        // The same table from other writers (make-other-writers.sh): each writes its own
        // styles, shared or inline strings, truth values and dates.
        QTest::newRow("xlsx, Python's openpyxl") << dataBytes("carte-openpyxl.xlsx") << "XLSX"
                                                 << "" << QChar();
        QTest::newRow("xlsx, Python's XlsxWriter") << dataBytes("carte-xlsxwriter.xlsx") << "XLSX"
                                                   << "" << QChar();
        QTest::newRow("xlsx, Gnumeric") << dataBytes("carte-gnumeric.xlsx") << "XLSX"
                                        << "" << QChar();
        QTest::newRow("ods, Gnumeric") << dataBytes("carte-gnumeric.ods") << "ODS"
                                       << "" << QChar();
        QTest::newRow("xls, Gnumeric") << dataBytes("carte-gnumeric.xls") << "XLS"
                                       << "" << QChar();
    }

    void everyKindGivesTheEditorsCards()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        QFETCH(QString, encoding);
        QFETCH(QChar, separator);
        QVERIFY(!bytes.isEmpty());

        cell_table::Table table;
        const card_import::Plan plan = planOf(bytes, &table);
        QCOMPARE(cell_table::kindName(table.kind), kind);
        QCOMPARE(table.encoding, encoding);
        QCOMPARE(table.separator, separator);
        QCOMPARE(table.headerLine, 1);
        QCOMPARE(plan.errors.size(), 0);
        QCOMPARE(plan.warnings.size(), 0);
        QCOMPARE(plan.unknownColumns, QStringList{"Scaffale"});
        const Cards cards = card_import::cards(table, plan);
        QCOMPARE(cards, tableCards());
        // The blank row between the second and the third card is left out, and counted.
        QCOMPARE(cardLines(plan), (std::vector<int>{2, 3, 5, 6}));
        for (const card::CardRecord& c : cards)
            QCOMPARE(save_rules::asStored(c), c);
    }

    // Shared and inline strings, a formula's text, an error value, the 1904 date system, the
    // cell formats of a date, a time and a percentage, truth values, the first sheet named
    // by the workbook's relationships wherever its part lies.
    void workbookOfAnotherProgram()
    {
        cell_table::Table table;
        const card_import::Plan plan = planOf(dataBytes("altri-programmi.xlsx"), &table);
        QCOMPARE(table.header, (QStringList{"Name", "Team", "Country", "Year", "Code", "Value", "For sale",
                                            "Date acquired", "Notes", "Rating"}));
        QCOMPARE(table.rows.size(), 2);
        QCOMPARE(table.rowCells(0), (QStringList{"Paolo Rossi", "Juve", "Italia", "1982", "R-20", "1234,5", "VERO",
                                                 "23/09/2021", "12:30", "25%"}));
        QCOMPARE(table.rows[1].line, 4);
        QCOMPARE(table.cell(1, 6), u"FALSO");
        QCOMPARE(table.cell(1, 7), u"01/01/1904");

        card::CardRecord rossi = cardOf("Paolo Rossi", "Juve", "Italia", "1982", "R-20", "1234,50", true);
        rossi[card::Data] = "23/09/2021";
        rossi[card::Note] = "12:30";
        rossi[card::Carta] = "25%";
        QCOMPARE(card_import::cards(table, plan), Cards{rossi});
        QCOMPARE(plan.errors.size(), 1);
        QCOMPARE(card_import::findingText(plan.errors.first()),
                 QStringLiteral("riga 4, colonna \"Value\": \"#N/A\" non \u00E8 un importo (per esempio 12,50)"));
    }

    // An Excel 97-2003 workbook's cells as the cell's format shows them (FreeXL tells dates
    // and times by it), a truth value as the number FreeXL gives.
    void excelWorkbookCells_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << "Nome"
                              << "Gianni Rivera";
        QTest::newRow("time") << "Ora"
                              << "12:30:15";
        QTest::newRow("date and time") << "Data e ora"
                                       << "01/03/2024 18:45";
        QTest::newRow("date") << "Data"
                              << "20/11/1969";
        QTest::newRow("percentage, its number") << "Percentuale"
                                                << "0,25";
        QTest::newRow("number") << "Numero"
                                << "-12,75";
        QTest::newRow("whole number") << "Intero"
                                      << "1969";
        QTest::newRow("true") << "Vero"
                              << "1";
        QTest::newRow("false") << "Falso"
                               << "0";
    }
    void excelWorkbookCells()
    {
        QFETCH(QString, header);
        QFETCH(QString, text);
        import_file::Failure failure;
        const std::optional<cell_table::Table> table = import_file::fromBytes(dataBytes("tipi.xls"), &failure);
        QVERIFY2(table, qPrintable(failure.reason));
        QCOMPARE(table->kind, cell_table::FileKind::Xls);
        QVERIFY(table->truthAsNumber);
        QCOMPARE(table->rows.size(), 1);
        QCOMPARE(table->rows[0].line, 2);
        const qsizetype column = table->header.indexOf(header);
        QVERIFY(column >= 0);
        QCOMPARE(table->cell(0, column).toString(), text);
    }

    // The program's own export, an HTML table named .xls, comes back as the album's cards:
    // accents, the characters written as references and the for-sale marks as they were,
    // the attachments (not exported) left empty.
    void ownExportComesBack()
    {
        const QByteArray exported =
            fixtures::readFile(QStringLiteral(PROJECT_SOURCE_DIR "/tests/core/export/data/Export3Cards.xls"));
        QVERIFY(!exported.isEmpty());
        cell_table::Table table;
        const card_import::Plan plan = planOf(exported, &table);
        QCOMPARE(table.kind, cell_table::FileKind::Html);
        QCOMPARE(table.header, export_fixtures::exportedHeaders());
        QCOMPARE(plan.errors.size(), 0);
        QCOMPARE(plan.unknownColumns, QStringList());
        Cards expected;
        for (card::CardRecord c : export_fixtures::threeCards()) {
            for (card::Field f : {card::File01, card::File02, card::File03, card::Desc01, card::Desc02, card::Desc03})
                c[f].clear();
            // An empty amount and an empty for-sale mark come in as the editor saves them.
            c[card::Valore] = card_import::amount(c[card::Valore]).value_or(QString());
            c[card::InVendita] = save_rules::forSaleFlag(save_rules::readForSale(c[card::InVendita]).value_or(false));
            expected.push_back(save_rules::asStored(c));
        }
        const Cards cards = card_import::cards(table, plan);
        QCOMPARE(cards.size(), expected.size());
        for (size_t i = 0; i < cards.size(); ++i) {
            for (int f = 0; f < card::kFieldCount; ++f)
                QCOMPARE(cards[i].values[f], expected[i].values[f]);
        }
    }

    // HTML tables made for Excel: the program's export of texts a spreadsheet would take for
    // formulas or markup, and another program's table in UTF-8 with header cells, a spanned
    // cell, a line break, references and end tags left out.
    void excelHtmlTables_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("row");

        struct Texts : export_document::Rows
        {
            QStringList texts{"=1+1", "<b>Milan</b>", "A & B", QStringLiteral("Citt\u00E0 \u20AC"), "-2+3"};
            int size() const override { return 1; }
            QString cell(int, int column) const override { return column < texts.size() ? texts[column] : QString(); }
        } texts;
        QStringList row = texts.texts;
        row[3] = QStringLiteral("Citt\u00E0 \u20AC");
        while (row.size() < export_document::kColumnCount)
            row.append(QString());
        QTest::newRow("the program's export")
            << export_document::document(texts) << export_fixtures::exportedHeaders() << row;
        QTest::newRow("another program's table, UTF-8")
            << QByteArray("<!DOCTYPE html>\n<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><head><meta "
                          "charset=\"utf-8\"></head><body><table border=1>\n<TR><TH>Nome<TH colspan=\"2\">Squadra"
                          "</TR>\n<tr><td>Gianni<br>Rivera</td><td>Mil&#97;n &amp; Citt\xC3\xA0</td><td>&#x20AC; "
                          "&nbsp;5</tr></table><table><tr><td>altro</td></tr></table></body></html>")
            << QStringList{"Nome", "Squadra", "Squadra"}
            << QStringList{"Gianni\nRivera", QStringLiteral("Milan & Citt\u00E0"), QStringLiteral("\u20AC \u00A05")};
    }
    void excelHtmlTables()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, header);
        QFETCH(QStringList, row);
        import_file::Failure failure;
        const std::optional<cell_table::Table> table = import_file::fromBytes(bytes, &failure);
        QVERIFY2(table, qPrintable(failure.reason));
        QCOMPARE(table->kind, cell_table::FileKind::Html);
        QCOMPARE(table->header, header);
        QCOMPARE(table->rows.size(), 1);
        QCOMPARE(table->rows[0].line, 2);
        QCOMPARE(table->rowCells(0), row);
    }

    // A table padded to the sheet's last column and row, as Calc saves a formatted sheet,
    // reads as the rows that hold text; a row that stands for three is three cards.
    void paddedTableReadsAsItsText()
    {
        cell_table::Table table;
        const card_import::Plan plan = planOf(dataBytes("padding.ods"), &table);
        QCOMPARE(table.header, (QStringList{"Nome", "Team", "Country", "Year", "Code", "Notes"}));
        QCOMPARE(table.rows.size(), 4);
        QCOMPARE(table.cell(0, 0), u"Gianni   Rivera");
        QCOMPARE(table.cell(0, 5), u"prima riga\nseconda riga"); // the note on the cell is not its text
        QCOMPARE(cardLines(plan), (std::vector<int>{2, 3, 4, 5}));
        QCOMPARE(card_import::cards(table, plan)[3][card::Denominazione], "Uguale");
        QCOMPARE(plan.errors.size(), 0);
    }

    void refusesWhatIsNoSpreadsheet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");

        const QByteArray xlsx = dataBytes("carte.xlsx");
        QByteArray flipped = xlsx;
        const qsizetype sheet = flipped.indexOf("xl/worksheets/sheet1.xml");
        QVERIFY(sheet > 0);
        for (int i = 0; i < 16; ++i)
            flipped[sheet + 60 + i] = char(~flipped[sheet + 60 + i]);

        const QByteArray xls = dataBytes("carte.xls");
        QTest::newRow("Excel 97-2003 with a password") << "carte-protetta.xls" << dataBytes("carte-protetta.xls")
                                                       << QStringLiteral("il foglio \u00E8 protetto da password");
        QTest::newRow("Excel 97-2003 cut short")
            << "carte.xls" << xls.left(xls.size() / 2)
            << QStringLiteral("il file di Excel 97-2003 (.xls) \u00E8 danneggiato");
        QTest::newRow("flat OpenDocument (XML)")
            << "carte.fods" << dataBytes("carte.fods")
            << QStringLiteral("\u00E8 un documento HTML o XML, non un foglio di calcolo: salvarlo dal programma di "
                              "fogli di calcolo come .xlsx, .ods o .csv");
        QTest::newRow("word processor, Office") << "lettera.docx" << dataBytes("lettera.docx")
                                                << QStringLiteral("\u00E8 un documento di Office ma non una cartella "
                                                                  "di lavoro di Excel (.xlsx)");
        QTest::newRow("word processor, OpenDocument")
            << "lettera.odt" << dataBytes("lettera.odt")
            << QStringLiteral("\u00E8 un documento OpenDocument ma non un foglio di calcolo (.ods)");
        QTest::newRow("other ZIP file") << "foto.zip" << dataBytes("foto.zip")
                                        << QStringLiteral("\u00E8 un archivio compresso che non contiene un foglio "
                                                          "di calcolo .xlsx o .ods");
        QTest::newRow("picture") << "foto.png" << pngBytes()
                                 << QStringLiteral("non \u00E8 un file di testo n\u00E9 un foglio di calcolo");
        QTest::newRow("empty") << "vuoto.csv" << QByteArray() << QStringLiteral("il file \u00E8 vuoto");
        QTest::newRow("workbook cut short")
            << "carte.xlsx" << xlsx.left(xlsx.size() / 2) << QStringLiteral("il file compresso \u00E8 danneggiato");
        QTest::newRow("workbook with damaged sheet")
            << "carte.xlsx" << flipped << QStringLiteral("xl/worksheets/sheet1.xml: ");
        QTest::newRow("sheet whose checksum differs")
            << "carte.xlsx" << claimingChecksum(xlsx, "xl/worksheets/sheet1.xml", 0x12345678)
            << QStringLiteral("xl/worksheets/sheet1.xml: il controllo dei dati non corrisponde");
        QTest::newRow("sheet unpacking to more than 256 MB")
            << "bomba.xlsx" << dataBytes("bomba.xlsx") << QStringLiteral("xl/worksheets/foglio.xml: troppo grande");
        QTest::newRow("sheet claiming to be small and unpacking to more")
            << "bomba.xlsx" << claimingSize(dataBytes("bomba.xlsx"), "xl/worksheets/foglio.xml", 1000)
            << QStringLiteral("xl/worksheets/foglio.xml: danneggiato (pi\u00F9 lungo di quanto dichiara)");
        QTest::newRow("CSV with a quote never closed")
            << "nuove.csv" << QByteArray("Nome;Squadra\r\nRivera;Milan\r\n\"Zoff;Juve\r\n")
            << QStringLiteral("riga 3: virgolette aperte e mai chiuse");
        QTest::newRow("CSV marked UTF-8 that is not")
            << "nuove.csv" << QByteArray("\xEF\xBB\xBFNome;Squadra\r\nCitt\xE0;x\r\n")
            << QStringLiteral("riga 1: il testo non segue la codifica UTF-8 indicata all'inizio del file");
    }

    void refusesWhatIsNoSpreadsheet()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(fixtures::writeFile(path, bytes));

        import_file::Failure failure;
        QVERIFY(!import_file::read(path, &failure));
        const QString message = import_file::refusal(path, failure);
        const QString start = QStringLiteral("Il file \"%1\" non si pu\u00F2 importare: ").arg(name);
        QVERIFY2(message.startsWith(start + reason), qPrintable(message));
        QVERIFY2(message.endsWith(u'.'), qPrintable(message));
    }

    // A FIFO in place of the file is refused without waiting for a writer.
    void fifoRefusedWithoutWaiting()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("carte.csv"));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        import_file::Failure failure;
        bool read = true;
        QVERIFY(returnsWithinASecond(path, [&] { read = bool(import_file::read(path, &failure)); }));
        QVERIFY(!read);
        QVERIFY2(failure.reason.startsWith(QStringLiteral("il file non si pu\u00F2 leggere")), qPrintable(failure.reason));
    }

    // A reading followed from another thread: the first rows are given as soon as they are
    // read, the same as the whole table has them (cells in doubled quotes included, which are
    // kept apart from the file's text until its end), the bar reaches its end, and a reading
    // stopped gives no table.
    void readingWatched()
    {
        QByteArray csv = "Nome;Squadra;Note\r\n";
        for (int i = 1; i <= 250; ++i)
            csv += QStringLiteral("Giocatore %1;Squadra;\"detto \"\"%1\"\"\"\r\n").arg(i).toUtf8();
        cell_table::Watch watch;
        watch.firstRows = 100;
        std::optional<cell_table::Table> first;
        int permilleAtFirst = -1;
        watch.onFirstRows = [&](cell_table::Table&& rows) {
            permilleAtFirst = watch.permille;
            first = std::move(rows);
        };
        import_file::Failure failure;
        const std::optional<cell_table::Table> whole = import_file::fromBytes(csv, &failure, &watch);
        QVERIFY(whole && first);
        QCOMPARE(whole->rows.size(), 250);
        QCOMPARE(whole->cell(249, 2), u"detto \"250\"");
        QCOMPARE(first->header, whole->header);
        QCOMPARE(first->rows.size(), 100);
        for (int r = 0; r < 100; ++r)
            QCOMPARE(first->rowCells(r), whole->rowCells(r));
        QCOMPARE(first->cell(99, 2), u"detto \"100\"");
        QVERIFY(permilleAtFirst > 0 && permilleAtFirst < 1000);
        QCOMPARE(watch.permille.load(), 1000);

        cell_table::Watch stopping;
        stopping.firstRows = 10;
        stopping.onFirstRows = [&](cell_table::Table&&) { stopping.stop = true; };
        QVERIFY(!import_file::fromBytes(csv, &failure, &stopping));
        QCOMPARE(failure.reason, QStringLiteral("la lettura \u00E8 stata annullata"));
    }

    // The rows of a large file checked while it is read: a workbook's batch by batch as the
    // reading goes (a CSV file's cells are final only at its end), and the plan taken from
    // those rows is the plan of the whole file checked once read, its findings in file order.
    // Planned with other columns or values than those the rows were checked with, the file is
    // checked anew.
    void rowsCheckedWhileRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whileRead");
        QTest::newRow("xlsx: shared and inline strings, numbers") << largeXlsx() << true;
        QTest::newRow("ods") << largeOds() << true;
        QTest::newRow("CSV") << largeCsv() << false;
    }

    void rowsCheckedWhileRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whileRead);
        card_import::EarlyCheck early([](const cell_table::Table& table) {
            return card_import::EarlyCheck::Setup{column_match::match(table.header), {}, {}, {}};
        });
        cell_table::Watch watch;
        int batches = 0;
        watch.onRows = [&](const cell_table::Table& table) {
            ++batches;
            early.follow(table);
        };
        import_file::Failure failure;
        const std::optional<cell_table::Table> table = import_file::fromBytes(bytes, &failure, &watch);
        QVERIFY2(table, qPrintable(failure.reason));
        QCOMPARE(table->rows.size(), kLargeRows);
        if (whileRead) {
            QVERIFY2(batches > 1, qPrintable(QString::number(batches)));
            QVERIFY(early.checkedRows() > 0 && early.checkedRows() <= kLargeRows);
        } else {
            QCOMPARE(batches, 0);
        }

        const column_match::Mapping mapping = column_match::match(table->header);
        const card_import::Plan whole = card_import::build(*table, mapping);
        QCOMPARE(whole.rowsInError, kLargeRows / 500 + kLargeRows / 700);
        QCOMPARE(whole.warnings.size(), 1 + kLargeRows / 900); // the title, and the long notes
        QCOMPARE(planLines(card_import::build(*table, mapping, {}, {}, {}, &early)), planLines(whole));

        // Without the notes, the long ones are no warning; with a fixed team instead of the
        // column, the rows without a team are no error.
        column_match::Mapping withoutNotes = mapping;
        withoutNotes[kLargeColumns.indexOf(card::Note)] = std::nullopt;
        column_match::Mapping withoutTeams = mapping;
        withoutTeams[kLargeColumns.indexOf(card::Tipologia)] = std::nullopt;
        const column_match::FixedValues team{{card::Tipologia, QStringLiteral("Milan")}};
        const QStringList notesLeftOut = planLines(card_import::build(*table, withoutNotes));
        const QStringList teamFixed = planLines(card_import::build(*table, withoutTeams, team));
        QVERIFY(notesLeftOut != planLines(whole) && teamFixed != planLines(whole));
        QCOMPARE(planLines(card_import::build(*table, withoutNotes, {}, {}, {}, &early)), notesLeftOut);
        QCOMPARE(planLines(card_import::build(*table, withoutTeams, team, {}, {}, &early)), teamFixed);
    }

    void readsRegularFilesOnly()
    {
        QTemporaryDir dir;
        import_file::Failure failure;
        QVERIFY(!import_file::read(dir.path(), &failure));
        QVERIFY2(failure.reason.startsWith(QStringLiteral("il file non si pu\u00F2 leggere")),
                 qPrintable(failure.reason));
    }
};
ALBUMERO_TEST(SpreadsheetFilesTest)

#include "SpreadsheetFilesTest.moc"
