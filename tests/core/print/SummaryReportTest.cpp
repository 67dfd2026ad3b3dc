/*
 * Checks summary_report's page plan, footer text and PDF output. paginate is tested as pure
 * arithmetic: for each line count the pages must chain without gaps, carry the title only first
 * and the footer only last, and keep the footer band inside the 190 mm height. The print tests
 * draw real reports through QPdfWriter into temporary folders, and FixedClock pins the time the
 * footer prints. When poppler's pdfinfo and pdftotext are on the path, the page count, page size
 * and per-page text are read back; otherwise the test skips after the checks that need no tools.
 */
#include "support/CoreGuards.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include "core/print/SummaryReport.h"
#include "support/SummaryFixtures.h"

#include <QFileInfo>
#include <QPageRanges>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

using summary_fixtures::pdfText;
using summary_fixtures::runTool;

// Builds n lines numbered from 1 and zero-padded to three digits (7 gives "Riga 007 [DATE] fine"),
// so page boundaries can be found by searching for a number; n of 0 gives an empty list.
QStringList numberedLines(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines.append(QStringLiteral("Riga %1 [DATE] fine").arg(i, 3, 10, QLatin1Char('0')));
    return lines;
}

} // namespace

class SummaryReportTest : public QObject
{
    Q_OBJECT

private slots:
    // Pages of 190 mm inside the margins: the first holds the 8 mm title and 53 lines of
    // 3.3925 mm, the others 56 lines; the footer band (8 mm) follows the lines' band, which
    // is 10 units (2.65 mm) taller than its lines.
    void paginate_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("linesPerPage");

