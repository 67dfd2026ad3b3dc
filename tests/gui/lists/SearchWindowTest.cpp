/*
 * Tests the card-search window against an archive file written for each test, driving it only
 * through named child controls and simulated mouse and key input. SearchFixture writes the given
 * cards to the archive, points a FakeCardSheet at it, and opens and shows the window over that
 * sheet. Each test types criteria, presses "btnCerca", and then checks the list, the labels, which
 * panel is visible, the calls made on the sheet and the notices recorded. The window shows either
 * the criteria panel or the results panel in the same rectangle, so results controls only mean
 * something after a search. Notices are captured by a NoticeRecorder, and most tests end by
 * checking that none was left unconsumed.
 */
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/FakeCardSheet.h"
#include "support/gui/Guards.h"

#include "core/lists/SummaryLine.h"
#include "gui/kit/PrintSeam.h"
#include "gui/lists/TrovaCartoline.h"
#include "support/SummaryFixtures.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using summary_fixtures::makeCard;

namespace {

// The ten criterion boxes, in the order in which Enter moves the focus through them;
// enterMovesThroughTheBoxes indexes this list modulo its size, so the order here is part of what
// is tested.
const QStringList kBoxes = {
    QStringLiteral("txtDenominazione"), QStringLiteral("txtTipologia"), QStringLiteral("txtPaese"),
    QStringLiteral("txtSerie"),         QStringLiteral("txtFronte"),    QStringLiteral("txtAnno"),
    QStringLiteral("txtCatalogo"),      QStringLiteral("txtRetro"),     QStringLiteral("txtProvenienza"),
    QStringLiteral("txtNote"),
};

// The search window on a fake card sheet, shown as the editor shows it.
struct SearchFixture
{
    // Members are destroyed in reverse order of declaration, so the folder holding the archive is
    // torn down last.
    TestProgramFolder folder;
    // Holds the notices the window raises; tests either take them or check that none is left.
    NoticeRecorder notices;
    FakeCardSheet sheet;
    // The window is parented to sheet.window but owned here. It is declared after the sheet so
    // that it is destroyed first, before its parent can delete it a second time.
    std::unique_ptr<TfrmTrovaCartoline> window;

    // Writes the cards to Prova.alb, names the sheet and opens the window. The default routing
    // "cartoline" is the flag under which a double-click copies the chosen card back to the sheet.
    // The search reads sheet.path when the button is pressed, so tests may repoint the path after
    // construction.
    explicit SearchFixture(const QList<card::CardRecord>& cards, const QString& routing = QStringLiteral("cartoline"))
    {
        sheet.path = folder.file(QStringLiteral("Prova.alb"));
        sheet.name = QStringLiteral("Prova");
        summary_fixtures::writeArchive(sheet.path, cards);
        window = std::make_unique<TfrmTrovaCartoline>(sheet, &sheet.window);
        window->setRoutingFlag(routing);
        window->show();
    }

    // A failed lookup returns null and logs the missing object name, so a renamed control can be
    // identified from the log.
    template <typename T> T* find(const QString& name) const
    {
        T* child = window->findChild<T*>(name);
        if (!child)
            qWarning() << "no control" << name;
        return child;
    }
    QListView* list() const { return find<QListView>(QStringLiteral("lstRecords")); }
    // panAvvio is the criteria panel shown on opening; panContainer is the results panel that
    // takes its place after a search.
    QWidget* criteriaPanel() const { return find<QWidget>(QStringLiteral("panAvvio")); }
    QWidget* resultsPanel() const { return find<QWidget>(QStringLiteral("panContainer")); }

