/*
 * Writes the export rows as an .xlsx or .ods workbook, or passes the HTML-sheet format on to
 * export_document. Every row is read through Rows::size() and Rows::cell(), and cellOf() turns
 * each cell into a Cell: an amount in the Valore column, text a spreadsheet would read as a
 * formula, or plain text. ColumnWidths sees each cell, header included, so in both formats the row
 * data is written first into a buffer of its own, because the column widths come before the rows
 * in the file. The head is then written, its open elements are closed by hand after the row bytes,
 * and zipOf() packs the parts in memory before whole_file::write puts them on disk.
 */
#include "core/export/WorkbookExport.h"

#include "core/copies/ZipWriter.h"
#include "core/export/SpreadsheetCells.h"
#include "core/system/ProgramFolder.h"
#include "core/system/WholeFile.h"
#include "core/text/Text.h"
#include "core/values/ValueNormalisation.h"

#include <QFileInfo>
#include <QXmlStreamWriter>
#include <algorithm>
#include <array>

namespace workbook_export {

using export_document::kColumnCount;
using export_document::Rows;

// ExcelHtml falls out of the switch and takes its name from export_document::fileName(), so that
// format's name is kept in one place.
QString fileName(Format format)
{
    switch (format) {
    case Format::Xlsx:
        return QStringLiteral("Zuzavizu_Dararuza.xlsx");
    case Format::Ods:
        return QStringLiteral("Zuzavizu_Dararuza.ods");
    case Format::ExcelHtml:
        break;
    }
    return export_document::fileName();
}

QString filePath(Format format)
{
    return program_folder::file(fileName(format));
}

// The suffix is compared in lower case, so "Album.XLSX" gives Xlsx. QFileInfo takes the text after
// the last dot, so "a.tar.ods" gives Ods. A path with any other suffix, or with none, gives
// nullopt.
std::optional<Format> formatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xls")
        return Format::ExcelHtml;
    if (suffix == u"xlsx")
        return Format::Xlsx;
    if (suffix == u"ods")
        return Format::Ods;
    return std::nullopt;
}

namespace {

// The sheet's name, as the HTML table's worksheet is called.
const QString kSheetName = QStringLiteral("Zuzavizu Dararuza");

// One cell as the workbooks write it.
struct Cell
{
    // How a cell is written. Empty is skipped in xlsx and written as an empty cell in ods, Amount
    // becomes a number, and FormulaText gets the text number format.
    enum Kind
    {
        Empty,
        Text,
        FormulaText, // text that a spreadsheet would read as a formula: given the text format too
        Amount,
    } kind = Empty;
    QString text;     // trimmed
    qint64 cents = 0; // of an amount
};

// `column` is an export column (0 to 20), the same index as export_document::columns(). Only the
// Valore column is tried as an amount. A Valore text that amountInCents() does not read falls
// through to the formula and text checks, so it is still exported as text.
Cell cellOf(const Rows& rows, int row, int column)
{
    Cell cell;
    cell.text = text::trimmed(rows.cell(row, column));
    if (cell.text.isEmpty())
        return cell;
    if (export_document::columns()[column].field == card::Valore) {
        if (const std::optional<qint64> cents = amountInCents(cell.text)) {
            cell.kind = Cell::Amount;
            cell.cents = *cents;
            return cell;
        }
    }
    // The text is kept as it is, with no apostrophe as toCsv() would add. In the workbooks the
    // text number format alone keeps it from becoming a formula.
    cell.kind = spreadsheet_cells::readAsFormula(cell.text) ? Cell::FormulaText : Cell::Text;
    return cell;
}

// An amount as a number in the files' own notation ("-1234.50"), exactly, without going
// through a floating-point number.
QString amountNumber(qint64 cents)
{
    // The magnitude is split so that the sign is written once, from `cents` itself. -123405 gives
    // whole 1234 and part 5, and the field width of 2 pads it to "-1234.05". -5 gives whole 0 but
    // keeps its sign: "-0.05".
    const qint64 whole = (cents < 0 ? -cents : cents) / 100;
    const qint64 part = (cents < 0 ? -cents : cents) % 100;
    return QStringLiteral("%1%2.%3").arg(cents < 0 ? "-" : "").arg(whole).arg(part, 2, 10, QLatin1Char('0'));
}

// An amount as the program writes it ("1234,50"): the text a sheet shows for it.
QString amountText(qint64 cents)
{
    // Only the decimal point changes, and no thousands separator is added: -123405 becomes
    // "-1234,05".
    QString t = amountNumber(cents);
    t.replace(u'.', u',');
    return t;
}

// The width of each column in characters: its longest line of text, the header's counting a
// little more for its bold letters, within bounds that keep a long note from filling the screen.
class ColumnWidths
{
public:
    static constexpr int kMin = 6;
    static constexpr int kMax = 60;

