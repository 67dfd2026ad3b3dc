#include "core/formats/ImportFile.h"
#include "core/formats/ZipContainer.h"
#include "support/TestRegistry.h"
#include "support/ZipFixtures.h"

#include <QTest>

namespace {

using zip_fixtures::Part;

const QByteArray kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QByteArray kWorksheetStart = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
const QByteArray kContentStart =
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>";
const QByteArray kSpreadsheetStart = "<office:spreadsheet><table:table table:name=\"Carte\">";
const QByteArray kContentEnd = "</table:table></office:spreadsheet></office:body></office:document-content>";

const QStringList kHeader{"Nome", "Squadra", "Note", "Anno"};
constexpr int kRows = 3000;

// The text of a cell below the header: letters that take two bytes in UTF-8 and an ampersand
// the XML writes as an entity, of lengths that vary from cell to cell; the last column is a
// year, a number.
QString cellText(int row, int column)
{
    if (column == 3)
        return QString::number(1950 + row % 70);
    const QString letters = QStringLiteral("\u00E0\u00E8\u00E9\u00EC\u00F2\u00F9&\u00E7");
    QString t = QStringLiteral("R%1C%2 ").arg(row).arg(column);
    for (int i = 0; i < 20 + (row * 7 + column * 13) % 40; ++i)
        t += letters[(row + column + i) % letters.size()];
    return t;
}

QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray columnName(int column)
{
    return QByteArray(1, char('A' + column));
}

// Pads `xml` with blanks at `at` (between two elements) until the end of its first piece, as
// the container unpacks it, falls inside a character of a cell's text.
void splitFirstPiece(QByteArray& xml, qsizetype at)
{
    QVERIFY(xml.size() > 2 * ZipContainer::kPieceSize);
    while ((uchar(xml[ZipContainer::kPieceSize]) & 0xC0) != 0x80)
        xml.insert(at, ' ');
}

QByteArray workbookParts(const QByteArray& sheet, const QByteArray& strings = {}, bool stored = false)
{
    QList<Part> parts{
        {"xl/workbook.xml", kXmlDeclaration +
                                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                "<sheets><sheet name=\"Carte\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         kXmlDeclaration +
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
             "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
             (strings.isEmpty() ? QByteArray()
                                : "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                                  "officeDocument/2006/relationships/sharedStrings\" "
                                  "Target=\"sharedStrings.xml\"/>") +
             "</Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet, stored},
    };
    if (!strings.isEmpty())
        parts.append({"xl/sharedStrings.xml", strings});
    return zip_fixtures::zipOf(parts);
}

QByteArray spreadsheetParts(const QByteArray& content)
{
    return zip_fixtures::zipOf(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true}, {"content.xml", content}});
}

// The table of kHeader and kRows rows of cellText as a workbook, its texts inline strings or
// shared strings, the part that holds them unpacking in several pieces.
QByteArray largeWorkbook(bool shared)
{
    QByteArray sheet = kXmlDeclaration + kWorksheetStart;
    const qsizetype padAt = sheet.size();
    sheet += "<sheetData>";
    QByteArray strings = kXmlDeclaration + "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    const qsizetype stringsPadAt = strings.size();
    int stringCount = 0;
    for (int r = 0; r <= kRows; ++r) {
        sheet += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < kHeader.size(); ++c) {
            const QString text = r == 0 ? kHeader[c] : cellText(r, c);
            const QByteArray ref = columnName(c) + QByteArray::number(r + 1);
            if (r > 0 && c == 3) {
                sheet += "<c r=\"" + ref + "\"><v>" + text.toUtf8() + "</v></c>";
            } else if (shared) {
                sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(stringCount++) + "</v></c>";
                strings += "<si><t>" + escaped(text) + "</t></si>";
            } else {
                sheet += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + escaped(text) + "</t></is></c>";
            }
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    strings += "</sst>";
    if (shared)
        splitFirstPiece(strings, stringsPadAt);
    else
        splitFirstPiece(sheet, padAt);
    return workbookParts(sheet, shared ? strings : QByteArray());
}

QByteArray largeSpreadsheet()
{
    QByteArray content = kXmlDeclaration + kContentStart;
    const qsizetype padAt = content.size();
    content += kSpreadsheetStart;
    for (int r = 0; r <= kRows; ++r) {
        content += "<table:table-row>";
        for (int c = 0; c < kHeader.size(); ++c) {
            const QString text = r == 0 ? kHeader[c] : cellText(r, c);
            if (r > 0 && c == 3)
                content += "<table:table-cell office:value-type=\"float\" office:value=\"" + text.toUtf8() +
                           "\"><text:p>" + text.toUtf8() + "</text:p></table:table-cell>";
            else
                content += "<table:table-cell office:value-type=\"string\"><text:p>" + escaped(text) +
                           "</text:p></table:table-cell>";
        }
        content += "</table:table-row>";
    }
    content += kContentEnd;
    splitFirstPiece(content, padAt);
    return spreadsheetParts(content);
}

// A small workbook whose one sheet is `sheet`.
QByteArray workbookWithSheet(const QByteArray& sheet, bool stored = false)
{
    return workbookParts(sheet, {}, stored);
}

const QByteArray kSmallSheetData =
    "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nome</t></is></c></row>"
    "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Rivera</t></is></c></row></sheetData>";

} // namespace