    // Sets the text directly instead of typing keys, so Enter handling and key-driven focus
    // changes do not run.
    void type(const QString& box, const QString& text) { find<QLineEdit>(box)->setText(text); }
    void click(const QString& button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    // Compares against the window's own lines rather than the view's model, so the list's content
    // is checked separately from the view.
    QStringList names() const { return summary_fixtures::namesOf(window->lines()); }
};

// Each field is set so that one rule separates the cards. Three names contain "ross" in different
// cases. The years share the prefixes "19" and "20" in different positions. Two cards have
// countries other than the others.
QList<card::CardRecord> searchCards()
{
    QList<card::CardRecord> cards = {
        makeCard(QStringLiteral("Paolo Rossi"), QStringLiteral("Juventus"), QStringLiteral("Italia"),
                 QStringLiteral("1982")),
        makeCard(QStringLiteral("Marco ROSSINI"), QStringLiteral("Milan"), QStringLiteral("Italia"),
                 QStringLiteral("1999")),
        makeCard(QStringLiteral("Rossetti"), QStringLiteral("Torino"), QStringLiteral("Italia"),
                 QStringLiteral("1900")),
        makeCard(QStringLiteral("Roberto Boninsegna"), QStringLiteral("Inter"), QStringLiteral("Italia"),
                 QStringLiteral("2019")),
        makeCard(QStringLiteral("Luigi Riva"), QStringLiteral("Cagliari"), QStringLiteral("Italia"),
                 QStringLiteral("2000")),
        makeCard(QStringLiteral("Xyz Primo"), QStringLiteral("Alfa"), QStringLiteral("Francia"),
                 QStringLiteral("1890")),
        makeCard(QStringLiteral("Abc Xyz"), QStringLiteral("Beta"), QStringLiteral("Spagna"), QStringLiteral("2020")),
    };
    // The lower-case "è" in card 0 and the upper-case "È" in card 1 let the accent rows show that
    // accented letters are matched case-sensitively, while plain letters are not.
    cards[0][card::Note] = QStringLiteral("perch\u00E8 \u00E8 bello");
    cards[1][card::Note] = QStringLiteral("\u00C8 RARA");
    return cards;
}

} // namespace

class SearchWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheCriteria()
    {
        SearchFixture f({});
        QVERIFY(f.criteriaPanel()->isVisible());
        QVERIFY(!f.resultsPanel()->isVisible());
        // The window's caption begins with a blank.
        QCOMPARE(f.window->windowTitle(), QStringLiteral(" Trova figurine in archivio"));
        QCOMPARE(f.window->size(), QSize(862, 560));
        // Both panels occupy one rectangle, because the window swaps one for the other in place.
        QCOMPARE(f.criteriaPanel()->geometry(), f.resultsPanel()->geometry());
        QVERIFY(!f.find<QLabel>(QStringLiteral("lblAttendere"))->isVisible());
        for (const QString& box : kBoxes) {
            QVERIFY(f.find<QLineEdit>(box));
            QVERIFY(f.find<QLineEdit>(box)->text().isEmpty());
        }
        // The window is left through its own buttons: Escape does not close it.
        QTest::keyClick(f.find<QWidget>(kBoxes[0]), Qt::Key_Escape);
        QVERIFY(f.window->isVisible());
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // Each row: criteria as box=text pairs, and the players' names listed (list order).
    void search_data()
    {
        QTest::addColumn<QStringList>("criteria");
        QTest::addColumn<QStringList>("expected");
        // Expected text of lblConta, which counts only boxes with non-blank text.
        QTest::addColumn<int>("criteriaCount");

        QTest::newRow("all blank lists everything")
            << QStringList{}
            << QStringList{"Abc Xyz",  "Luigi Riva", "Marco ROSSINI", "Paolo Rossi", "Roberto Boninsegna",
                           "Rossetti", "Xyz Primo"}
            << 0;
        QTest::newRow("ross in any case")
            << QStringList{"txtDenominazione=ross"} << QStringList{"Marco ROSSINI", "Paolo Rossi", "Rossetti"} << 1;
        QTest::newRow("upper-case criterion")
            << QStringList{"txtDenominazione=ROSS"} << QStringList{"Marco ROSSINI", "Paolo Rossi", "Rossetti"} << 1;
        // Matching is by substring anywhere in the field. "19" is found in 1900, 1982, 1999 and
        // 2019, but not in 1890 or 2000.
        QTest::newRow("19 finds 1900-1999 and 2019")
            << QStringList{"txtAnno=19"}
            << QStringList{"Marco ROSSINI", "Paolo Rossi", "Roberto Boninsegna", "Rossetti"} << 1;
        // "È" matches only "È RARA" and not the "è" in the other note, so case folding does not
        // extend to this accented pair.
        QTest::newRow("\u00C8 does not find \u00E8")
            << QStringList{QString::fromUtf8("txtNote=\u00C8")} << QStringList{"Marco ROSSINI"} << 1;
        QTest::newRow("\u00E8 does not find \u00C8")
            << QStringList{QString::fromUtf8("txtNote=\u00E8 bello")} << QStringList{"Paolo Rossi"} << 1;
        // With the blank kept, " ross" matches only names in which "ross" follows a space. The
        // name that starts with "Ross" is therefore left out.
        QTest::newRow("a leading blank is part of the criterion")
            << QStringList{"txtDenominazione= ross"} << QStringList{"Marco ROSSINI", "Paolo Rossi"} << 1;
        // "xyz " needs a character after "xyz", so it matches the name that starts with "Xyz" but
        // not the one that ends with it.
        QTest::newRow("a trailing blank too") << QStringList{"txtDenominazione=xyz "} << QStringList{"Xyz Primo"} << 1;
        // Only the name box counts: the blank-only box is neither applied nor counted, so
        // criteriaCount stays 1.
        QTest::newRow("a box of blanks is no criterion")
            << QStringList{"txtDenominazione=xyz", "txtTipologia=  "} << QStringList{"Abc Xyz", "Xyz Primo"} << 1;
        QTest::newRow("criteria combine by AND")
            << QStringList{"txtDenominazione=ross", "txtTipologia=JUVE"} << QStringList{"Paolo Rossi"} << 2;
        QTest::newRow("AND with no card")
            << QStringList{"txtDenominazione=ross", "txtPaese=Francia"} << QStringList{} << 2;
        // "spa" matches only the Spagna country, and "20" matches the years 2000, 2019 and 2020.
        // Only the 2020 Spagna card satisfies both.
        QTest::newRow("each box searches its own field")
            << QStringList{"txtPaese=spa", "txtAnno=20"} << QStringList{"Abc Xyz"} << 2;
    }