    // Each header starts its column's width at its length times 1.15, rounded. A ten-letter header
    // counts int(10 * 1.15 + 0.5) = 12.
    ColumnWidths()
    {
        for (int c = 0; c < kColumnCount; ++c)
            m_chars[c] = int(export_document::header(c).size() * 1.15 + 0.5);
    }

    // Counts characters line by line, starting over at each CR or LF, so a CRLF pair simply resets
    // twice. A width only ever grows. "ab\ncdef" counts 4. An amount is measured as amountText()
    // shows it, so -123405 counts 8.
    void see(int column, const Cell& cell)
    {
        const QString shown = cell.kind == Cell::Amount ? amountText(cell.cents) : cell.text;
        int line = 0;
        for (const QChar ch : shown) {
            if (ch == u'\n' || ch == u'\r') {
                line = 0;
                continue;
            }
            if (++line > m_chars[column])
                m_chars[column] = line;
        }
    }

    // The bounds are applied only when a width is read, so m_chars keeps the real longest line. A
    // column of one-letter cells still gets 6, and a 200-character note gets 60.
    int chars(int column) const { return std::clamp(m_chars[column], kMin, kMax); }

private:
    std::array<int, kColumnCount> m_chars{};
};

// ---- Office Open XML (.xlsx) ----

// Office's escape of a character that XML cannot carry, which the Office format writes as
// "_xHHHH_"; an underscore that would begin such an escape is itself escaped as "_x005F_", so
// that every text reads back as it was. A carriage return is escaped too: XML readers turn it
// into a line feed.
bool beginsOfficeEscape(const QString& text, qsizetype at)
{
    // Matches "_xHHHH_" starting at `at`: seven characters, with hex digits in either case. The
    // size check comes first, so a '_' near the end of the text never indexes past it. It is
    // called only where text[at] is '_'.
    if (at + 7 > text.size() || text[at + 1] != u'x' || text[at + 6] != u'_')
        return false;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const char16_t u = text[i].unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f')))
            return false;
    }
    return true;
}

// A C0 control other than tab and LF, or a character from 0x7F to 0x9F, becomes _x followed by
// four upper-case hex digits and _. CR therefore becomes "_x000D_". An underscore that begins
// "_x0041_" becomes "_x005F_", giving "_x005F_x0041_", which a reader turns back into the literal
// "_x0041_". Any other underscore is kept as it is.
QString officeEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const bool control = (u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7F && u <= 0x9F);
        if (control || (u == u'_' && beginsOfficeEscape(text, i)))
            out += QStringLiteral("_x") + QStringLiteral("%1").arg(int(u), 4, 16, QLatin1Char('0')).toUpper() + u'_';
        else
            out += text[i];
    }
    return out;
}

// xml:space="preserve" is asked for only when a line break, a tab or two blanks in a row would
// otherwise be collapsed. cellOf() has already trimmed the blanks at the ends of data cells.
bool needsPreserve(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\t') || text.contains(QLatin1String("  "));
}

