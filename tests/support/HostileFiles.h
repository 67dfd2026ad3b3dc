#pragma once

#include "support/ZipFixtures.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstring>
#include <utility>

// Small files that cost much to read, made as someone would make them to stall the import or
// exhaust the memory: for the tests that show them refused early and for the benchmark that
// times them. A program that includes this links libzip.
namespace hostile_files {

inline const QByteArray kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

inline QByteArray relationships(const QByteArray& type, const QByteArray& target)
{
    return kXmlDeclaration +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
           type + "\" Target=\"" + target + "\"/></Relationships>";
}

// A workbook whose sheet is `sheetXml` and whose shared strings are `strings` (none when null).
inline QByteArray xlsx(const QByteArray& sheetXml, const QByteArray& strings = {})
{
    QByteArray bookRels = kXmlDeclaration +
                          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                          "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (!strings.isNull())
        bookRels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    bookRels += "</Relationships>";
    QList<zip_fixtures::Part> parts{
        {"_rels/.rels", relationships("officeDocument", "xl/workbook.xml")},
        {"xl/workbook.xml", kXmlDeclaration +
                                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                "<sheets><sheet name=\"Carte\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", bookRels},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
    if (!strings.isNull())
        parts.append({"xl/sharedStrings.xml", strings});
    return zip_fixtures::zipOf(parts);
}

inline QByteArray worksheet(const QByteArray& rows)
{
    return kXmlDeclaration +
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
           "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nome</t></is></c></row>" +
           rows + "</sheetData></worksheet>";
}

inline QByteArray ods(const QByteArray& rows)
{
    const QByteArray content =
        kXmlDeclaration +
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
        "<table:table table:name=\"Carte\"><table:table-row><table:table-cell office:value-type=\"string\">"
        "<text:p>Nome</text:p></table:table-cell></table:table-row>" +
        rows + "</table:table></office:spreadsheet></office:body></office:document-content>";
    return zip_fixtures::zipOf(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true}, {"content.xml", content}});
}

// An .xlsx whose second row holds one cell of `bytes` letters (250 MB in a file of 250 KB).
inline QByteArray xlsxWithOneHugeCell(qsizetype bytes)
{
    return xlsx(
        worksheet("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" + QByteArray(bytes, 'x') + "</t></is></c></row>"));
}

// An .xlsx whose sheet holds one attribute of `bytes` letters, or one comment: a token the XML
// parser has to see whole.
inline QByteArray xlsxWithOneHugeToken(qsizetype bytes, bool comment)
{
    const QByteArray filler(bytes, 'x');
    return xlsx(worksheet(comment ? "<!--" + filler + "-->"
                                  : "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\" note=\"" + filler +
                                        "\"><is><t>Rivera</t></is></c></row>"));
}

// An .ods whose second row's cell is `elements` runs of 1024 spaces (<text:s text:c="1024"/>).
inline QByteArray odsOfRepeatedSpaces(int elements)
{
    return ods("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Rivera" +
               QByteArray("<text:s text:c=\"1024\"/>").repeated(elements) + "</text:p></table:table-cell>" +
               "</table:table-row>");
}

// An .xlsx with `count` shared strings, every one empty (<si/>).
inline QByteArray xlsxOfEmptySharedStrings(qsizetype count)
{
    return xlsx(worksheet("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>"),
                kXmlDeclaration + "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                    QByteArray("<si/>").repeated(count) + "</sst>");
}

// An .ods whose row below the header, one cell, stands for `rows` rows.
inline QByteArray odsRepeatingOneRow(qint64 rows)
{
    return ods("<table:table-row table:number-rows-repeated=\"" + QByteArray::number(rows) +
               "\"><table:table-cell office:value-type=\"string\"><text:p>Rivera</text:p></table:table-cell>"
               "</table:table-row>");
}

// An .ods with a blank row standing for `blankRows` rows and then a row with text.
inline QByteArray odsWithRowAfterBlankRun(qint64 blankRows)
{
    return ods("<table:table-row table:number-rows-repeated=\"" + QByteArray::number(blankRows) +
               "\"><table:table-cell/></table:table-row><table:table-row><table:table-cell "
               "office:value-type=\"string\"><text:p>Rivera</text:p></table:table-cell></table:table-row>");
}

// A ZIP file of `entries` empty entries, as its central directory lists them (ZIP64 records
// past 65 535 entries); the first entry's own header begins the file, the others' are left
// out, as nothing reads them before the directory is read.
inline QByteArray zipOfManyEntries(quint32 entries)
{
    QByteArray out;
    const auto put16 = [&](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto put32 = [&](quint32 v) {
        put16(quint16(v & 0xFFFF));
        put16(quint16(v >> 16));
    };
    const auto put64 = [&](quint64 v) {
        put32(quint32(v));
        put32(quint32(v >> 32));
    };
    out.reserve(qsizetype(entries) * 54 + 200);
    const QByteArray first = "00000000";
    put32(0x04034b50);
    put16(20);
    put16(0);
    put16(0);
    put16(0);
    put16(0);
    put32(0);
    put32(0);
    put32(0);
    put16(quint16(first.size()));
    put16(0);
    out += first;
    const quint64 directoryStart = quint64(out.size());
    // Each entry of the directory is the same 46 bytes and a name of eight hexadecimal digits.
    QByteArray entry;
    std::swap(entry, out);
    put32(0x02014b50);
    put16(20);
    put16(20);
    for (int i = 0; i < 3; ++i)
        put16(0);
    for (int i = 0; i < 4; ++i)
        put32(0);
    put16(8);
    for (int i = 0; i < 4; ++i)
        put16(0);
    put32(0);
    put32(0);
    out += "00000000";
    std::swap(entry, out);
    const qsizetype at = out.size();
    out.resize(at + qsizetype(entries) * entry.size());
    char* p = out.data() + at;
    for (quint32 i = 0; i < entries; ++i, p += entry.size()) {
        std::memcpy(p, entry.constData(), size_t(entry.size()));
        for (int d = 0; d < 8; ++d)
            p[46 + d] = "0123456789abcdef"[(i >> (4 * (7 - d))) & 0xF];
    }
    const quint64 directorySize = quint64(out.size()) - directoryStart;
    const quint64 eocd64 = quint64(out.size());
    put32(0x06064b50);
    put64(44);
    put16(45);
    put16(45);
    put32(0);
    put32(0);
    put64(entries);
    put64(entries);
    put64(directorySize);
    put64(directoryStart);
    put32(0x07064b50);
    put32(0);
    put64(eocd64);
    put32(1);
    put32(0x06054b50);
    put16(0);
    put16(0);
    put16(entries > 0xFFFE ? 0xFFFF : quint16(entries));
    put16(entries > 0xFFFE ? 0xFFFF : quint16(entries));
    put32(directorySize > 0xFFFFFFFEu ? 0xFFFFFFFFu : quint32(directorySize));
    put32(quint32(directoryStart));
    put16(0);
    return out;
}

// A CSV file of one line of `bytes` letters after a first cell "Nome".
inline QByteArray csvOfOneLine(qsizetype bytes)
{
    return "Nome;" + QByteArray(bytes, 'x') + "\r\n";
}

} // namespace hostile_files