    void search()
    {
        QFETCH(QStringList, criteria);
        QFETCH(QStringList, expected);
        QFETCH(int, criteriaCount);
        SearchFixture f(searchCards());
        for (const QString& c : criteria) {
            // Splits at the first '=' only, so the text keeps any blanks and any later '=' exactly
            // as written.
            const qsizetype eq = c.indexOf(u'=');
            f.type(c.left(eq), c.mid(eq + 1));
        }
        f.click(QStringLiteral("btnCerca"));

        // The expected lists are in ascending order of name, which is the order the window lists
        // its matches in.
        QCOMPARE(f.names(), expected);
        QCOMPARE(f.list()->model()->rowCount(), expected.size());
        QCOMPARE(f.find<QLabel>(QStringLiteral("lblConta"))->text(), QString::number(criteriaCount));
        QCOMPARE(f.find<QLabel>(QStringLiteral("lblTrovate"))->text(),
                 QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(expected.size()));
        QVERIFY(f.resultsPanel()->isVisible());
        QVERIFY(!f.criteriaPanel()->isVisible());
        // After each search the find box starts empty and no row is selected.
        QVERIFY(f.find<QLineEdit>(QStringLiteral("txtTrova"))->text().isEmpty());
        QVERIFY(f.list()->selectionModel()->selectedIndexes().isEmpty());
        QVERIFY(f.notices.verifyNoneLeft());
    }