// The cell styles of styles.xml, by their index in cellXfs.
enum XlsxStyle
{
    // These numbers are positions in the cellXfs list of kXlsxStyles and must follow its order.
    // Index 1 is the bold font with format 49, so header texts are kept as text too.
    kXlsxPlain = 0,
    kXlsxHeader = 1,
    kXlsxAmount = 2, // built-in number format 2, "0.00"
    kXlsxText = 3,   // built-in number format 49, "@"
};

// Bijective base 26. Column 0 gives "A" and 25 gives "Z". For 26, n = 27 gives 'A' from (26 % 26),
// then n = 26 / 26 = 1 gives another 'A': "AA". The 21 exported columns reach "U".
QString columnLetter(int column)
{
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// An amount is written with style 2 and a numeric <v> and no t attribute, so it is a number, and
// headerStyle is ignored for it. Every other cell is an inline string, so no shared-strings part
// is needed. A plain cell leaves out the s attribute, which means style 0.
void writeXlsxCell(QXmlStreamWriter& xml, const QString& ref, const Cell& cell, int headerStyle = -1)
{
    xml.writeStartElement(QStringLiteral("c"));
    xml.writeAttribute(QStringLiteral("r"), ref);
    if (cell.kind == Cell::Amount) {
        xml.writeAttribute(QStringLiteral("s"), QString::number(kXlsxAmount));
        xml.writeTextElement(QStringLiteral("v"), amountNumber(cell.cents));
        xml.writeEndElement();
        return;
    }
    // headerStyle is -1 for data rows, and then only FormulaText gets the text style.
    const int style = headerStyle >= 0 ? headerStyle : cell.kind == Cell::FormulaText ? kXlsxText : kXlsxPlain;
    if (style != kXlsxPlain)
        xml.writeAttribute(QStringLiteral("s"), QString::number(style));
    xml.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
    xml.writeStartElement(QStringLiteral("is"));
    xml.writeStartElement(QStringLiteral("t"));
    if (needsPreserve(cell.text))
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    xml.writeCharacters(officeEscaped(cell.text));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

// Builds one standalone XML part from `body`, with the declaration and the closing of open
// elements around it.
QByteArray xmlPart(const std::function<void(QXmlStreamWriter&)>& body)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    body(xml);
    xml.writeEndDocument();
    return bytes;
}

// Every part that xlsx() puts in the package is listed here by the same name. A part added there
// without an entry here would have no content type.
const char* const kXlsxContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

// Points the package at xl/workbook.xml, the name used in xlsx().
const char* const kXlsxRootRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "</Relationships>";

// rId1 must match the r:id that xlsxWorkbook() gives the sheet, and rId2 brings in styles.xml.
const char* const kXlsxWorkbookRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
    "</Relationships>";

// Two fonts (plain, bold), the two fills every workbook has, one border, and the four cell
// styles of XlsxStyle.
const char* const kXlsxStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"4\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"49\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"2\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "</cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// A workbook with one sheet, named kSheetName and tied through r:id "rId1" to
// worksheets/sheet1.xml.
QByteArray xlsxWorkbook()
{
    return xmlPart([](QXmlStreamWriter& xml) {
        xml.writeStartElement(QStringLiteral("workbook"));
        xml.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
        xml.writeNamespace(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                           QStringLiteral("r"));
        xml.writeStartElement(QStringLiteral("sheets"));
        xml.writeEmptyElement(QStringLiteral("sheet"));
        xml.writeAttribute(QStringLiteral("name"), kSheetName);
        xml.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("r:id"), QStringLiteral("rId1"));
        xml.writeEndElement();
        xml.writeEndElement();
    });
}

