#include "ToolTestKit.h"
#include "core/export/ExportDocument.h"
#include "core/export/ExportGridModel.h"
#include "core/formats/CardImport.h"
#include "core/system/ProgramFolder.h"
#include "support/ExportFixtures.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace toolkit;

// A CSV that LibreOffice Calc saved from the program's spreadsheet export imports back into
// the same cards, whichever separator and encoding Calc was told to write.
class ToolSpreadsheetTest : public QObject
{
    Q_OBJECT

private slots:
    void importsWhatCalcSaved_data()
    {
        QTest::addColumn<QString>("filterOptions"); // separator, quote, character set of Calc's CSV filter
        QTest::newRow("comma, UTF-8") << "44,34,76";
        QTest::newRow("semicolon, Windows-1252") << "59,34,1";
    }

    void importsWhatCalcSaved()
    {
        QFETCH(QString, filterOptions);
        const QString office = export_fixtures::calcProgram();
        if (office.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: no CSV saved by Calc to import here "
                  "(apt-get install libreoffice-calc-nogui)");

        // Cards as the editor saves them, with what a spreadsheet could change: accented
        // letters, amounts with the decimal comma, a date, a year, & < > ; and quotes. The
        // export leaves out the attachments, so these cards have none.
        card::CardRecord a = cardOf("Nicol\u00F2 Barella", "Cagliari", "Italia", "2016", "C-16", "12,50", "S\u00EC");
        a[card::Serie] = "07/02/1997";
        a[card::Note] = "Firma & dedica <rara>; \"bella\"";
        a[card::Carta] = QStringLiteral("Pi\u00F9 che buona \u20AC");
        a[card::Periodo] = "15";
        card::CardRecord b = cardOf("Dino Zoff", "Juventus", "Italia", "1972", "J-72", "0,00", "No");
        b[card::Disegnatore] = "1";
        card::CardRecord c = cardOf("Johan Cruyff", "Ajax", "Olanda", "1974", "A-74", "1234,05", "No");
        TestProgramFolder folder;
        const QString original = program_folder::file("Originale.alb");
        writeArchive(original, {a, b, c});
        ExportGridModel model;
        QVERIFY(model.load(original));
        QVERIFY(export_document::writeFile(export_document::filePath(), model));

        QTemporaryDir work;
        QString said;
        const QString csv =
            export_fixtures::saveAsCsvWithCalc(office, export_document::filePath(), filterOptions, work, &said);
        QVERIFY2(!csv.isEmpty(), qPrintable("no CSV written; LibreOffice said: " + said));

        const QString imported = program_folder::file("Importato.alb");
        writeArchive(imported, {});
        const Run r = run({"import-csv", imported, csv});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.contains("colonne assenti, lasciate vuote: Allegato 1,"), qPrintable(r.err));
        QCOMPARE(bytesOf(imported), bytesOf(original));
    }

    void formulaTextsStayTextInCalc_data()
    {
        QTest::addColumn<bool>("csv"); // the companion's CSV, or the program's spreadsheet export
        QTest::newRow("spreadsheet export") << false;
        QTest::newRow("CSV of export-csv") << true;
    }

    // Cards whose texts begin as formulas do open in LibreOffice Calc with those texts as
    // text: nothing is calculated and no link is made. Amounts stay numbers.
    void formulaTextsStayTextInCalc()
    {
        QFETCH(bool, csv);
        const QString office = export_fixtures::calcProgram();
        if (office.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed (apt-get install libreoffice-calc-nogui)");

        card::CardRecord a =
            cardOf("=1+1", "@SOMMA(A1:A3)", "Italia", "1970", "=HYPERLINK(\"http://x.it\";\"x\")", "-5,00", "No");
        a[card::Serie] = "-2+3";
        a[card::Note] = "+1+1";
        TestProgramFolder folder;
        const QString album = program_folder::file("Formule.alb");
        writeArchive(album, {a});
        QString file;
        if (csv) {
            file = program_folder::file("Formule.csv");
            QCOMPARE(run({"export-csv", album, file}).status, 0);
        } else {
            ExportGridModel model;
            QVERIFY(model.load(album));
            QVERIFY(export_document::writeFile(export_document::filePath(), model));
            file = export_document::filePath();
        }

        QTemporaryDir work;
        QString said;
        const QString saved = export_fixtures::saveAsCsvWithCalc(office, file, "59,34,76", work, &said,
                                                                 csv ? "CSV:59,34,76,1" : QString());
        QVERIFY2(!saved.isEmpty(), qPrintable("no CSV written; LibreOffice said: " + said));
        const QStringList lines = QString::fromUtf8(bytesOf(saved)).split(QStringLiteral("\n"));
        QVERIFY(lines.size() >= 2);
        // Calc's CSV quotes a text cell holding the separator or a quote and writes a number
        // as it shows it; a formula would show its result (2, x, 1).
        const QString marks = csv ? QStringLiteral("'") : QString();
        const QStringList cells = lines[1].split(u';');
        QVERIFY2(cells.size() >= 21, qPrintable(lines[1]));
        QCOMPARE(cells[0], marks + "=1+1");
        QCOMPARE(cells[1], marks + "@SOMMA(A1:A3)");
        QCOMPARE(cells[3], marks + "-2+3");
        QCOMPARE(cells[8], "-5,00");
        QVERIFY2(lines[1].contains(marks + "=HYPERLINK(\"\"http://x.it\"\""), qPrintable(lines[1]));
    }

    // export writes the format its file's name asks for: .xls exactly as the export window
    // writes it, .xlsx and .ods workbooks that import back into the album's cards, .csv as
    // export-csv writes it; another name is refused and nothing is written.
    void exportWritesTheFormatOfItsName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind"); // as the import tells it
        QTest::newRow("xls") << "uscita.xls"
                             << "HTML";
        QTest::newRow("xlsx") << "uscita.xlsx"
                              << "XLSX";
        QTest::newRow("ods, the name in capitals") << "USCITA.ODS"
                                                   << "ODS";
        QTest::newRow("csv") << "uscita.csv"
                             << "CSV";
    }
    void exportWritesTheFormatOfItsName()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        TestProgramFolder folder;
        const QString album = program_folder::file("Album.alb");
        const std::vector<card::CardRecord> cards = {
            cardOf(QStringLiteral("Nicol\u00F2 Barella"), "Cagliari", "Italia", "2016", "C-16", "12,50", "S\u00EC"),
            cardOf("=1+1", "Juventus", "Italia", "1972", "J-72", "0,00", "No")};
        writeArchive(album, cards);
        const QString path = program_folder::file(file);
        const Run r = run({"export", "Album", path});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("Esportate 2 schede in %1\n").arg(QDir::toNativeSeparators(path)));

        if (kind == u"HTML") {
            ExportGridModel model;
            QVERIFY(model.load(album));
            QCOMPARE(bytesOf(path), export_document::document(model));
        } else if (kind == u"CSV") {
            const QString csv = program_folder::file("export-csv.csv");
            QCOMPARE(run({"export-csv", "Album", csv}).status, 0);
            QCOMPARE(bytesOf(path), bytesOf(csv));
        }
        const card_import::FileImport back = card_import::importPath(path);
        QCOMPARE(cell_table::kindName(back.kind), kind);
        QCOMPARE(back.plan.errors.size(), 0);
        QCOMPARE(back.cards, cards);
    }

    void exportRefusesAnotherName()
    {
        TestProgramFolder folder;
        writeArchive(program_folder::file("Album.alb"), {cardOf("A", "T", "P", "2000", "C", "1,00", "No")});
        const QString path = program_folder::file("uscita.txt");
        const Run r = run({"export", "Album", path});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(".xls, .xlsx, .ods o .csv"), qPrintable(r.err));
        QVERIFY(!QFile::exists(path));
    }
};
ALBUMERO_TEST(ToolSpreadsheetTest)

#include "ToolSpreadsheetTest.moc"