    void listShowsTheLinesInTheirLook()
    {
        SearchFixture f(searchCards());
        f.click(QStringLiteral("btnCerca"));
        QListView* list = f.list();
        for (int i = 0; i < list->model()->rowCount(); ++i)
            QCOMPARE(list->model()->index(i, 0).data().toString(), f.window->lines().at(i));
        // Row 0 is card 6 ("Abc Xyz"), the first by name, rendered by summary::renderLine.
        QCOMPARE(list->model()->index(0, 0).data().toString(), summary::renderLine(searchCards()[6]));
        QCOMPARE(list->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(list->palette().color(QPalette::Text), QColor(Qt::black));
        // The fixed 1600 px width hint is wider than the 801 px list, which gives the horizontal
        // scroll bar a range.
        QCOMPARE(list->sizeHintForIndex(list->model()->index(0, 0)).width(), 1600);
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // Retried because the scroll bar's range is only updated once the event loop has laid out
        // the view.
        QTRY_VERIFY(list->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(list->geometry(), QRect(16, 176, 801, 273));
    }

    // The list draws its lines unshaped; they must look as the same lines shaped, letters that
    // other fonts kern or join included.
    void linesLookAsShapedText()
    {
        // The texts mix letter pairs that fonts often kern or join (AV, Ta, Wa, fi, fl, ff) with
        // accented letters, typographic quotes, the euro sign and the ellipsis.
        SearchFixture f({
            makeCard(QStringLiteral("AVATAR Tova Wayne"), QStringLiteral("Fiorentina fluffi"), QStringLiteral("L'\u00C9quipe")),
            makeCard(QStringLiteral("\u00D8deg\u00E5rd \u0152uvre"), QStringLiteral("\u201CYankees\u201D"),
                     QStringLiteral("Espa\u00F1a \u2026 \u20AC 1/2 \u00DF")),
        });
        f.click(QStringLiteral("btnCerca"));
        QListView* list = f.list();
        QCOMPARE(list->model()->rowCount(), 2);
        // The viewport is captured as drawn with the font the window set.
        const QImage unshaped = list->viewport()->grab().toImage();
        QFont shaped = list->font();
        QVERIFY(shaped.styleStrategy() & QFont::PreferNoShaping);
        // The view is redrawn with shaping allowed. Identical pixels mean that drawing without
        // shaping changed nothing visible.
        shaped.setStyleStrategy(QFont::PreferDefault);
        list->setFont(shaped);
        QCOMPARE(list->viewport()->grab().toImage(), unshaped);
    }

    void missingArchiveIsCreatedEmpty()
    {
        SearchFixture f({});
        // The archive is removed after the window is built, so the search itself must create an
        // empty archive.
        QFile::remove(f.sheet.path);
        f.click(QStringLiteral("btnCerca"));
        QVERIFY(QFile::exists(f.sheet.path));
        QCOMPARE(f.list()->model()->rowCount(), 0);
        QCOMPARE(f.find<QLabel>(QStringLiteral("lblTrovate"))->text(),
                 QStringLiteral("Il presente riepilogo contiene 0 schede."));
        QVERIFY(f.notices.verifyNoneLeft());

        // "Trova" on an empty list gives a single plain OK notice and nothing else.
        f.click(QStringLiteral("btnTrova"));
        const QList<notices::Notice> seen = f.notices.take();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].kind, notices::Kind::Plain);
        QCOMPARE(seen[0].buttons, notices::Buttons::Ok);
        QCOMPARE(seen[0].text, QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
    }

    void readFailureKeepsTheCriteria()
    {
        SearchFixture f(searchCards());
        // The archive can neither be read nor created here, because the parent folder is missing.
        f.sheet.path = f.folder.file(QStringLiteral("manca/Prova.alb")); // its folder does not exist
        f.type(QStringLiteral("txtDenominazione"), QStringLiteral("ross"));
        f.click(QStringLiteral("btnCerca"));

        const QList<notices::Notice> seen = f.notices.take();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].kind, notices::Kind::Plain);
        QCOMPARE(seen[0].buttons, notices::Buttons::Ok);
        QCOMPARE(seen[0].text, QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                                              "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                                              "installazione del programma."));
        // On failure the criteria panel and the typed text stay as they were, and the wait label
        // stays shown.
        QVERIFY(f.criteriaPanel()->isVisible());
        QVERIFY(!f.resultsPanel()->isVisible());
        QVERIFY(f.find<QLabel>(QStringLiteral("lblAttendere"))->isVisible());
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("txtDenominazione"))->text(), QStringLiteral("ross"));