// The header is sheet row 1 and data row r is sheet row r + 2. Empty cells are left out, but each
// row is still written with its r attribute, and each cell carries its own reference such as "C5".
// With no rows, the sheet holds only the header.
QByteArray xlsxSheet(const Rows& rows)
{
    // The rows first, into a part of their own: the column widths, which come before them in
    // the sheet, are known only once every cell is seen.
    ColumnWidths widths;
    QByteArray data;
    {
        QXmlStreamWriter xml(&data);
        // One writer for both kinds of row. The widths see every cell, empty ones included, before
        // anything is written.
        const auto row = [&](int line, const std::function<Cell(int)>& cellAt, int headerStyle) {
            xml.writeStartElement(QStringLiteral("row"));
            xml.writeAttribute(QStringLiteral("r"), QString::number(line));
            for (int c = 0; c < kColumnCount; ++c) {
                const Cell cell = cellAt(c);
                widths.see(c, cell);
                if (cell.kind != Cell::Empty)
                    writeXlsxCell(xml, columnLetter(c) + QString::number(line), cell, headerStyle);
            }
            xml.writeEndElement();
        };
        row(
            1,
            [](int c) {
                return Cell{Cell::Text, export_document::header(c), 0};
            },
            kXlsxHeader);
        const int count = rows.size();
        for (int r = 0; r < count; ++r)
            row(
                r + 2, [&](int c) { return cellOf(rows, r, c); }, -1);
    }

    // A second writer for the head. It is never ended, so the sheetData and worksheet elements it
    // opens stay open for the row bytes.
    QByteArray head;
    QXmlStreamWriter xml(&head);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("worksheet"));
    xml.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
    xml.writeStartElement(QStringLiteral("cols"));
    for (int c = 0; c < kColumnCount; ++c) {
        xml.writeEmptyElement(QStringLiteral("col"));
        xml.writeAttribute(QStringLiteral("min"), QString::number(c + 1));
        xml.writeAttribute(QStringLiteral("max"), QString::number(c + 1));
        // Excel's width is counted in digits of the default font, with room for the cell's margins.
        xml.writeAttribute(QStringLiteral("width"), QString::number(widths.chars(c) + 2));
        xml.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("sheetData"));
    xml.writeCharacters(QString()); // closes the start tag, so the rows follow it
    // The row buffer was written by a writer without a document start, so no second XML
    // declaration lands in the middle. The closing tags are appended as bytes to match the
    // elements still open in the head.
    return head + data + QByteArrayLiteral("</sheetData></worksheet>");
}

// ---- OpenDocument (.ods) ----

const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kFoNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kNumberNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
const QString kManifestNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
// Used both as the content of the "mimetype" part and as the manifest's media type for the root,
// so the two always agree.
const QString kOdsType = QStringLiteral("application/vnd.oasis.opendocument.spreadsheet");

// The paragraphs of a cell: one per line. OpenDocument reads a run of blanks as one blank and
// drops blanks at a paragraph's ends, so a run inside a line is a blank and <text:s> for the
// rest, and blanks at an end are all <text:s>. A tab is written as the character: Calc keeps
// it so, and drops a <text:tab/> in a cell. A control character, which XML cannot carry,
// becomes a blank.
void writeOdsParagraphs(QXmlStreamWriter& xml, const QString& text)
{
    // CRLF is replaced first so that it makes one break and not two; a lone CR then becomes LF as
    // well.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(u'\r', u'\n');
    // Each line becomes one text:p, and an empty line an empty paragraph: "a\n\nb" gives three
    // paragraphs.
    for (QString line : lines.split(u'\n')) {
        for (QChar& ch : line) {
            const char16_t u = ch.unicode();
            if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F))
                ch = u' ';
        }
        xml.writeStartElement(QStringLiteral("text:p"));
        // Writes n blanks as one <text:s/>, with a text:c count only when there is more than one.
        const auto blanks = [&](qsizetype n) {
            xml.writeEmptyElement(QStringLiteral("text:s"));
            if (n > 1)
                xml.writeAttribute(QStringLiteral("text:c"), QString::number(n));
        };
        qsizetype i = 0;
        while (i < line.size()) {
            qsizetype j = i;
            if (line[i] == u' ') {
                while (j < line.size() && line[j] == u' ')
                    ++j;
                // A run at the start or end of a line is written wholly as text:s, and a run
                // inside a line as one real blank plus text:s for the rest. "a   b" gives "a", "
                // ", <text:s text:c="2"/>, "b". "  x" gives <text:s text:c="2"/>, "x".
                if (i == 0 || j == line.size()) {
                    blanks(j - i);
                } else {
                    xml.writeCharacters(QStringLiteral(" "));
                    if (j - i > 1)
                        blanks(j - i - 1);
                }
                i = j;
            } else {
                while (j < line.size() && line[j] != u' ')
                    ++j;
                xml.writeCharacters(line.mid(i, j - i));
                i = j;
            }
        }
        xml.writeEndElement();
    }
}

