/*
 * Checks that the export document opens as a worksheet in LibreOffice Calc. The test writes an
 * album archive of three fixture cards and loads it into the export grid. It writes the export
 * document to its usual path, has headless Calc save it as CSV in a temporary folder, and compares
 * the header row and each card row cell by cell. splitCsvLine turns each CSV line back into cells.
 * Where Calc is not found, the test is skipped rather than failed.
 */
#include "support/ExportFixtures.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "core/export/ExportDocument.h"
#include "core/export/ExportGridModel.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace export_fixtures;

namespace {

// One line of comma-separated values with double-quoted cells.
QStringList splitCsvLine(const QString& line)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // Inside quotes, a doubled quote stands for one literal quote and a comma stays part of
        // the text: `"a,""b"""` gives the single cell `a,"b"`.
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            cells.append(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    // The last cell is appended after the loop, so a line ending in a comma gives a trailing empty
    // cell and an empty line gives one empty cell.
    cells.append(cell);
    return cells;
}

} // namespace

// Opens the export file in LibreOffice Calc, headless, and reads the worksheet back as CSV:
// the file must open as a worksheet with the 21 headers and every cell, accents included.
class ExportSpreadsheetTest : public QObject
{
    Q_OBJECT

private slots:
    void opensAsWorksheetInLibreOfficeCalc()
    {
        // An empty result means no Calc program was found; the test then skips instead of failing.
        const QString office = calcProgram();
        if (office.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: the export is not opened in a spreadsheet program here "
                  "(apt-get install libreoffice-calc)");

        // The test program folder makes program paths resolve to a scratch location, so the
        // archive and the export file land there.
        TestProgramFolder folder;
        const QString archive = folder.file(QStringLiteral("Calciatori 1970.alb"));
        writeArchive(archive, threeCards());
        ExportGridModel model;
        QVERIFY(model.load(archive));
        // The export file is written to export_document::filePath(), the same path Calc is then
        // asked to open.
        QVERIFY(export_document::writeFile(export_document::filePath(), model));

        QTemporaryDir work;
        QString said;
        // `said` collects what LibreOffice printed, so that a missing CSV file can be explained in
        // the failure message.
        QFile csv(saveAsCsvWithCalc(office, export_document::filePath(), QStringLiteral("44,34,76"), work, &said));
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("no CSV written; LibreOffice said: ") + said));
        // Splitting on every line feed treats each physical line as one row; SkipEmptyParts drops
        // the empty part after the final line feed.
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);

        // One header line plus one line per card: three cards give 4 lines.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(splitCsvLine(lines[0]), exportedHeaders());
        // Cells are compared as texts only: the amount must come back as "12,50" and the accented
        // yes as "Sì".
        QCOMPARE(splitCsvLine(lines[1]), QStringList({"Giovanni Rivera",
                                                      "Milan",
                                                      "Italia",
                                                      "18/08/1943",
                                                      "10",
                                                      "Centrocampista",
                                                      "Figurina Panini 1970",
                                                      "1970",
                                                      "12,50",
                                                      "5x7",
                                                      "Ottima",
                                                      "Rara",
                                                      "P-70-123",
                                                      "Pagina 3",
                                                      "Statistiche",
                                                      "Mercatino",
                                                      "01/02/2020",
                                                      "Buono",
                                                      "Scaffale",
                                                      "Firma & dedica",
                                                      "S\u00ec"}));
        // Fields left empty come back as empty cells, and "<", ">" and "&" come back as plain
        // characters.
        QCOMPARE(splitCsvLine(lines[2]), QStringList({"Dino Zoff",
                                                      "Juventus",
                                                      "Italia",
                                                      "",
                                                      "1",
                                                      "Portiere",
                                                      "",
                                                      "1972",
                                                      "",
                                                      "",
                                                      "Pi\u00f9 che buona",
                                                      "Comune",
                                                      "J-72",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "Valore < 5 euro > 2",
                                                      "No"}));
        // As in any HTML table, a run of blanks inside a cell shows as one blank.
        QCOMPARE(splitCsvLine(lines[3]),
                 QStringList({"Gigi Riva", "Cagliari", "Italia",   "", "", "", "", "1970",        "", "", "",
                              "",          "C-70",     "Pagina 7", "", "", "", "", "Ripostiglio", "", ""}));
    }
};
ALBUMERO_TEST(ExportSpreadsheetTest)

#include "ExportSpreadsheetTest.moc"
