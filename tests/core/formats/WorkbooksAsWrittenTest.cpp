/*
 * Builds small .xlsx packages with the Xlsx fixture, each changing one thing in how cell B2 is
 * stored, and checks through import_file::fromBytes the text B2 reads as, or the exact reason a
 * package is refused. The helpers below all start from rowWith, so every readable case shares the
 * header Nome, Note, Anno and the row Rivera, B2, 1969. sharedString and numberIn set the shared
 * strings or the number formats that cell B2 points at.
 */
#include "WorkbookFixtures.h"
#include "core/formats/ImportFile.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {

using namespace workbook_fixtures;

// A workbook of a header "Nome", "Note" and one row whose second cell is `cell` (a <c>
// element at B2), with the other parts as given.
Xlsx rowWith(const QByteArray& cell)
{
    Xlsx book;
    book.sheetData = "<row r=\"1\">" + inlineCell("A1", "Nome") + inlineCell("B1", "Note") + inlineCell("C1", "Anno") +
                     "</row><row r=\"2\">" + inlineCell("A2", "Rivera") + cell + "<c r=\"C2\"><v>1969</v></c></row>";
    return book;
}

Xlsx sharedString(const QByteArray& si)
{
    // The cell points at shared string 0, so `si` must hold at least one <si> for B2 to have text.
    Xlsx book = rowWith("<c r=\"B2\" t=\"s\"><v>0</v></c>");
    book.strings = si;
    return book;
}

// A number at B2 in the cell format of the number format `code`.
Xlsx numberIn(const QByteArray& value, const QByteArray& code)
{
    Xlsx book = rowWith("<c r=\"B2\" s=\"1\"><v>" + value + "</v></c>");
    book.formats = "<numFmt numFmtId=\"164\" formatCode=\"" + code + "\"/>";
    // s="1" in the cell picks the second entry here, 164, which is the numFmtId declared in
    // `formats`; entry 0 is left for cells without s.
    book.cellFormats = {0, 164};
    return book;
}

// Used as storedName, so every part is stored in capitals while the relationships still name them
// in their usual case, and the reader has to match names regardless of case.
QByteArray upperCaseAZ(QByteArray name)
{
    return name.toUpper();
}

} // namespace