// Empty cells are still written, because an ods row places its cells by position, not by reference
// as xlsx does. An amount carries its exact value as a float and shows amountText() as its
// paragraph.
void writeOdsCell(QXmlStreamWriter& xml, const Cell& cell, const QString& headerStyle = {})
{
    if (cell.kind == Cell::Empty) {
        xml.writeEmptyElement(QStringLiteral("table:table-cell"));
        return;
    }
    xml.writeStartElement(QStringLiteral("table:table-cell"));
    if (cell.kind == Cell::Amount) {
        xml.writeAttribute(QStringLiteral("table:style-name"), QStringLiteral("importo"));
        xml.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("float"));
        xml.writeAttribute(QStringLiteral("office:value"), amountNumber(cell.cents));
        xml.writeTextElement(QStringLiteral("text:p"), amountText(cell.cents));
    } else {
        // A header style given by the caller wins, then "testo" for FormulaText. A plain text gets
        // no style at all.
        const QString style = !headerStyle.isEmpty()           ? headerStyle
                              : cell.kind == Cell::FormulaText ? QStringLiteral("testo")
                                                               : QString();
        if (!style.isEmpty())
            xml.writeAttribute(QStringLiteral("table:style-name"), style);
        xml.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
        writeOdsParagraphs(xml, cell.text);
    }
    xml.writeEndElement();
}

// The table's rows, the header's first, each cell's width seen into `widths`.
QByteArray odsRows(const Rows& rows, ColumnWidths& widths)
{
    QByteArray table;
    {
        QXmlStreamWriter xml(&table);
        const auto row = [&](const std::function<Cell(int)>& cellAt, const QString& headerStyle) {
            xml.writeStartElement(QStringLiteral("table:table-row"));
            for (int c = 0; c < kColumnCount; ++c) {
                const Cell cell = cellAt(c);
                widths.see(c, cell);
                writeOdsCell(xml, cell, headerStyle);
            }
            xml.writeEndElement();
        };
        // The header row uses "intestazione", the bold style with the text format. Its widths are
        // seen like those of any other cell.
        row([](int c) { return Cell{Cell::Text, export_document::header(c), 0}; }, QStringLiteral("intestazione"));
        const int count = rows.size();
        for (int r = 0; r < count; ++r)
            row([&](int c) { return cellOf(rows, r, c); }, {});
    }
    return table;
}

