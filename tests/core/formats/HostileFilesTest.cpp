#include "support/HostileFiles.h"
#include "WorkbookFixtures.h"
#include "core/formats/CardImport.h"
#include "core/formats/ColumnMatch.h"
#include "core/formats/ImportFile.h"
#include "core/formats/XmlPart.h"
#include "core/formats/ZipContainer.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {

constexpr qsizetype MB = 1000 * 1000;

using namespace hostile_files;

// The parts of a ZIP file as its writer gave them, the two of a name too (libzip's writer
// refuses them): every entry stored, the local headers and the central directory by hand.
QByteArray storedZip(const QList<std::pair<QByteArray, QByteArray>>& parts)
{
    QByteArray out, directory;
    const auto le = [](QByteArray& to, quint64 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            to.append(char((v >> (8 * i)) & 0xFF));
    };
    for (const auto& [name, data] : parts) {
        const quint64 offset = quint64(out.size());
        for (QByteArray* to : {&out, &directory}) {
            const bool central = to == &directory;
            le(*to, central ? 0x02014b50 : 0x04034b50, 4);
            if (central)
                le(*to, 20, 2);
            le(*to, 20, 2);
            le(*to, 0, 2);
            le(*to, 0, 2);
            le(*to, 0, 4);
            le(*to, 0, 4); // the checksum: no entry is unpacked
            le(*to, quint64(data.size()), 4);
            le(*to, quint64(data.size()), 4);
            le(*to, quint64(name.size()), 2);
            le(*to, 0, 2);
            if (central) {
                le(*to, 0, 2);
                le(*to, 0, 2);
                le(*to, 0, 2);
                le(*to, 0, 4);
                le(*to, offset, 4);
            }
            *to += name;
        }
        out += data;
    }
    const quint64 start = quint64(out.size());
    out += directory;
    le(out, 0x06054b50, 4);
    le(out, 0, 4);
    le(out, quint64(parts.size()), 2);
    le(out, quint64(parts.size()), 2);
    le(out, quint64(directory.size()), 4);
    le(out, start, 4);
    le(out, 0, 2);
    return out;
}

} // namespace

