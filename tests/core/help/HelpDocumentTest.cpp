#include "support/SummaryFixtures.h"
#include "support/TestRegistry.h"

#include "core/help/HelpDocument.h"
#include "core/help/HelpTopics.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

namespace {

// The text of a PDF with every run of blanks and line breaks made one blank, so sentences
// wrapped over lines read whole; ligatures are folded into their letters.
QString flatText(const QString& pdf, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    return summary_fixtures::runTool(QStringLiteral("pdftotext"), args)
        .normalized(QString::NormalizationForm_KC)
        .simplified();
}

int pageCount(const QString& pdf)
{
    const QString info = summary_fixtures::runTool(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(u'\n')) {
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return 0;
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

} // namespace

class HelpDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    // The Guida.pdf the build wrote: an A4 title page, then each topic's title and opening
    // sentence on a page of its own, in order.
    void builtDocumentHoldsEveryTopic()
    {
        if (!havePoppler())
            QSKIP("poppler-utils (pdftotext, pdfinfo) are not installed");
        const QString pdf = QStringLiteral(HELP_DOCUMENT_PATH);
        QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
        QVERIFY(summary_fixtures::runTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("(A4)")));

        const QString titlePage = flatText(pdf, 1);
        QVERIFY(titlePage.startsWith(QStringLiteral("Albumero Guida all'utilizzo del software")));

        const int pages = pageCount(pdf);
        int page = 1;
        for (help::Topic t : help::kAllTopics) {
            const help::HelpTopic topic = help::topic(t);
            const QString opening = topic.title + u' ' + topic.paragraphs.first();
            // The next page that begins with the topic's title and opening sentence.
            while (++page <= pages && !flatText(pdf, page).startsWith(opening)) {
            }
            QVERIFY2(page <= pages, qPrintable(topic.title));
            if (t == help::kAllTopics.front())
                QCOMPARE(page, 2); // the title page is one page
        }
        // Every paragraph is in the document, whole, also one that goes on over a page: each
        // page's text without the number at its foot.
        QStringList pagesText;
        for (int p = 1; p <= pages; ++p)
            pagesText.append(flatText(pdf, p).remove(QRegularExpression(QStringLiteral(" ?\\d+$"))));
        const QString all = pagesText.join(u' ');
        for (help::Topic t : help::kAllTopics) {
            for (const QString& p : help::topic(t).paragraphs)
                QVERIFY2(all.contains(p), qPrintable(p));
        }
    }

    void writeReportsAFileThatCannotBeWritten()
    {
        QTemporaryDir dir;
        QVERIFY(!help_document::write(dir.filePath(QStringLiteral("missing/Guida.pdf"))));
        QVERIFY(help_document::write(dir.filePath(QStringLiteral("Guida.pdf"))));
        QVERIFY(QFile(dir.filePath(QStringLiteral("Guida.pdf"))).size() > 1000);
    }
};
ALBUMERO_TEST(HelpDocumentTest)

#include "HelpDocumentTest.moc"