// The content's automatic styles: the number formats, each column's width as `widths` saw it,
// and the cell styles of the header, the amounts and the texts kept as text.
void writeOdsStyles(QXmlStreamWriter& xml, const ColumnWidths& widths)
{
    // The names written here (N2, N100, co1 to co21, intestazione, importo, testo) are the ones
    // that writeOdsCell() and odsContent() refer to, so a rename must be made in both places.
    xml.writeStartElement(kOfficeNs, QStringLiteral("automatic-styles"));
    // Two decimals for amounts, and the text format for a text that would be read as a formula.
    xml.writeStartElement(kNumberNs, QStringLiteral("number-style"));
    xml.writeAttribute(kStyleNs, QStringLiteral("name"), QStringLiteral("N2"));
    xml.writeEmptyElement(kNumberNs, QStringLiteral("number"));
    xml.writeAttribute(kNumberNs, QStringLiteral("decimal-places"), QStringLiteral("2"));
    xml.writeAttribute(kNumberNs, QStringLiteral("min-integer-digits"), QStringLiteral("1"));
    xml.writeEndElement();
    xml.writeStartElement(kNumberNs, QStringLiteral("text-style"));
    xml.writeAttribute(kStyleNs, QStringLiteral("name"), QStringLiteral("N100"));
    xml.writeEmptyElement(kNumberNs, QStringLiteral("text-content"));
    xml.writeEndElement();
    for (int c = 0; c < kColumnCount; ++c) {
        xml.writeStartElement(kStyleNs, QStringLiteral("style"));
        xml.writeAttribute(kStyleNs, QStringLiteral("name"), QStringLiteral("co%1").arg(c + 1));
        xml.writeAttribute(kStyleNs, QStringLiteral("family"), QStringLiteral("table-column"));
        xml.writeEmptyElement(kStyleNs, QStringLiteral("table-column-properties"));
        // About a fifth of a centimetre per character of the default 10-point font, and the margins.
        xml.writeAttribute(kStyleNs, QStringLiteral("column-width"),
                           QStringLiteral("%1cm").arg(0.2 * widths.chars(c) + 0.4, 0, 'f', 2));
        xml.writeEndElement();
    }
    const auto cellStyle = [&](const QString& name, const QString& dataStyle, bool bold) {
        xml.writeStartElement(kStyleNs, QStringLiteral("style"));
        xml.writeAttribute(kStyleNs, QStringLiteral("name"), name);
        xml.writeAttribute(kStyleNs, QStringLiteral("family"), QStringLiteral("table-cell"));
        if (!dataStyle.isEmpty())
            xml.writeAttribute(kStyleNs, QStringLiteral("data-style-name"), dataStyle);
        if (bold) {
            xml.writeEmptyElement(kStyleNs, QStringLiteral("text-properties"));
            xml.writeAttribute(kFoNs, QStringLiteral("font-weight"), QStringLiteral("bold"));
        }
        xml.writeEndElement();
    };
    cellStyle(QStringLiteral("intestazione"), QStringLiteral("N100"), true);
    cellStyle(QStringLiteral("importo"), QStringLiteral("N2"), false);
    cellStyle(QStringLiteral("testo"), QStringLiteral("N100"), false);
    xml.writeEndElement(); // automatic-styles
}

// The rows are written first so that `widths` has seen every cell before writeOdsStyles() writes
// the column widths into the head.
QByteArray odsContent(const Rows& rows)
{
    ColumnWidths widths;
    const QByteArray table = odsRows(rows, widths);

    QByteArray head;
    QXmlStreamWriter xml(&head);
    xml.writeStartDocument(QStringLiteral("1.0"));
    // The namespaces are declared before the root element is started, so they land on
    // document-content and cover the row bytes added later.
    xml.writeNamespace(kOfficeNs, QStringLiteral("office"));
    xml.writeNamespace(kStyleNs, QStringLiteral("style"));
    xml.writeNamespace(kTextNs, QStringLiteral("text"));
    xml.writeNamespace(kTableNs, QStringLiteral("table"));
    xml.writeNamespace(kFoNs, QStringLiteral("fo"));
    xml.writeNamespace(kNumberNs, QStringLiteral("number"));
    xml.writeStartElement(kOfficeNs, QStringLiteral("document-content"));
    xml.writeAttribute(kOfficeNs, QStringLiteral("version"), QStringLiteral("1.2"));
    writeOdsStyles(xml, widths);

    xml.writeStartElement(kOfficeNs, QStringLiteral("body"));
    xml.writeStartElement(kOfficeNs, QStringLiteral("spreadsheet"));
    xml.writeStartElement(kTableNs, QStringLiteral("table"));
    xml.writeAttribute(kTableNs, QStringLiteral("name"), kSheetName);
    for (int c = 0; c < kColumnCount; ++c) {
        xml.writeEmptyElement(kTableNs, QStringLiteral("table-column"));
        xml.writeAttribute(kTableNs, QStringLiteral("style-name"), QStringLiteral("co%1").arg(c + 1));
    }
    xml.writeCharacters(QString()); // closes the last start tag, so the rows follow it
    // Closes, as bytes, the table, spreadsheet, body and document-content elements that the head
    // writer left open.
    return head + table +
           QByteArrayLiteral("</table:table></office:spreadsheet></office:body></office:document-content>");
}

