/*
 * Tests that the editor's print and preview buttons open their card-sheet window as a child of the
 * editor, centred over it, and that what gets printed is what the editor shows at that moment,
 * even unsaved. onModal registers a callback that runs once the modal window is up. The callback
 * records the window's class and position and presses its print button, while PrintToPdf or
 * PreviewRecorder, set up beforehand, send the output to a PDF. When poppler tools are installed,
 * the PDF's words and page image are read back and checked.
 */
#include "gui/editor/EditorFixture.h"
#include "support/SheetPages.h"
#include "support/TestRegistry.h"

#include "gui/print/AnteprimaCartolina.h"
#include "gui/print/StampaCartolina.h"

#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTemporaryDir>

using namespace sheet_pages;

// The editor's print and preview buttons open their window centred over the editor, and the
// sheet shows what the editor shows at that moment, saved or not.
class PrintFromEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void printsTheUnsavedSheet_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("print") << "cmdStampa";
        QTest::newRow("preview") << "cmdAnteprima";
    }

    void printsTheUnsavedSheet()
    {
        QFETCH(QString, button);
        EditorFixture f;
        f.click("cmdNuovo");
        // The surrounding blanks are typed on purpose: the printed name is expected trimmed.
        f.box(card::Denominazione)->setText(QStringLiteral("  Giocatore [non salvato]  "));
        f.box(card::Luogo)->setText(QStringLiteral("Cassetto"));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("editor.pdf"));
        PrintToPdf printer(pdf);
        PreviewRecorder preview([&pdf](QPrintPreviewDialog& d) { PreviewRecorder::renderToPdf(d, pdf); });
        QPoint windowCentre, editorCentre;
        QString opened;
        // The window is only open while the modal call runs, so its class and geometry must be
        // captured inside this callback.
        const auto act = [&](CardSheetDialog* w) {
            opened = QLatin1String(w->metaObject()->className());
            QCOMPARE(w->parentWidget(), &f.editor);
            windowCentre = w->frameGeometry().center();
            editorCentre = f.editor.frameGeometry().center();
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnStampa")), Qt::LeftButton);
        };
        // This must be registered before the click, because the click blocks until the modal
        // window closes.
        onModal<CardSheetDialog>(act);
        f.click(button.toLatin1().constData());

        QCOMPARE(opened, QLatin1String(button == QLatin1String("cmdStampa") ? "TfrmStampaCartolina"
                                                                            : "TfrmAnteprimaCartolina"));
        QVERIFY2((windowCentre - editorCentre).manhattanLength() <= 2, "centred over the editor");
        // Exactly one of the print dialog and the preview was used.
        QCOMPARE(printer.asked + preview.shown, 1);
        // No dialog remains a child of the editor after printing.
        QCOMPARE(f.editor.findChildren<QDialog*>().size(), 0);
        QVERIFY(f.notices.verifyNoneLeft());

        if (!pdf::haveTools({QStringLiteral("pdftotext"), QStringLiteral("pdftoppm")}))
            QSKIP("poppler-utils are not installed: the printed sheet is not checked");
        const QList<pdf::Word> words = pdf::words(pdf);
        QCOMPARE(archiveNameOf(words), f.archiveName);
        QCOMPARE(valueOf(words, card::Denominazione), QStringLiteral("Giocatore [non salvato]"));
        QCOMPARE(valueOf(words, card::Luogo), QStringLiteral("Cassetto"));
        // The empty value field is printed as "0,00".
        QCOMPARE(valueOf(words, card::Valore), QStringLiteral("0,00"));
        QCOMPARE(valueOf(words, card::Tipologia), QString());
        // The front placeholder is printed in the photo box.
        const QImage page = pdf::pageImage(pdf, 60);
        bool drawn = false;
        // Scans a horizontal line through the photo box for any pixel that is not white.
        for (double x = 2; x < 188 && !drawn; x += 1)
            drawn = !isWhite(pixelAt(page, 60, x, 76.5));
        QVERIFY2(drawn, "the placeholder picture is printed");
    }
};

ALBUMERO_TEST(PrintFromEditorTest)
#include "PrintFromEditorTest.moc"