// Workbooks as Excel, LibreOffice and other programs write them, beyond what the first
// reader met: each case a small workbook made here, with the text its cell B2 reads as.
class WorkbooksAsWrittenTest : public QObject
{
    Q_OBJECT

private slots:
    void cellReadsAsShown_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        // _x000D_ is the escape of a carriage return and &#10; the XML reference of a line feed,
        // so the two together read as CR LF.
        QTest::newRow("carriage return escaped in a shared string")
            << sharedString("<si><t>ABC_x000D_&#10;DEF</t></si>").bytes() << QStringLiteral("ABC\r\nDEF");
        // _x005F_ is an underscore, so the escape after it is kept as text and not read as a
        // carriage return.
        QTest::newRow("escaped underscore keeps the text of an escape")
            << sharedString("<si><t>a_x005F_x000D_b</t></si>").bytes() << QStringLiteral("a_x000D_b");
        QTest::newRow("escapes in the runs of a rich text")
            << sharedString("<si><r><t>Zoff_x000D_</t></r><r><t>_x000a_Dino_x00E8_</t></r></si>").bytes()
            << QStringLiteral("Zoff\r\nDino\u00E8");
        // The two escapes are the halves of one UTF-16 surrogate pair and have to join into a
        // single character.
        QTest::newRow("escape of a character beyond the first plane, in halves")
            << sharedString("<si><t>_xD83D__xDE00_</t></si>").bytes() << QStringLiteral("\U0001F600");
        QTest::newRow("escape in an inline string")
            << rowWith(inlineCell("B2", "x_x0009_y")).bytes() << QStringLiteral("x\ty");
        QTest::newRow("escape in a formula's text")
            << rowWith("<c r=\"B2\" t=\"str\"><f>A2</f><v>a_x000D_b</v></c>").bytes() << QStringLiteral("a\rb");
        // Each piece breaks one rule of an escape (a non-hex digit, two digits, a capital X, a
        // missing underscore), so all of them stay as written.
        QTest::newRow("what only looks like an escape")
            << rowWith(inlineCell("B2", "_x00G1_ _x12_ _X000D_ x000D_ _x000D")).bytes()
            << QStringLiteral("_x00G1_ _x12_ _X000D_ x000D_ _x000D");
        QTest::newRow("shared string") << sharedString("<si><t>x</t></si>").bytes() << "x";
        {
            // A shared string cell with no <v>, or an empty <v>, reads as empty and does not fall
            // back to string 0.
            Xlsx noValue = rowWith("<c r=\"B2\" t=\"s\"/>");
            noValue.strings = "<si><t>x</t></si>";
            QTest::newRow("shared string cell without a value") << noValue.bytes() << "";
            Xlsx emptyValue = rowWith("<c r=\"B2\" t=\"s\"><v></v></c>");
            emptyValue.strings = "<si><t>x</t></si>";
            QTest::newRow("shared string cell with an empty value") << emptyValue.bytes() << "";
        }
        {
            Xlsx upper = sharedString("<si><t>Milan</t></si>");
            upper.storedName = upperCaseAZ;
            QTest::newRow("part names in capitals") << upper.bytes() << "Milan";
            Xlsx mixed = sharedString("<si><t>Milan</t></si>");
            mixed.storedName = [](const QByteArray& name) {
                return name == "xl/sharedStrings.xml" ? QByteArray("xl/SharedStrings.xml") : name;
            };
            QTest::newRow("shared strings in another letter case") << mixed.bytes() << "Milan";
            Xlsx elsewhere = sharedString("<si><t>Milan</t></si>");
            // The package's relationships point at contenuto/libro/workbook.xml, so the reader has
            // to follow them and not assume xl/.
            elsewhere.folder = "contenuto/libro";
            QTest::newRow("workbook outside xl/") << elsewhere.bytes() << "Milan";
        }
        // 10.625 days is 255 hours; the [h] in brackets keeps the hours past 24 instead of
        // wrapping them.
        QTest::newRow("[h]:mm:ss of 255 hours") << numberIn("10.625", "[h]:mm:ss").bytes() << "255:00:00";
        // 1.5104166666666667 days is 36.25 hours, that is 36:15.
        QTest::newRow("[hh]:mm") << numberIn("1.5104166666666667", "[hh]:mm").bytes() << "36:15";
        QTest::newRow("[h]:mm negative") << numberIn("-0.5", "[h]:mm").bytes() << "-12:00";
        QTest::newRow("[mm]:ss") << numberIn("0.0625", "[mm]:ss").bytes() << "90:00";
        // 0.001 days is 86.4 seconds, shown as 86.
        QTest::newRow("[ss]") << numberIn("0.001", "[ss]").bytes() << "86";
        QTest::newRow("[h] alone") << numberIn("2.25", "[h]").bytes() << "54";
        {
            // 1.0000115740740741 is one day plus one second, so built-in format 46, which needs no
            // <numFmt>, shows 24:00:01.
            Xlsx builtIn = rowWith("<c r=\"B2\" s=\"1\"><v>1.0000115740740741</v></c>");
            builtIn.cellFormats = {0, 46};
            QTest::newRow("Excel's own [h]:mm:ss, number 46") << builtIn.bytes() << "24:00:01";
        }
        // Without brackets hh:mm shows only the time of day: the 0.625 left after 10 whole days is
        // 15 hours.
        QTest::newRow("time of day still a time") << numberIn("10.625", "hh:mm").bytes() << "15:00";
    }

    void cellReadsAsShown()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QVERIFY(!bytes.isEmpty());
        import_file::Failure failure;
        const std::optional<cell_table::Table> table = import_file::fromBytes(bytes, &failure);
        QVERIFY2(table, qPrintable(failure.reason));
        // A2 and C2 are checked too, so an escape or a format in B2 cannot shift or leak into the
        // other columns.
        QCOMPARE(table->header, (QStringList{"Nome", "Note", "Anno"}));
        QCOMPARE(table->rows.size(), 1);
        QCOMPARE(table->cell(0, 0), u"Rivera");
        QCOMPARE(table->cell(0, 1).toString(), text);
        QCOMPARE(table->cell(0, 2), u"1969");
    }

    // Packages that are no workbook this program reads, refused with their own name.
    void refusedWithItsName_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");

        // The .bin parts are not XML, so the reader has to name the package from its part names
        // alone.
        const QByteArray bin("\x83\x01\x00", 3);
        QTest::newRow("Excel binary workbook")
            << zip_fixtures::zipOf({{"_rels/.rels", relationships({{"officeDocument", "xl/workbook.bin"}})},
                                    {"xl/workbook.bin", bin},
                                    {"xl/_rels/workbook.bin.rels", relationships({{"worksheet", "sheet1.bin"}})}})
            << QStringLiteral("\u00E8 una cartella di lavoro binaria di Excel (.xlsb): salvarla come .xlsx, .ods o "
                              ".csv");
        // No relationships and the name in capitals, yet it is still told apart as a binary
        // workbook.
        QTest::newRow("Excel binary workbook without relationships")
            << zip_fixtures::zipOf({{"[Content_Types].xml", kXmlDeclaration + "<Types/>"}, {"XL/Workbook.bin", bin}})
            << QStringLiteral("\u00E8 una cartella di lavoro binaria di Excel (.xlsb): salvarla come .xlsx, .ods o "
                              ".csv");
        QTest::newRow("presentation")
            << zip_fixtures::zipOf({{"_rels/.rels", relationships({{"officeDocument", "ppt/presentation.xml"}})},
                                    {"ppt/presentation.xml",
                                     kXmlDeclaration + "<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/"
                                                       "presentationml/2006/main\"/>"}})
            << QStringLiteral("\u00E8 un documento di Office ma non una cartella di lavoro di Excel (.xlsx)");
        // The relationships name no officeDocument at all, and it gets the same reason as a
        // presentation.
        QTest::newRow("package of another kind")
            << zip_fixtures::zipOf({{"_rels/.rels", relationships({{"thumbnail", "immagine.png"}})}})
            << QStringLiteral("\u00E8 un documento di Office ma non una cartella di lavoro di Excel (.xlsx)");
        Xlsx twice = sharedString("<si><t>Milan</t></si>");
        // Stored next to xl/sharedStrings.xml, this name matches it once letter case is ignored,
        // so the package is refused rather than one of the two being chosen.
        twice.extraParts = {{"XL/SHAREDSTRINGS.XML", "<sst/>"}};
        QTest::newRow("two parts whose names differ in letter case only")
            << twice.bytes()
            << QStringLiteral("xl/sharedStrings.xml: due parti con lo stesso nome, in lettere maiuscole e minuscole "
                              "diverse");
    }

    void refusedWithItsName()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QVERIFY(!bytes.isEmpty());
        import_file::Failure failure;
        QVERIFY(!import_file::fromBytes(bytes, &failure));
        // The reason is compared whole, not by its start, so every word of the message is fixed by
        // these cases.
        QCOMPARE(failure.reason, reason);
    }
};
ALBUMERO_TEST(WorkbooksAsWrittenTest)

#include "WorkbooksAsWrittenTest.moc"