// Lists the package root, with its version and kOdsType, and content.xml. The mimetype part and
// the manifest itself have no entry.
QByteArray odsManifest()
{
    return xmlPart([](QXmlStreamWriter& xml) {
        xml.writeNamespace(kManifestNs, QStringLiteral("manifest"));
        xml.writeStartElement(kManifestNs, QStringLiteral("manifest"));
        xml.writeAttribute(kManifestNs, QStringLiteral("version"), QStringLiteral("1.2"));
        const auto entry = [&](const QString& path, const QString& type) {
            xml.writeEmptyElement(kManifestNs, QStringLiteral("file-entry"));
            xml.writeAttribute(kManifestNs, QStringLiteral("full-path"), path);
            if (path == u"/")
                xml.writeAttribute(kManifestNs, QStringLiteral("version"), QStringLiteral("1.2"));
            xml.writeAttribute(kManifestNs, QStringLiteral("media-type"), type);
        };
        entry(QStringLiteral("/"), kOdsType);
        entry(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
        xml.writeEndElement();
    });
}

// `stored` is passed on to ZipWriter::addBytes for the one part that must be stored as it is.
struct Part
{
    QString name;
    QByteArray bytes;
    bool stored = false;
};

// The parts go into the archive in list order, which puts ods's mimetype first. The first failing
// step returns nullopt, and `error` is handed to each ZipWriter call.
std::optional<QByteArray> zipOf(const std::initializer_list<Part>& parts, QString* error)
{
    std::unique_ptr<ZipWriter> zip = ZipWriter::inMemory(error);
    if (!zip)
        return std::nullopt;
    for (const Part& p : parts)
        if (!zip->addBytes(p.name, p.bytes, error, p.stored))
            return std::nullopt;
    return zip->bytes(error);
}

} // namespace

// Six parts, named as kXlsxContentTypes and the two relationship parts expect them. The sheet is
// built last, while the list is put together.
std::optional<QByteArray> xlsx(const Rows& rows, QString* error)
{
    return zipOf(
        {
            {QStringLiteral("[Content_Types].xml"), QByteArray(kXlsxContentTypes)},
            {QStringLiteral("_rels/.rels"), QByteArray(kXlsxRootRelationships)},
            {QStringLiteral("xl/workbook.xml"), xlsxWorkbook()},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), QByteArray(kXlsxWorkbookRelationships)},
            {QStringLiteral("xl/styles.xml"), QByteArray(kXlsxStyles)},
            {QStringLiteral("xl/worksheets/sheet1.xml"), xlsxSheet(rows)},
        },
        error);
}

std::optional<QByteArray> ods(const Rows& rows, QString* error)
{
    // The media type comes first and is stored as it is, so that a program can tell the kind of
    // file from its first bytes.
    return zipOf(
        {
            {QStringLiteral("mimetype"), kOdsType.toLatin1(), true},
            {QStringLiteral("META-INF/manifest.xml"), odsManifest()},
            {QStringLiteral("content.xml"), odsContent(rows)},
        },
        error);
}

// ExcelHtml is handed whole to export_document::writeFile(). The other formats are built
// completely in memory first, so nothing is written when building the package fails.
bool writeFile(const QString& path, Format format, const Rows& rows, QString* error)
{
    if (format == Format::ExcelHtml)
        return export_document::writeFile(path, rows, error);
    // Any format that is neither ExcelHtml nor Xlsx is written as ods.
    const std::optional<QByteArray> bytes = format == Format::Xlsx ? xlsx(rows, error) : ods(rows, error);
    return bytes && whole_file::write(path, *bytes, error);
}

} // namespace workbook_export