        // The archive is back: "Cerca" again runs the search.
        f.sheet.path = f.folder.file(QStringLiteral("Prova.alb"));
        f.click(QStringLiteral("btnCerca"));
        QCOMPARE(f.names(), (QStringList{"Marco ROSSINI", "Paolo Rossi", "Rossetti"}));
        QVERIFY(f.notices.verifyNoneLeft());
    }

    void enterMovesThroughTheBoxes()
    {
        SearchFixture f(searchCards());
        // Focus only settles in an active window, so the test waits for activation before checking
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTRY_COMPARE(QApplication::focusWidget(), f.find<QWidget>(kBoxes[0]));
        QVERIFY(f.find<QWidget>(QStringLiteral("effCampo01"))->isVisible());
        // i runs from 1 to 10, and each Return moves the focus to kBoxes[i % 10]. The tenth Return
        // therefore wraps from txtNote back to txtDenominazione.
        for (int i = 1; i <= kBoxes.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), f.find<QWidget>(kBoxes[i % kBoxes.size()]));
        }
        // The keypad's Enter does the same.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        // Starting from the first box, one Enter moves the focus to the second.
        QCOMPARE(QApplication::focusWidget(), f.find<QWidget>(kBoxes[1]));
        // Only the frame of the box with the focus shows.
        QVERIFY(f.find<QWidget>(QStringLiteral("effCampo02"))->isVisible());
        QVERIFY(!f.find<QWidget>(QStringLiteral("effCampo01"))->isVisible());
        // Enter never searches.
        QVERIFY(f.criteriaPanel()->isVisible());
        QVERIFY(f.window->isVisible());
    }

    void findInTheList()
    {
        SearchFixture f(searchCards());
        f.click(QStringLiteral("btnCerca"));
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        auto* find = f.find<QLineEdit>(QStringLiteral("txtTrova"));
        // After a search the focus is placed on the find box; QTRY waits for that to happen.
        QTRY_COMPARE(QApplication::focusWidget(), find);
        // Enter in the find box moves to "Trova" and does not find.
        QTest::keyClicks(find, QStringLiteral("ROSS"));
        QTest::keyClick(find, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.find<QWidget>(QStringLiteral("btnTrova")));
        QVERIFY(f.list()->selectionModel()->selectedIndexes().isEmpty());

        // List: Abc Xyz, Luigi Riva, Marco ROSSINI, Paolo Rossi, Roberto Boninsegna, Rossetti, Xyz Primo
        QList<int> rows;
        // Each press selects the next line after the current one that contains "ROSS" in any case,
        // wrapping at the end. From no selection this gives rows 2, 3 and 5, then row 2 again.
        for (int i = 0; i < 4; ++i) {
            f.click(QStringLiteral("btnTrova"));
            rows.append(f.list()->currentIndex().row());
            QCOMPARE(f.list()->selectionModel()->selectedIndexes().size(), 1);
        }
        QCOMPARE(rows, (QList<int>{2, 3, 5, 2}));
        // Enter on the focused "Trova" presses it.
        f.find<QWidget>(QStringLiteral("btnTrova"))->setFocus();
        QTest::keyClick(f.find<QWidget>(QStringLiteral("btnTrova")), Qt::Key_Return);
        // Continuing from row 2, the press made by Enter selects row 3.
        QCOMPARE(f.list()->currentIndex().row(), 3);
        QVERIFY(f.notices.verifyNoneLeft());
    }

    void doubleClickBringsBackTheLastMatch_data()
    {
        QTest::addColumn<QString>("routing");
        QTest::addColumn<bool>("copied");
        QTest::newRow("cartoline") << QStringLiteral("cartoline") << true;
        // Surrounding blanks in the flag are ignored. Any other flag, or a null one, closes the
        // window without copying anything.
        QTest::newRow("flag with blanks") << QStringLiteral("  cartoline ") << true;
        QTest::newRow("other flag") << QStringLiteral("figurine") << false;
        QTest::newRow("no flag") << QString() << false;
    }

    void doubleClickBringsBackTheLastMatch()
    {
        QFETCH(QString, routing);
        QFETCH(bool, copied);
        QList<card::CardRecord> cards;
        // There are nine cards. Indices 2 and 7 (archive positions 3 and 8) share the name
        // "Doppione" but differ in their note and attachment, so the check can tell which of the
        // two was copied.
        for (int i = 1; i <= 9; ++i)
            cards.append(makeCard(QStringLiteral("Giocatore %1").arg(i)));
        cards[2] = makeCard(QStringLiteral("Doppione"));
        // The duplicate is made before the edits below, so the two cards differ only in the fields
        // edited after this line.
        cards[7] = cards[2];
        cards[2][card::Note] = QStringLiteral("posizione 3");
        cards[7][card::Note] = QStringLiteral("posizione 8");
        cards[7][card::File01] = QStringLiteral("contratto.pdf");
        SearchFixture f(cards, routing);
        f.type(QStringLiteral("txtDenominazione"), QStringLiteral("doppione"));
        f.click(QStringLiteral("btnCerca"));
        QCOMPARE(f.list()->model()->rowCount(), 2);

        QListView* list = f.list();
        const QRect second = list->visualRect(list->model()->index(1, 0));
        // The single click selects the second row before the double-click acts on it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());

        QVERIFY(!f.window->isVisible());
        if (copied) {
            // Copying shows the card through two showCard calls on the sheet. The sheet ends at
            // position 8 (index 7 plus one) with the full record, attachment included.
            QCOMPARE(f.sheet.showCardCalls, 2);
            QCOMPARE(f.sheet.shownPosition, 8);
            QCOMPARE(f.sheet.record, cards[7]);
        } else {
            QCOMPARE(f.sheet.showCardCalls, 0);
        }
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // The album gone between the search and the double-click: the collector is told, the
    // sheet keeps its card and the window closes.
    void doubleClickOnAVanishedArchiveSaysSoAndCloses()
    {
        SearchFixture f(searchCards());
        f.click(QStringLiteral("btnCerca"));
        // The archive path is broken only after the search, so the list is already filled when the
        // double-click happens.
        f.sheet.path = f.folder.file(QStringLiteral("manca/Prova.alb"));
        QListView* list = f.list();
        const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.sheet.showCardCalls, 0);
        // The notice is the shared access-failure text, and the sheet receives no call.
        QCOMPARE(f.notices.take(),
                 (QList<notices::Notice>{{notices::Kind::Plain, notices::Buttons::Ok, notices::accessFailureText()}}));
    }

    void printsTheListThroughThePrintSeam()
    {
        SearchFixture f(searchCards());
        f.click(QStringLiteral("btnCerca"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("riepilogo.pdf"));

        // Cancelling the dialog prints nothing.
        PrintToPdf printer;
        // The PrintToPdf created without a path answers the print dialog as cancelled; the dialog
        // is shown once.
        f.click(QStringLiteral("btnStampa"));
        QCOMPARE(printer.asked, 1);

        printer.setPath(pdf);
        f.click(QStringLiteral("btnStampa"));
        QVERIFY(QFileInfo(pdf).size() > 0);
        // The file is checked before this skip, so the printing itself is still tested when
        // pdftotext is missing.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the printed text is not checked");
        const QString text = summary_fixtures::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Riepilogo figurine in archivio")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Paolo Rossi")));
        // In the printed text the lines keep the list's order.
        QVERIFY(text.indexOf(QStringLiteral("Abc Xyz")) < text.indexOf(QStringLiteral("Xyz Primo")));
        QVERIFY(text.contains(QStringLiteral("Stampa eseguita in data ")));
        // Printing leaves the window open.
        QVERIFY(f.window->isVisible());
    }

    void closeButtonsClose_data()
    {
        QTest::addColumn<bool>("afterSearch");
        QTest::newRow("criteria panel") << false;
        QTest::newRow("results panel") << true;
    }

    void closeButtonsClose()
    {
        QFETCH(bool, afterSearch);
        SearchFixture f(searchCards());
        if (afterSearch)
            f.click(QStringLiteral("btnCerca"));
        // The criteria panel closes through "btnAnnulla" and the results panel through
        // "btnChiudi".
        f.click(afterSearch ? QStringLiteral("btnChiudi") : QStringLiteral("btnAnnulla"));
        QVERIFY(!f.window->isVisible());
        // Closing the window also empties the list model.
        QCOMPARE(f.list()->model()->rowCount(), 0);
        QVERIFY(!f.find<QLabel>(QStringLiteral("lblAttendere"))->isVisible());
        QCOMPARE(f.sheet.showCardCalls, 0);
    }
};

// The Q_OBJECT class is defined in this .cpp file, so its moc output must be included here.
ALBUMERO_TEST(SearchWindowTest)
#include "SearchWindowTest.moc"
