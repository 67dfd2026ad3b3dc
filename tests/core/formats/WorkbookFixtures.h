#pragma once

#include "support/ZipFixtures.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// Small .xlsx and .ods files made in the tests, each part spelt out as the writers spell it,
// so that a case changes only what it shows.
namespace workbook_fixtures {

inline const QByteArray kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
inline const QByteArray kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const QByteArray kRelationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

inline QByteArray relationships(const QList<std::pair<QByteArray, QByteArray>>& typeAndTarget)
{
    QByteArray out =
        kXmlDeclaration + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    int id = 0;
    for (const auto& [type, target] : typeAndTarget)
        out += "<Relationship Id=\"rId" + QByteArray::number(++id) + "\" Type=\"" + kRelationshipTypes + type +
               "\" Target=\"" + target + "\"/>";
    return out + "</Relationships>";
}

// A workbook whose first sheet holds the rows `sheetData` (the <row> elements), with the
// shared strings `strings` (the <si> elements) and the number formats `formats` (the
// <numFmt> elements; the cell format s="n" has the number format numFmtId of the n-th entry
// of `cellFormats`). Its parts lie in `folder`, named by the package's relationships.
struct Xlsx
{
    QByteArray sheetData;
    QByteArray strings;
    QByteArray formats;
    QList<int> cellFormats;
    QByteArray folder = "xl";
    // The names the parts are stored under, when they differ from those the relationships give.
    std::function<QByteArray(const QByteArray&)> storedName = [](const QByteArray& name) { return name; };
    QList<zip_fixtures::Part> extraParts;

    QByteArray bytes() const
    {
        const QByteArray book = folder + "/workbook.xml";
        QList<std::pair<QByteArray, QByteArray>> bookRels{{"worksheet", "worksheets/sheet1.xml"}};
        if (!strings.isNull())
            bookRels.append(std::pair<QByteArray, QByteArray>("sharedStrings", "sharedStrings.xml"));
        if (!cellFormats.isEmpty())
            bookRels.append(std::pair<QByteArray, QByteArray>("styles", "styles.xml"));
        const auto part = [&](const QByteArray& name) { return storedName(name); };
        QList<QByteArray> names; // the parts' names live as long as the list of parts
        names << part("_rels/.rels") << part(book) << part(folder + "/_rels/workbook.xml.rels")
              << part(folder + "/worksheets/sheet1.xml") << part(folder + "/sharedStrings.xml")
              << part(folder + "/styles.xml");
        QList<zip_fixtures::Part> parts{
            {names[0].constData(), relationships({{"officeDocument", book}})},
            {names[1].constData(),
             kXmlDeclaration + "<workbook xmlns=\"" + kMainNamespace +
                 "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                 "<sheets><sheet name=\"Carte\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {names[2].constData(), relationships(bookRels)},
            {names[3].constData(), kXmlDeclaration + "<worksheet xmlns=\"" + kMainNamespace + "\"><sheetData>" +
                                       sheetData + "</sheetData></worksheet>"},
        };
        if (!strings.isNull())
            parts.append({names[4].constData(),
                          kXmlDeclaration + "<sst xmlns=\"" + kMainNamespace + "\">" + strings + "</sst>"});
        if (!cellFormats.isEmpty()) {
            QByteArray styles = kXmlDeclaration + "<styleSheet xmlns=\"" + kMainNamespace + "\"><numFmts>" + formats +
                                "</numFmts><cellXfs>";
            for (int id : cellFormats)
                styles += "<xf numFmtId=\"" + QByteArray::number(id) + "\"/>";
            parts.append({names[5].constData(), styles + "</cellXfs></styleSheet>"});
        }
        parts += extraParts;
        return zip_fixtures::zipOf(parts);
    }
};

// An inline string cell.
inline QByteArray inlineCell(const QByteArray& ref, const QByteArray& xmlText)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + xmlText + "</t></is></c>";
}

} // namespace workbook_fixtures
