/*
 * Builds a help guide as a QTextDocument and writes it as an A4 PDF. The guide opens with a
 * centred title page listing every topic's title and the maker's name and addresses, then gives
 * each topic a page of its own with its heading and paragraphs. path() places fileName() in the
 * program folder. write() builds a fresh document, prints it through a QPdfWriter at 300 dots per
 * inch and commits it through a QSaveFile.
 */
#include "core/help/HelpDocument.h"

#include "core/help/Maker.h"
#include "core/system/ProgramFolder.h"
#include "core/help/HelpTopics.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace help_document {

namespace {

// The printed document is laid out in units of 1/96 inch and scaled to the writer's
// resolution; spaces are given in millimetres.
constexpr int kDotsPerInch = 300;
constexpr qreal mm(qreal millimetres)
{
    // 25.4 mm is one inch, 96 units: mm(40) gives about 151.2 and mm(1.5) about 5.7.
    return millimetres * 96 / 25.4;
}

const QColor kDarkBlue(0x1F, 0x4E, 0x79);
const QColor kCrimson(0xDC, 0x14, 0x3C);
const QColor kGrey(0x4A, 0x4A, 0x4A);

QTextCharFormat charFormat(qreal pointSize, bool bold, const QColor& colour)
{
    QTextCharFormat f;
    f.setFontPointSize(pointSize);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setForeground(colour);
    return f;
}

QTextBlockFormat blockFormat(Qt::Alignment align, qreal top, qreal bottom, bool newPage = false)
{
    QTextBlockFormat f;
    f.setAlignment(align);
    f.setTopMargin(top);
    f.setBottomMargin(bottom);
    // With this format a page break comes before the block, which is how each topic heading starts
    // a new page.
    if (newPage)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return f;
}

// Adds a paragraph; the document's first block is used for the first one.
void paragraph(QTextCursor& cursor, const QTextBlockFormat& block, const QTextCharFormat& chars, const QString& text)
{
    if (!cursor.atStart())
        cursor.insertBlock();
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(chars);
    cursor.insertText(text, chars);
}

} // namespace

QString fileName()
{
    return QStringLiteral("Guida.pdf");
}

QString path()
{
    return program_folder::file(fileName());
}

void build(QTextDocument& document)
{
    // Clearing first lets the same document be built again without a second copy being appended.
    document.clear();
    document.setMetaInformation(QTextDocument::DocumentTitle,
                                QStringLiteral("Albumero - Guida all'utilizzo del software"));
    QTextCursor cursor(&document);

    // The title page: the product, what the document is, the topics it holds and the maker.
    const Qt::Alignment centre = Qt::AlignHCenter;
    paragraph(cursor, blockFormat(centre, 0, mm(1)), charFormat(40, true, kDarkBlue), QStringLiteral("Albumero"));
    paragraph(cursor, blockFormat(centre, 0, mm(40)), charFormat(20, false, kGrey),
              QStringLiteral("Guida all'utilizzo del software"));
    paragraph(cursor, blockFormat(centre, 0, mm(3)), charFormat(13, true, kDarkBlue), QStringLiteral("Argomenti"));
    for (help::Topic t : help::kAllTopics)
        paragraph(cursor, blockFormat(centre, 0, mm(1.5)), charFormat(13, false, kGrey), help::title(t));
    // The 60 mm top margin, about 227 units, sets the maker's name well apart from the list of
    // topics.
    paragraph(cursor, blockFormat(centre, mm(60), mm(1)), charFormat(11, true, kGrey), maker::name());
    paragraph(cursor, blockFormat(centre, 0, mm(1)), charFormat(11, false, kGrey),
              QString(maker::webAddress()).remove(QStringLiteral("https://")) + QStringLiteral("  -  ") +
                  maker::emailAddress());

    // One section per topic, each on a page of its own.
    for (help::Topic t : help::kAllTopics) {
        const help::HelpTopic topic = help::topic(t);
        paragraph(cursor, blockFormat(Qt::AlignLeft, 0, mm(5), true), charFormat(20, true, kCrimson), topic.title);
        for (const QString& text : topic.paragraphs)
            paragraph(cursor, blockFormat(Qt::AlignLeft, 0, mm(2.5)), charFormat(11, false, Qt::black), text);
    }
}

bool write(const QString& pdfPath)
{
    // QSaveFile writes to a temporary file and replaces pdfPath only on commit, so a failed print
    // leaves any earlier guide untouched.
    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        // The writer lives in its own scope so it is destroyed, ending the PDF, before commit()
        // replaces the file.
        QPdfWriter writer(&file);
        // The margins are 5 mm on each side.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                         QPageLayout::Millimeter));
        writer.setResolution(kDotsPerInch);
        writer.setTitle(QStringLiteral("Albumero - Guida all'utilizzo del software"));
        writer.setCreator(maker::name());
        QTextDocument document;
        build(document);
        document.print(&writer);
    }
    return file.commit();
}

} // namespace help_document