// Workbooks made here, whose parts are read with expat a piece at a time as they unpack.
class WorkbookPartsTest : public QObject
{
    Q_OBJECT

private:
    static void addLargeFiles()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("xlsx, inline strings") << largeWorkbook(false);
        QTest::newRow("xlsx, shared strings") << largeWorkbook(true);
        QTest::newRow("ods") << largeSpreadsheet();
    }

private slots:
    // Every cell comes whole, those cut by the end of a piece (inside a character, inside an
    // entity) too, and the bar stands at its end when the reading ends.
    void cellsCutBetweenPiecesComeWhole_data() { addLargeFiles(); }
    void cellsCutBetweenPiecesComeWhole()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        cell_table::Watch watch;
        import_file::Failure failure;
        const std::optional<cell_table::Table> table = import_file::fromBytes(bytes, &failure, &watch);
        QVERIFY2(table, qPrintable(failure.reason));
        QCOMPARE(table->header, kHeader);
        QCOMPARE(table->rows.size(), kRows);
        for (int r = 1; r <= kRows; ++r) {
            QCOMPARE(table->rows[r - 1].line, r + 1);
            for (int c = 0; c < kHeader.size(); ++c)
                QCOMPARE(table->cell(r - 1, c), cellText(r, c));
        }
        QCOMPARE(watch.permille.load(), 1000);
    }

    // Stopped once the first rows are read, the reading ends there and gives no table.
    void stoppedReadingGivesNoTable_data() { addLargeFiles(); }
    void stoppedReadingGivesNoTable()
    {
        QFETCH(QByteArray, bytes);
        cell_table::Watch watch;
        watch.firstRows = 10;
        int offered = 0;
        watch.onFirstRows = [&](cell_table::Table&& first) {
            offered = int(first.rows.size());
            watch.stop = true;
        };
        import_file::Failure failure;
        QVERIFY(!import_file::fromBytes(bytes, &failure, &watch));
        QCOMPARE(failure.reason, QStringLiteral("la lettura \u00E8 stata annullata"));
        QCOMPARE(offered, 10);
        QVERIFY(watch.permille.load() < 1000);
    }

    // A cell that stands for several columns is spelled out in each, text or value, up to the
    // sheet's last column.
    void repeatedCellsFillTheirColumns()
    {
        const QByteArray cell = "<table:table-cell table:number-columns-repeated=\"%1\" office:value-type=\"%2\" "
                                "office:value=\"%3\"><text:p>%4</text:p></table:table-cell>";
        const auto repeated = [&](int columns, const char* type, const char* value, const QByteArray& text) {
            return QByteArray(cell)
                .replace("%1", QByteArray::number(columns))
                .replace("%2", type)
                .replace("%3", value)
                .replace("%4", text);
        };
        const QByteArray content = kXmlDeclaration + kContentStart + kSpreadsheetStart + "<table:table-row>" +
                                   repeated(1, "string", "", "Nome") + repeated(2, "string", "", "Squadra") +
                                   repeated(2, "float", "12.5", "12,50") + "</table:table-row><table:table-row>" +
                                   repeated(3, "string", "", "Citt\xC3\xA0") + repeated(16384, "float", "7", "7") +
                                   "</table:table-row>" + kContentEnd;
        import_file::Failure failure;
        const std::optional<cell_table::Table> table = import_file::fromBytes(spreadsheetParts(content), &failure);
        QVERIFY2(table, qPrintable(failure.reason));
        QCOMPARE(table->header, (QStringList{"Nome", "Squadra", "Squadra", "12,5", "12,5"}));
        QCOMPARE(table->rowCells(0), (QStringList{QStringLiteral("Citt\u00E0"), QStringLiteral("Citt\u00E0"),
                                                  QStringLiteral("Citt\u00E0"), "7", "7"}));
        QVERIFY(table->rows[0].beyond);
    }

    // The longest text a cell holds, repeated across thousands of columns, in the header and in a row, is held
    // once: a few kilobytes of file cannot take gigabytes of memory.
    void longTextRepeatedIsHeldOnce()
    {
        const QByteArray text(cell_table::kMaxCellLength, 'x'); // the longest a cell holds
        const auto row = [&](const QByteArray& first) {
            return "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" + first +
                   "</text:p></table:table-cell><table:table-cell table:number-columns-repeated=\"16000\" "
                   "office:value-type=\"string\"><text:p>" +
                   text + "</text:p></table:table-cell></table:table-row>";
        };
        const QByteArray content =
            kXmlDeclaration + kContentStart + kSpreadsheetStart + row("Nome") + row("Rivera") + kContentEnd;
        import_file::Failure failure;
        const std::optional<cell_table::Table> table = import_file::fromBytes(spreadsheetParts(content), &failure);
        QVERIFY2(table, qPrintable(failure.reason));
        QCOMPARE(table->header.size(), 16001);
        QCOMPARE(table->header[16000], QString::fromLatin1(text));
        QCOMPARE(table->header[1].constData(), table->header[16000].constData());
        QCOMPARE(table->rows.size(), 1);
        QCOMPARE(table->cell(0, 0), u"Rivera");
        QCOMPARE(table->cell(0, 16000), QString::fromLatin1(text));
        QVERIFY(table->text.size() < 2 * text.size());
    }

    // Parts that declare entities are refused without their expansion, and so are XML faults,
    // naming the part and the line; a part is checked whole even when its sheet ends early.
    void refusesWhatTheXmlHides_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");

        const QString entities = QStringLiteral("dichiara delle entit\u00E0, che un foglio di calcolo non usa");
        QTest::newRow("sheet naming an entity")
            << workbookWithSheet(kXmlDeclaration + "<!DOCTYPE worksheet [<!ENTITY nome \"Rivera\">]>\n" +
                                 kWorksheetStart +
                                 "<sheetData><row><c t=\"inlineStr\"><is><t>&nome;</t></is></c></row></sheetData>"
                                 "</worksheet>")
            << QStringLiteral("xl/worksheets/sheet1.xml danneggiato (riga 2: %1)").arg(entities);
        QByteArray laughs = kXmlDeclaration + "<!DOCTYPE sst [\n<!ENTITY a \"ahah\">\n";
        for (char e = 'b'; e <= 'k'; ++e) {
            // Each entity ten times the one before it.
            const QByteArray before = QByteArray("&") + char(e - 1) + ';';
            laughs += QByteArray("<!ENTITY ") + e + " \"" + before.repeated(10) + "\">\n";
        }
        laughs +=
            "]>\n<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>&k;</t></si></sst>";
        QTest::newRow("shared strings that would grow to gigabytes")
            << workbookParts(kXmlDeclaration + kWorksheetStart + kSmallSheetData + "</worksheet>", laughs)
            << QStringLiteral("xl/sharedStrings.xml danneggiato (riga 3: %1)").arg(entities);
        QTest::newRow("content naming a file of the computer")
            << spreadsheetParts(kXmlDeclaration +
                                "<!DOCTYPE office:document-content [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n" +
                                kContentStart + kSpreadsheetStart +
                                "<table:table-row><table:table-cell><text:p>&x;</text:p></table:table-cell>"
                                "</table:table-row>" +
                                kContentEnd)
            << QStringLiteral("content.xml danneggiato (riga 2: %1)").arg(entities);
        QTest::newRow("sheet with a tag closed by another")
            << workbookWithSheet(kXmlDeclaration + kWorksheetStart + "\n<sheetData>\n<row></c></sheetData></worksheet>")
            << QStringLiteral("xl/worksheets/sheet1.xml danneggiato (riga 4: un elemento chiuso da un altro)");
        QTest::newRow("content with a tag closed by another")
            << spreadsheetParts(kXmlDeclaration + kContentStart + kSpreadsheetStart +
                                "\n<table:table-row><text:p></table:table-row>" + kContentEnd)
            << QStringLiteral("content.xml danneggiato (riga 3: un elemento chiuso da un altro)");

        // A stored sheet whose text is changed after its checksum was taken, with more than a
        // piece of the part after the end of its cells.
        QByteArray changed = workbookWithSheet(kXmlDeclaration + kWorksheetStart + kSmallSheetData +
                                                   QByteArray(2 * ZipContainer::kPieceSize, ' ') + "</worksheet>",
                                               true);
        const qsizetype rivera = changed.indexOf("Rivera");
        QVERIFY(rivera > 0);
        changed[rivera + 5] = 'e';
        QTest::newRow("sheet changed after its checksum") << changed << QStringLiteral("xl/worksheets/sheet1.xml: ");
    }

    void refusesWhatTheXmlHides()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QVERIFY(!bytes.isEmpty());
        import_file::Failure failure;
        QVERIFY(!import_file::fromBytes(bytes, &failure));
        QVERIFY2(failure.reason.startsWith(reason), qPrintable(failure.reason));
    }
};
ALBUMERO_TEST(WorkbookPartsTest)

#include "WorkbookPartsTest.moc"