        QTest::newRow("empty list: title, empty band, footer") << 0 << QList<int>{0};
        QTest::newRow("one line") << 1 << QList<int>{1};
        QTest::newRow("50 lines and the footer fit on one page") << 50 << QList<int>{50};
        // With the first page's numbers, 50 lines give 8 + 50 × 3.3925 = 177.625 mm, and adding
        // 2.65 and the 8 mm footer ends at 188.275 mm; 51 lines make the same sum 191.6675 mm, so
        // the footer goes alone onto a second page that holds no lines.
        QTest::newRow("51 lines push the footer over") << 51 << QList<int>{51, 0};
        QTest::newRow("53 lines fill the first page") << 53 << QList<int>{53, 0};
        // 8 + 54 × 3.3925 = 191.195 mm exceeds 190, while 53 lines end at 187.8025 mm.
        QTest::newRow("the 54th line goes on") << 54 << QList<int>{53, 1};
        QTest::newRow("100 lines") << 100 << QList<int>{53, 47};
        // Later pages hold 56 lines (189.98 mm); 200 − 53 − 56 − 56 leaves 35 for the last page,
        // where the footer still fits.
        QTest::newRow("200 lines") << 200 << QList<int>{53, 56, 56, 35};
    }

    void paginate()
    {
        QFETCH(int, lines);
        QFETCH(QList<int>, linesPerPage);
        const QList<summary_report::Page> pages = summary_report::paginate(lines);
        QList<int> counts;
        int next = 0;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const summary_report::Page& page = pages.at(i);
            counts.append(page.lineCount);
            // Each page must start where the previous one ended, so no line is lost or printed
            // twice.
            QCOMPARE(page.firstLine, next);
            next += page.lineCount;
            QCOMPARE(page.title, i == 0);
            QCOMPARE(page.footer, i == pages.size() - 1);
        }
        QCOMPARE(counts, linesPerPage);
        const summary_report::Page& last = pages.last();
        // The footer band has to end inside the 190 mm page, with a small tolerance for
        // floating-point sums.
        QVERIFY(last.footerTop + summary_report::kFooterBandHeight <= 190.0 + 1e-9);
        // Only a single-page report has the title band above the lines of its last page.
        const double linesEnd =
            (pages.size() == 1 ? summary_report::kTitleBandHeight : 0.0) + last.lineCount * summary_report::kLineHeight;
        // The exact footer position is checked only when the last page carries lines or is the
        // only page; a footer alone on a later page is held just to the bound above.
        if (last.lineCount > 0 || pages.size() == 1)
            QVERIFY(qAbs(last.footerTop - (linesEnd + summary_report::kBandExtra)) < 1e-9);
    }

    void footerText()
    {
        // Date and time are zero-padded: 5 March at 9:07:05 prints as 05/03/2026 and 09:07:05.
        QCOMPARE(summary_report::footerText(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 5))),
                 QStringLiteral("Stampa eseguita in data 05/03/2026 alle ore 09:07:05"));
    }

    // 100 lines on landscape A4: the title on page 1 only, the footer once after the last
    // line, square brackets as they are.
    void printsHundredLinesToPdf()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("riepilogo.pdf"));
        // Pins the time the report reads, so the footer text compared below is known in advance.
        FixedClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 13, 24)));
        {
            // The writer lives in its own block, so it is destroyed and the PDF is finished on
            // disk before the file is measured or read.
            QPdfWriter writer(pdf);
            QVERIFY(
                summary_report::print(writer, QStringLiteral("Riepilogo [figurine] in archivio"), numberedLines(100)));
        }
        // This check runs even when the poppler tools are missing and the rest of the test is
        // skipped.
        QVERIFY(QFileInfo(pdf).size() > 0);

        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdfinfo/pdftotext (poppler-utils) are not installed: the PDF's pages and text are not checked");

        const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
        // Two pages, as paginate gives 53 + 47 for 100 lines.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(info));
        // A4 landscape: 841.89 x 595.28 points.
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        QVERIFY(qAbs(size.captured(1).toDouble() - 841.89) < 0.5);
        QVERIFY(qAbs(size.captured(2).toDouble() - 595.28) < 0.5);

        const QString footer = QStringLiteral("Stampa eseguita in data 16/12/2026 alle ore 10:13:24");
        const QString first = pdfText(pdf, 1);
        const QString second = pdfText(pdf, 2);
        QVERIFY(first.contains(QStringLiteral("Riepilogo [figurine] in archivio")));
        // The title is printed on the first page only.
        QVERIFY(!second.contains(QStringLiteral("Riepilogo [figurine]")));
        QVERIFY(first.contains(QStringLiteral("Riga 001 [DATE] fine")));
        QVERIFY(first.contains(QStringLiteral("Riga 053 [DATE] fine")));
        QVERIFY(!first.contains(QStringLiteral("Riga 054")));
        QVERIFY(second.contains(QStringLiteral("Riga 054 [DATE] fine")));
        QVERIFY(second.contains(QStringLiteral("Riga 100 [DATE] fine")));
        QVERIFY(!first.contains(QStringLiteral("Stampa eseguita")));
        // The footer appears exactly once, on the last page.
        QCOMPARE(second.count(footer), 1);
        QVERIFY2(second.indexOf(footer) > second.indexOf(QStringLiteral("Riga 100")), "footer after the last line");
    }

    // The pages chosen in the print dialog are the only ones printed.
    void printsOnlyTheChosenPages()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("pagina2.pdf"));
        {
            QPdfWriter writer(pdf);
            // QPageRanges counts pages from 1, so only the report's second page is selected.
            QPageRanges second;
            second.addPage(2);
            writer.setPageRanges(second);
            QVERIFY(summary_report::print(writer, QStringLiteral("Riepilogo figurine in archivio"), numberedLines(100)));
        }
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdfinfo/pdftotext (poppler-utils) are not installed: the PDF's pages are not checked");
        const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
        // The selected page becomes the only page of the PDF; it carries no title but does carry
        // the footer, since it is the report's last page.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        const QString page = pdfText(pdf, 1);
        QVERIFY(!page.contains(QStringLiteral("Riepilogo figurine in archivio")));
        QVERIFY(page.contains(QStringLiteral("Riga 054 [DATE] fine")));
        QVERIFY(page.contains(QStringLiteral("Stampa eseguita in data ")));
    }

    // Pages chosen beyond the end of the report print nothing: no sheet comes out.
    void pagesBeyondTheEndPrintNothing()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("oltre.pdf"));
        {
            QPdfWriter writer(pdf);
            QPageRanges beyond;
            // Ten lines fit on one page, so pages 5 to 9 select nothing; print still reports
            // success and the file stays empty.
            beyond.addRange(5, 9);
            writer.setPageRanges(beyond);
            QVERIFY(summary_report::print(writer, QStringLiteral("Riepilogo figurine in vendita"), numberedLines(10)));
        }
        QCOMPARE(QFileInfo(pdf).size(), 0);
    }

    void printsAnEmptyList()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("vuoto.pdf"));
        FixedClock clock(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        {
            QPdfWriter writer(pdf);
            // An empty list still yields one page with the title and the footer, as the paginate
            // row for 0 lines expects.
            QVERIFY(summary_report::print(writer, QStringLiteral("Riepilogo figurine in vendita"), {}));
        }
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the PDF's text is not checked");
        const QString text = runTool(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        const QString page = pdfText(pdf, 1);
        QVERIFY(page.contains(QStringLiteral("Riepilogo figurine in vendita")));
        QVERIFY(page.contains(QStringLiteral("Stampa eseguita in data 02/01/2026 alle ore 03:04:05")));
    }
};

ALBUMERO_TEST(SummaryReportTest)
#include "SummaryReportTest.moc"