// Files made to cost much (a few kilobytes that unpack to a huge cell, a token the XML parser
// has to see whole, millions of shared strings or ZIP entries, a row repeated a million
// times): each is refused for its reason early, before what it would cost is spent; the
// bound shows in the reason and in how little of the file was read, never in a time.
class HostileFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void refusedBeforeTheCost_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // How much of the part that carries the cost was parsed when the reading ended, in
        // thousandths at most (the watch's bar; 1000 when the cost is not in a worksheet).
        QTest::addColumn<int>("permille");

        const QString longCell = QStringLiteral("la cella della colonna A ha pi\u00F9 di 32.767 caratteri, pi\u00F9 di "
                                                "quanti ne tenga un foglio di calcolo");
        QTest::newRow(".xlsx of 250 KB holding one cell of 250 MB")
            << xlsxWithOneHugeCell(250 * MB) << QStringLiteral("riga 2: ") + longCell << 1;
        QTest::newRow(".xlsx whose sheet holds one attribute of 250 MB")
            << xlsxWithOneHugeToken(250 * MB, false)
            << QStringLiteral("xl/worksheets/sheet1.xml: un elemento o un commento di pi\u00F9 di 1 MB (riga 2), che "
                              "nessun foglio di calcolo scrive")
            << 10;
        QTest::newRow(".xlsx whose sheet holds one comment of 250 MB")
            << xlsxWithOneHugeToken(250 * MB, true)
            << QStringLiteral("xl/worksheets/sheet1.xml: un elemento o un commento di pi\u00F9 di 1 MB (riga 2), che "
                              "nessun foglio di calcolo scrive")
            << 10;
        QTest::newRow(".ods of 30 KB whose cell is 600 million spaces")
            << odsOfRepeatedSpaces(600000) << QStringLiteral("riga 2: ") + longCell << 10;
        QTest::newRow(".xlsx of 50 million empty shared strings")
            << xlsxOfEmptySharedStrings(50 * MB)
            << QStringLiteral("xl/sharedStrings.xml: pi\u00F9 di 2 milioni di testi, pi\u00F9 di quanti un foglio da "
                              "importare ne possa mostrare")
            << 0;
        QTest::newRow("ZIP file of 4.6 million entries")
            << zipOfManyEntries(4600000)
            << QStringLiteral("il file compresso dichiara pi\u00F9 di 10.000 parti, pi\u00F9 di quante ne abbia un "
                              "foglio di calcolo")
            << 0;
        QTest::newRow("CSV of one line of 200 MB")
            << csvOfOneLine(200 * MB)
            << QStringLiteral("riga 1: la cella della colonna 2 ha pi\u00F9 di 32.767 "
                              "caratteri, pi\u00F9 di quanti ne tenga un foglio "
                              "di calcolo")
            << 1;
        QTest::newRow(".ods of 500 bytes repeating one row 1 048 575 times")
            << odsRepeatingOneRow(1048575)
            << QStringLiteral("riga 2: una riga con del testo ripetuta 1048575 volte, pi\u00F9 di 1.000: eliminare "
                              "dal foglio le righe ripetute")
            << 1000;
        QTest::newRow(".ods with a row after a blank row repeated 9 x 10^18 times")
            << odsWithRowAfterBlankRun(9000000000000000000LL)
            << QStringLiteral("del testo oltre la riga 1.048.576, l'ultima di un foglio di calcolo") << 1000;
        QTest::newRow(".xlsx with a row numbered past the sheet's last")
            << xlsx(worksheet("<row r=\"1048577\"><c t=\"inlineStr\"><is><t>Rivera</t></is></c></row>"))
            << QStringLiteral("del testo oltre la riga 1.048.576, l'ultima di un foglio di calcolo") << 1000;
        QTest::newRow(".xlsx with a row numbered past an int")
            << xlsx(worksheet("<row r=\"3000000000\"><c t=\"inlineStr\"><is><t>Rivera</t></is></c></row>"))
            << QStringLiteral("del testo oltre la riga 1.048.576, l'ultima di un foglio di calcolo") << 1000;
        QTest::newRow(".xlsx of elements nested 3 million deep")
            << xlsx(worksheet(QByteArray("<x>").repeated(3000000) + QByteArray("</x>").repeated(3000000)))
            << QStringLiteral("xl/worksheets/sheet1.xml: elementi annidati oltre 1000 livelli (riga 2), che nessun "
                              "foglio di calcolo scrive")
            << 10;
        QTest::newRow("ZIP file with two entries of one name")
            << storedZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                          {"content.xml", "<x/>"},
                          {"content.xml", "<y/>"}})
            << QStringLiteral("il file compresso contiene due volte la parte content.xml") << 0;
    }

    void refusedBeforeTheCost()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QFETCH(int, permille);
        QVERIFY(!bytes.isEmpty());
        cell_table::Watch watch;
        import_file::Failure failure;
        QVERIFY(!import_file::fromBytes(bytes, &failure, &watch));
        const QString message =
            failure.line > 0 ? QStringLiteral("riga %1: %2").arg(failure.line).arg(failure.reason) : failure.reason;
        QCOMPARE(message, reason);
        QVERIFY2(watch.permille.load() <= permille, qPrintable(QString::number(watch.permille.load())));
    }

    // Within the bounds files read as before: the longest cell a spreadsheet holds, a row
    // repeated a thousand times, blank rows repeated to the sheet's last line, a ZIP file of
    // ten thousand entries.
    void readWithinTheBounds()
    {
        const QString longest(cell_table::kMaxCellLength, u'\u00E8');
        import_file::Failure failure;
        std::optional<cell_table::Table> table =
            import_file::fromBytes(xlsx(worksheet("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" +
                                                  longest.toUtf8() + "</t></is></c></row>")),
                                   &failure);
        QVERIFY2(table, qPrintable(failure.reason));
        QCOMPARE(table->cell(0, 0), longest);

        table = import_file::fromBytes(("Nome;Note\r\nRivera;\"" + longest + "\"\r\n").toUtf8(), &failure);
        QVERIFY2(table, qPrintable(failure.reason));
        QCOMPARE(table->cell(0, 1), longest);

        table = import_file::fromBytes(odsRepeatingOneRow(1000), &failure);
        QVERIFY2(table, qPrintable(failure.reason));
        QCOMPARE(table->rows.size(), 1000);
        QCOMPARE(table->rows.last().line, 1001);

        table = import_file::fromBytes(odsWithRowAfterBlankRun(1048574), &failure);
        QVERIFY2(table, qPrintable(failure.reason));
        QCOMPARE(table->rows.size(), 1);
        QCOMPARE(table->rows[0].line, 1048576);

        QList<QByteArray> names;
        for (int i = 0; i < 10000 - 2; ++i)
            names.append("Pictures/" + QByteArray::number(i) + ".png");
        QList<zip_fixtures::Part> parts;
        const QByteArray content = kXmlDeclaration +
                                   "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:"
                                   "office:1.0\" xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                                   "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                                   "<office:spreadsheet><table:table><table:table-row><table:table-cell><text:p>Nome"
                                   "</text:p></table:table-cell></table:table-row></table:table></office:spreadsheet>"
                                   "</office:body></office:document-content>";
        parts.append({"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true});
        parts.append({"content.xml", content});
        for (const QByteArray& name : names)
            parts.append({name.constData(), "x", true});
        const QByteArray many = zip_fixtures::zipOf(parts);
        QVERIFY(!many.isEmpty());
        table = import_file::fromBytes(many, &failure);
        QVERIFY2(table, qPrintable(failure.reason));
        QCOMPARE(table->header, QStringList{"Nome"});

        parts.append({"Pictures/ultima.png", "x", true});
        QVERIFY(!import_file::fromBytes(zip_fixtures::zipOf(parts), &failure));
        QCOMPARE(failure.reason, QStringLiteral("il file compresso dichiara pi\u00F9 di 10.000 parti, pi\u00F9 di "
                                                "quante ne abbia un foglio di calcolo"));
    }

    // A shared string shown in many cells is held once, whatever its length, so that a
    // small workbook cannot make gigabytes of the one string.
    // An Excel 97-2003 file whose directory says its mini stream holds 4 GB (found by the fuzzer)
    // is refused as damaged before the reading library allocates it.
    void excelStreamLargerThanItsFile()
    {
        QFile file(QStringLiteral(TEST_DATA_DIR "/flusso-4gb.xls"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        import_file::Failure failure;
        QVERIFY(!import_file::fromBytes(file.readAll(), &failure));
        QCOMPARE(failure.reason, QStringLiteral("il file di Excel 97-2003 (.xls) \u00E8 danneggiato"));
    }

    void sharedStringShownOftenIsHeldOnce()
    {
        const QByteArray longest(cell_table::kMaxCellLength, 'x');
        QByteArray rows;
        for (int r = 2; r <= 20001; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"s\"><v>0</v></c></row>";
        const QByteArray strings = kXmlDeclaration +
                                   "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>" +
                                   longest + "</t></si></sst>";
        import_file::Failure failure;
        const std::optional<cell_table::Table> table = import_file::fromBytes(xlsx(worksheet(rows), strings), &failure);
        QVERIFY2(table, qPrintable(failure.reason));
        QCOMPARE(table->rows.size(), 20000);
        QCOMPARE(table->cell(19999, 0), QString::fromLatin1(longest));
        QVERIFY(table->text.size() < 2 * longest.size());
    }

    // Parts read one after another cannot unpack to more than the container's bound
    // together, though each stays within its own.
    void partsBoundedTogether()
    {
        const QByteArray blank(ZipContainer::kMaxUnpacked / 3, ' ');
        QList<zip_fixtures::Part> parts{{"a.xml", blank}, {"b.xml", blank}, {"c.xml", blank}, {"d.xml", blank}};
        QString error;
        const std::unique_ptr<ZipContainer> zip = ZipContainer::open(zip_fixtures::zipOf(parts), &error);
        QVERIFY2(zip, qPrintable(error));
        const auto read = [&](const char* name) {
            return zip->readPieces(
                QString::fromLatin1(name), [](QByteArrayView, qint64) { return true; }, &error);
        };
        QVERIFY(read("a.xml"));
        QVERIFY(read("b.xml"));
        QVERIFY(read("c.xml"));
        QVERIFY(!read("d.xml"));
        QCOMPARE(error, QStringLiteral("d.xml: troppo grande (le parti lette superano insieme 512 MB)"));
    }
};
ALBUMERO_TEST(HostileFilesTest)

#include "HostileFilesTest.moc"
