/*
 * Tests the print window and the preview window, which share CardSheetDialog and almost all of
 * their behaviour, so most tests run once for each value of Which. A test fills a FakeCardSheet,
 * opens a window over the sheet's own window with open(), and presses "btnStampa" through
 * printOrPreview. That function sends the output to a PDF through PrintToPdf or by rendering the
 * preview's pages. When poppler tools are installed, the PDF's words and pixels are checked;
 * otherwise the tests skip after their file checks. NoticeRecorder captures the warnings the
 * windows give.
 */
#include "support/SheetPages.h"
#include "support/TestRegistry.h"
#include "support/gui/FakeCardSheet.h"
#include "support/gui/Guards.h"

#include "gui/kit/PhotoBox.h"
#include "gui/kit/WindowKit.h"
#include "gui/print/AnteprimaCartolina.h"
#include "gui/print/StampaCartolina.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <memory>
#include <stdexcept>

using namespace sheet_pages;

namespace {

// The failure texts are compared verbatim, including the "\n\r\n\r" that separates their two
// sentences.
const QString kPrintFailed = QStringLiteral(
    "Attenzione: la stampa non \u00e8 andata a buon fine.\n\r\n\rSi consiglia di ridurre le dimensioni della foto.");
const QString kPreviewFailed =
    QStringLiteral("Attenzione: la visualizzazione dell'anteprima di stampa non \u00e8 andata a buon fine.\n\r\n\rSi "
                   "consiglia di ridurre le dimensioni della foto.");

// Declared as a metatype below so that it can serve as a QTest data column.
enum class Which
{
    Print,
    Preview
};

// A solid RGB32 image, so pixel checks can tell the front colour apart from the green back.
QImage filled(QColor colour, QSize size = QSize(80, 60))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A sheet that cannot be read, as when the editor's state fails mid-way.
class BrokenSheet : public FakeCardSheet
{
public:
    // Throws on every read of the record, which drives the "sheet unreadable" rows.
    card::CardRecord sheetRecord() const override { throw std::runtime_error("the sheet cannot be read"); }
};

// A card on a fake editor sheet: every field but the for-sale mark and attachments printed.
void fillSheet(FakeCardSheet& sheet, const QString& player, QColor front)
{
    // This name is printed as the archive name.
    sheet.name = QStringLiteral("Calciatori 1970");
    sheet.record = card::CardRecord();
    sheet.record[card::Denominazione] = player;
    sheet.record[card::Tipologia] = QStringLiteral("Squadra [Alfa]");
    sheet.record[card::Valore] = QStringLiteral("3,50");
    sheet.record[card::Note] = QStringLiteral("Nota di ") + player;
    // The for-sale mark and the attachment fields are set only so the tests can check they are
    // left off the sheet.
    sheet.record[card::InVendita] = card::forSaleYes();
    sheet.record[card::File01] = QStringLiteral("ricevuta_segreta.pdf");
    sheet.record[card::Desc02] = QStringLiteral("Certificato autenticita");
    sheet.front = filled(front);
    sheet.back = filled(Qt::green);
}

// The returned window is owned by the pointer and parented to owner. Every test declares its sheet
// before the window, so the window is destroyed first.
std::unique_ptr<CardSheetDialog> open(Which which, CardSheet& sheet, QWidget* owner)
{
    std::unique_ptr<CardSheetDialog> w;
    if (which == Which::Print)
        w = std::make_unique<TfrmStampaCartolina>(sheet, owner);
    else
        w = std::make_unique<TfrmAnteprimaCartolina>(sheet, owner);
    w->show();
    return w;
}

void click(QWidget* window, const char* button)
{
    QTest::mouseClick(window->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
}

// Presses the window's print or preview button; the sheet ends in `pdf` either way (the
// preview's pages are rendered there). Returns how many times the dialog or preview came up.
int printOrPreview(Which which, CardSheetDialog& window, const QString& pdf)
{
    if (which == Which::Print) {
        // The recorder must exist while the click runs, because the print dialog is answered
        // during the click.
        PrintToPdf printer(pdf);
        click(&window, "btnStampa");
        return printer.asked;
    }
    // The callback runs while the preview is open and renders its pages to pdf before the preview
    // closes.
    PreviewRecorder preview([&pdf](QPrintPreviewDialog& d) { PreviewRecorder::renderToPdf(d, pdf); });
    click(&window, "btnStampa");
    return preview.shown;
}

using Placements = QList<QPair<QString, QRect>>;

// Shared by the _data slots that only vary the window.
void addWindows()
{
    QTest::addColumn<Which>("which");
    QTest::newRow("print window") << Which::Print;
    QTest::newRow("preview window") << Which::Preview;
}

} // namespace

Q_DECLARE_METATYPE(Which)

class PrintWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("button");
        // The object name and expected geometry of each kit::Picture in the window.
        QTest::addColumn<Placements>("pictures");
        QTest::newRow("print window") << Which::Print << " Stampa documento"
                                      << "Stampa" << Placements{{"icoInf01", {23, 30, 315, 192}}};
        QTest::newRow("preview window") << Which::Preview << " Anteprima di stampa"
                                        << "Mostra anteprima"
                                        << Placements{{"icoInf01", {28, 28, 225, 83}},
                                                      {"imgLogo01", {280, 31, 51, 81}},
                                                      {"imgSezione04", {30, 140, 66, 69}},
                                                      {"icoInf02", {112, 140, 209, 67}}};
    }

    void layout()
    {
        QFETCH(Which, which);
        QFETCH(QString, caption);
        QFETCH(QString, button);
        QFETCH(Placements, pictures);
        FakeCardSheet sheet;
        const auto w = open(which, sheet, &sheet.window);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->size(), QSize(364, 287));
        // Equal minimum and maximum sizes make the window fixed-size.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(!(w->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
        QCOMPARE(w->findChild<QWidget*>(QStringLiteral("shpSfondo"))->geometry(), QRect(18, 18, 326, 215));

        auto* annulla = w->findChild<QPushButton*>(QStringLiteral("btnAnnulla"));
        auto* stampa = w->findChild<QPushButton*>(QStringLiteral("btnStampa"));
        QCOMPARE(annulla->text(), QStringLiteral("Annulla"));
        QCOMPARE(annulla->geometry(), QRect(18, 243, 145, 28));
        QCOMPARE(stampa->text(), button);
        QCOMPARE(stampa->geometry(), QRect(200, 243, 145, 28));
        for (QPushButton* b : {annulla, stampa}) {
            QCOMPARE(b->font().family(), QStringLiteral("Verdana"));
            QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
        }
        for (const auto& [name, rect] : pictures) {
            auto* picture = w->findChild<kit::Picture*>(name);
            QVERIFY2(picture, qPrintable(name));
            QCOMPARE(picture->geometry(), rect);
            QVERIFY(!picture->pixmap().isNull());
        }
        if (which == Which::Preview)
            QCOMPARE(w->findChild<QWidget*>(QStringLiteral("shpSepara"))->geometry(), QRect(26, 120, 311, 6));
        // Both photo holders exist but stay hidden, each at a fixed size of 297 x 184.
        for (const char* hidden : {"imgLogo", "imgTemp"}) {
            auto* holder = w->findChild<PhotoBox*>(QLatin1String(hidden));
            QVERIFY(holder && !holder->isVisible());
            QCOMPARE(holder->size(), QSize(297, 184));
        }
    }

    // The window stands in the middle of the window that opened it, wherever that is.
    void centredOnItsOwner_data() { addWindows(); }
    void centredOnItsOwner()
    {
        QFETCH(Which, which);
        FakeCardSheet sheet;
        // The owner is moved away from the screen origin, so the window has to follow wherever the
        // owner is placed.
        sheet.window.setGeometry(40, 30, 700, 500);
        sheet.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet.window));
        const auto w = open(which, sheet, &sheet.window);
        const QPoint offset = w->frameGeometry().center() - sheet.window.frameGeometry().center();
        // A tolerance of 2 px absorbs rounding when the centre is computed; the message shows the
        // x and y offsets.
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1 %2").arg(offset.x()).arg(offset.y())));
    }

    // On show the window takes the editor's front photo, shared rather than copied, or the
    // fallback picture when the sheet has none.
    void showTakesTheFrontPhoto_data() { addWindows(); }
    void showTakesTheFrontPhoto()
    {
        QFETCH(Which, which);
        FakeCardSheet sheet;
        sheet.front = filled(Qt::red);
        sheet.back = filled(Qt::green);
        auto w = open(which, sheet, &sheet.window);
        // An equal cache key means the window holds the same shared image data as the sheet, not a
        // copy.
        QCOMPARE(w->photo().cacheKey(), sheet.front.cacheKey());

        // With a null front, the window falls back to the 297 x 184 image held by imgTemp.
        sheet.front = QImage();
        w = open(which, sheet, &sheet.window);
        const QImage fallback = w->findChild<PhotoBox*>(QStringLiteral("imgTemp"))->image();
        QCOMPARE(fallback.size(), QSize(297, 184));
        QCOMPARE(w->photo(), fallback);
    }

    // The sheet holds what the editor shows, and not the back photo, the for-sale mark or
    // the attachments; the window closes without a notice.
    void printsWhatTheEditorShows_data() { addWindows(); }
    void printsWhatTheEditorShows()
    {
        QFETCH(Which, which);
        NoticeRecorder notices;
        FakeCardSheet sheet;
        fillSheet(sheet, QStringLiteral("Mario [Rossi]"), Qt::red);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("scheda.pdf"));
        const auto w = open(which, sheet, &sheet.window);
        QCOMPARE(printOrPreview(which, *w, pdf), 1);
        // The window closes after printing.
        QVERIFY(!w->isVisible());
        QVERIFY(QFileInfo(pdf).size() > 0);
        if (!pdf::haveTools({QStringLiteral("pdftotext"), QStringLiteral("pdftoppm")}))
            QSKIP("poppler-utils are not installed: the printed sheet is not checked");

        if (which == Which::Print) // the job carries its name to the printer queue (the PDF's title)
            QVERIFY(pdf::runTool(QStringLiteral("pdfinfo"), {pdf})
                        .contains(QRegularExpression(QStringLiteral("Title:\\s+Scheda Figurina\\n"))));
        const QList<pdf::Word> words = pdf::words(pdf);
        QCOMPARE(archiveNameOf(words), QStringLiteral("Calciatori 1970"));
        QCOMPARE(valueOf(words, card::Denominazione), QStringLiteral("Mario [Rossi]"));
        QCOMPARE(valueOf(words, card::Tipologia), QStringLiteral("Squadra [Alfa]"));
        QCOMPARE(valueOf(words, card::Valore), QStringLiteral("3,50"));
        QCOMPARE(valueOf(words, card::Note), QStringLiteral("Nota di Mario [Rossi]"));
        const QString all = pdf::allWords(words);
        // None of the for-sale or attachment values set by fillSheet appears in the printed words.
        QVERIFY(!all.contains(QStringLiteral("S\u00EC")));
        QVERIFY(!all.contains(QStringLiteral("ricevuta_segreta")));
        QVERIFY(!all.contains(QStringLiteral("Certificato")));

        const QImage page = pdf::pageImage(pdf, 60);
        // The point inside the photo box shows the red front.
        QVERIFY(isRed(pixelAt(page, 60, 95, 76.5)));
        // The whole page is scanned, so green anywhere would mean the back photo was printed.
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                QVERIFY2(!isGreen(page.pixel(x, y)), "the back photo is not printed");
    }

    // A 12000 x 9000 photo prints and previews; the window holds the editor's picture itself,
    // not a copy of it.
    void veryLargePhotoPrints_data() { addWindows(); }
    void veryLargePhotoPrints()
    {
        QFETCH(Which, which);
        NoticeRecorder notices;
        FakeCardSheet sheet;
        fillSheet(sheet, QStringLiteral("Grande"), Qt::red);
        sheet.front = filled(Qt::red, QSize(12000, 9000));
        QVERIFY(!sheet.front.isNull());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("grande.pdf"));
        const auto w = open(which, sheet, &sheet.window);
        // Even at this size, the window holds the sheet's image without copying it.
        QCOMPARE(w->photo().cacheKey(), sheet.front.cacheKey());
        QCOMPARE(printOrPreview(which, *w, pdf), 1);
        QVERIFY(QFileInfo(pdf).size() > 0);
        // A bound on the size of the output file.
        QVERIFY(QFileInfo(pdf).size() < 20 * 1024 * 1024);
        if (!pdf::haveTools({QStringLiteral("pdftoppm")}))
            QSKIP("pdftoppm (poppler-utils) is not installed: the printed sheet is not checked");
        const QImage page = pdf::pageImage(pdf, 60);
        QVERIFY(isRed(pixelAt(page, 60, 95, 76.5)));
    }

    // Two uses for two cards: nothing of the first stays on the second's sheet.
    void eachUseStartsFresh()
    {
        FakeCardSheet sheet;
        QTemporaryDir dir;
        QList<QString> pdfs;
        for (const QString& player : {QStringLiteral("Primo"), QStringLiteral("Secondo")}) {
            // The second card gets a blue front and an empty type, so any red or type value left
            // over from the first card would show.
            fillSheet(sheet, player, player == QStringLiteral("Primo") ? Qt::red : Qt::blue);
            if (player == QStringLiteral("Secondo"))
                sheet.record[card::Tipologia].clear();
            pdfs.append(dir.filePath(player + QStringLiteral(".pdf")));
            const auto w = open(Which::Print, sheet, &sheet.window);
            printOrPreview(Which::Print, *w, pdfs.last());
        }
        if (!pdf::haveTools({QStringLiteral("pdftotext"), QStringLiteral("pdftoppm")}))
            QSKIP("poppler-utils are not installed: the printed sheets are not checked");
        const QList<pdf::Word> second = pdf::words(pdfs.last());
        QCOMPARE(valueOf(second, card::Denominazione), QStringLiteral("Secondo"));
        QCOMPARE(valueOf(second, card::Tipologia), QString());
        QVERIFY(!pdf::allWords(second).contains(QStringLiteral("Primo")));
        // The photo point of the second sheet must not show the first card's red.
        QVERIFY(!isRed(pixelAt(pdf::pageImage(pdfs.last(), 60), 60, 95, 76.5)));
    }

    // "Annulla" and a cancelled print dialog print nothing and close the window, with no notice.
    void cancellingPrintsNothing()
    {
        NoticeRecorder notices;
        FakeCardSheet sheet;
        fillSheet(sheet, QStringLiteral("Mario"), Qt::red);
        {
            PrintToPdf cancel; // an empty path cancels the dialog
            const auto w = open(Which::Print, sheet, &sheet.window);
            click(w.get(), "btnStampa");
            QCOMPARE(cancel.asked, 1);
            QVERIFY(!w->isVisible());
        }
        // In both windows "Annulla" closes without opening a dialog or preview, and no file is
        // written.
        for (Which which : {Which::Print, Which::Preview}) {
            QTemporaryDir dir;
            PrintToPdf printer(dir.filePath(QStringLiteral("mai.pdf")));
            PreviewRecorder preview;
            const auto w = open(which, sheet, &sheet.window);
            click(w.get(), "btnAnnulla");
            QVERIFY(!w->isVisible());
            QCOMPARE(printer.asked + preview.shown, 0);
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("mai.pdf"))));
        }
        QVERIFY(notices.verifyNoneLeft());
    }

    // A sheet that cannot be filled, or a page that cannot be printed, gives the window's
    // warning and the window closes.
    void failureGivesTheWindowsNotice_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<bool>("sheetFails");
        QTest::addColumn<QString>("notice");
        QTest::newRow("print: sheet unreadable") << Which::Print << true << kPrintFailed;
        QTest::newRow("print: printer fails") << Which::Print << false << kPrintFailed;
        QTest::newRow("preview: sheet unreadable") << Which::Preview << true << kPreviewFailed;
        QTest::newRow("preview: page fails") << Which::Preview << false << kPreviewFailed;
    }

    void failureGivesTheWindowsNotice()
    {
        QFETCH(Which, which);
        QFETCH(bool, sheetFails);
        QFETCH(QString, notice);
        NoticeRecorder notices;
        BrokenSheet broken;
        FakeCardSheet good;
        fillSheet(good, QStringLiteral("Mario"), Qt::red);
        // Picks the broken sheet for failures of the record and the good sheet for failures of the
        // output; the owner below is broken.window in both cases.
        CardSheet& sheet = sheetFails ? static_cast<CardSheet&>(broken) : good;
        // A PDF in a folder that does not exist cannot be written.
        const QString unwritable = QStringLiteral("/nonexistent-folder-for-albumero/scheda.pdf");
        const auto w = open(which, sheet, &broken.window);
        printOrPreview(which, *w, unwritable);
        QVERIFY(!w->isVisible());
        // Each failure gives exactly one Warning with OK and Cancel buttons, carrying the window's
        // own text.
        QCOMPARE(notices.take(),
                 QList<notices::Notice>({{notices::Kind::Warning, notices::Buttons::OkCancel, notice}}));
    }

    // The preview is modal and maximised, opens at 100 %, and its toolbar offers print,
    // zoom, full screen and close only.
    void previewIsModalMaximisedWithItsToolbar()
    {
        FakeCardSheet sheet;
        fillSheet(sheet, QStringLiteral("Mario"), Qt::red);
        QStringList visible;
        bool modal = false, maximised = false, hundred = false;
        QAction* close = nullptr;
        // The callback runs while the preview is open, so its state is recorded here and checked
        // after the click returns.
        PreviewRecorder preview([&](QPrintPreviewDialog& d) {
            modal = d.windowModality() == Qt::ApplicationModal;
            maximised = d.windowState() & Qt::WindowMaximized;
            for (QAction* a : d.findChild<QToolBar*>()->actions())
                if (a->isVisible() && !a->isSeparator())
                    visible.append(a->text());
            auto* widget = d.findChild<QPrintPreviewWidget*>();
            // The preview at 100 % is a custom zoom with a factor of 1.
            hundred = widget->zoomMode() == QPrintPreviewWidget::CustomZoom && qFuzzyCompare(widget->zoomFactor(), 1.0);
            close = d.findChild<QAction*>(QStringLiteral("closeAction"));
            QVERIFY(close);
            QAction* fullScreen = d.findChild<QAction*>(QStringLiteral("fullScreenAction"));
            // Full screen is toggled on and then off, so the preview returns to its maximised
            // state before it closes.
            fullScreen->trigger();
            QVERIFY(d.windowState() & Qt::WindowFullScreen);
            fullScreen->trigger();
            QVERIFY(!(d.windowState() & Qt::WindowFullScreen));
        });
        const auto w = open(Which::Preview, sheet, &sheet.window);
        click(w.get(), "btnStampa");
        QCOMPARE(preview.shown, 1);
        QVERIFY(modal);
        QVERIFY(maximised);
        QVERIFY(hundred);
        // Qt's own commands in the language of Qt's installed translations, ours in Italian.
        const auto qt = [](const char* text) { return QCoreApplication::translate("QPrintPreviewDialog", text); };
        // The expected list includes one visible action with empty text between the fit and zoom
        // commands, matched by QString().
        QCOMPARE(visible, QStringList({qt("Fit width"), qt("Fit page"), QString(), qt("Zoom out"), qt("Zoom in"),
                                       qt("Print"), QStringLiteral("Schermo intero"), QStringLiteral("Chiudi")}));
    }
};

// The Q_OBJECT class is defined in this .cpp file, so its moc output must be included here.
ALBUMERO_TEST(PrintWindowsTest)
#include "PrintWindowsTest.moc"
