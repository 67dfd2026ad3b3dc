/*
 * Tests the collection window against a real album archive, written into a temporary program
 * folder before the window opens on a fake card sheet. Fixture writes the cards and, unless given
 * an empty numbering, a numbering file beside the album. It then opens the window, finds controls
 * by object name and drives the mouse and keyboard through QTest. Each slot builds its own Fixture
 * and checks the grid, the mancolista and doppie lists, swaps, statistics, charts, saved and
 * printed output, and how cards are handed to the sheet. The shared system clipboard is set or
 * read by the copy tests. Most tests end by asserting that no notice was left unread.
 */
#include "core/archive/CardArchive.h"
#include "core/collection/Numbering.h"
#include "gui/collection/AlbumGrid.h"
#include "gui/collection/Collezione.h"
#include "gui/kit/WindowKit.h"
#include "support/CoreGuards.h"
#include "support/FifoWatchdog.h"
#include "support/PdfReading.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/FakeCardSheet.h"
#include "support/gui/GridCells.h"
#include "support/gui/Guards.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <sys/stat.h>

namespace {

// One card to write into the test album. Each field is copied into the record as UTF-8 text, and
// the card's index in the list decides its record number.
struct Card
{
    QString position; // "Posizione in album"
    // Team, value and year go into Tipologia, Valore and Anno. Values use a decimal comma. An
    // empty value counts as a card without value, which is why statisticsAndCharts sees
    // lblSenzaValore as 1.
    const char* team;
    const char* value;
    const char* year;
    // Written as card::forSaleYes() or card::forSaleNo(). In kCards only X2 is for sale, giving "1
    // per € 100,00".
    bool forSale = false;
};

// Six cards: 1, 3 twice, X2 and 5 within the numbering "1-5, X1-X3"; 99 outside it.
const QList<Card> kCards = {
    {"1", "Juventus", "10,00", "1990"},       {"3", "Milan", "5,50", "1990"}, {"03", "Milan", "", "1994"},
    {"x 2", "Inter", "100,00", "1994", true}, {"99", "Roma", "2,00", "1982"}, {"5", "Juventus", "1,00", "1990"},
};
// Five plain positions and three X positions, eight in all, the "su 8" of the completion label.
// Held are 1, 3 (from "3" and "03"), 5 and X2 (from "x 2"), so 4 of 8. The card at 99 lies
// outside.
const QString kNumbering = QStringLiteral("1-5, X1-X3");

// A program folder with the album, a sheet pointing at it and the window shown.
struct Fixture
{
    // Temporary folder that holds the album, its numbering file and every file a test writes
    // through folder.file().
    TestProgramFolder folder;
    // Collects the notices the window raises. verifyNoneLeft() at the end of a test fails if any
    // notice went unread.
    NoticeRecorder notices;
    // Fixed clock, so the print date in the printed heading is known in advance.
    FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(10, 13, 24))};
    // Fake sheet the window hands cards to. Tests read its counters (replaceAsked, showCardCalls,
    // newCards) and the last record and position it received.
    FakeCardSheet sheet;
    // Held by pointer so a test can destroy the window and call open() again, which checks what
    // survives a reopening.
    std::unique_ptr<TfrmCollezione> window;

    // The defaults give the six-card album and kNumbering. An empty numbering writes no numbering
    // file, so the window falls back to its own proposal.
    explicit Fixture(const QString& numbering = kNumbering, const QList<Card>& cards = kCards)
    {
        sheet.path = folder.file(QStringLiteral("Calciatori 1990.alb"));
        sheet.name = QStringLiteral("Calciatori 1990");
        // Card i (from 0) becomes record i + 1. With kCards: "1" is record 1, "3" is 2, "03" is 3,
        // "x 2" is 4, "99" is 5 and "5" is 6.
        CardArchive archive(sheet.path, CardArchive::Mode::ForWriting);
        for (int i = 0; i < cards.size(); ++i) {
            // fixtures::card(n) fills a record whose Denominazione the tests expect as "Giocatore
            // n".
            card::CardRecord r = fixtures::card(i + 1);
            r[card::Periodo] = cards[i].position;
            r[card::Tipologia] = QString::fromUtf8(cards[i].team);
            r[card::Valore] = QString::fromUtf8(cards[i].value);
            r[card::Anno] = QString::fromUtf8(cards[i].year);
            r[card::InVendita] = cards[i].forSale ? card::forSaleYes() : card::forSaleNo();
            archive.append(r);
        }
        // The archive is closed before the window is built, so the file is complete when the
        // window reads it on opening.
        archive.close();
        if (!numbering.isEmpty())
            collection::writeNumberingFile(sheet.path, numbering);
        open();
    }
    void open()
    {
        // Each call replaces any previous window, destroying it. The sheet and its counters
        // outlive the window, so counts add up across reopenings.
        window = std::make_unique<TfrmCollezione>(sheet, &sheet.window);
        window->show();
    }
    // Looks a control up by object name among the window's descendants. A missing one only logs
    // its name and returns null, so the caller's next use fails right after the warning that names
    // it.
    template <class T = QWidget> T* find(const QString& name) const
    {
        T* w = window->findChild<T*>(name);
        if (!w)
            qWarning("no control %s", qPrintable(name));
        return w;
    }
    // Left click in the middle of the named push button.
    void click(const QString& button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    QLineEdit* numberingBox() const { return find<QLineEdit>(QStringLiteral("txtNumerazione")); }
    AlbumGrid* grid() const { return find<AlbumGrid>(QStringLiteral("grdAlbum")); }
    // Whole text of the named multi-line box.
    QString text(const QString& box) const { return find<QPlainTextEdit>(box)->toPlainText(); }
    QString label(const QString& name) const { return find<QLabel>(name)->text(); }

    // Clicks the grid's cell of a position, as the collector does (twice: a double click).
    void clickCell(const QString& position, bool twice = false)
    {
        // Brings the Album page forward so the grid is on screen before its viewport is clicked.
        window->findChild<QTabWidget*>(QStringLiteral("tabPagine"))->setCurrentIndex(0);
        // Searches every section for the cell whose label equals the position as shown, for
        // example "X2" rather than "x 2".
        const QList<AlbumGrid::Section>& sections = grid()->sections();
        for (int s = 0; s < sections.size(); ++s)
            for (int c = 0; c < sections[s].cells.size(); ++c)
                if (sections[s].cells[c].label == position) {
                    // showCell is asked for the cell's rectangle, and the click aims at its
                    // centre.
                    const QRect r = grid()->showCell(s, c);
                    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
                    // A double click is sent as a click, then the second press as a double click
                    // and a release, the same order as doubleClick() below.
                    if (twice) {
                        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
                        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, r.center());
                    }
                    return;
                }
        // Reached only when no cell has the label. QFAIL ends the test here.
        QFAIL(qPrintable(QStringLiteral("no cell %1").arg(position)));
    }
    void doubleClickCell(const QString& position) { clickCell(position, true); }
    // Replaces the numbering line by typing, then Return.
    void typeNumbering(const QString& line)
    {
        // Focuses the box with a click, selects all with Ctrl+A and deletes, so the typed line
        // replaces the old one rather than adding to it. Return then applies it.
        QLineEdit* box = numberingBox();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, line);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

// A double click as the system delivers it: a click, then the second press as a double click.
void doubleClick(QWidget* w, const QPoint& at)
{
    // Single click first, so the widget sees the press and release before the double-click event.
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// Types a text of several lines into a box, Return between the lines.
void typeLines(QPlainTextEdit* box, const QString& text)
{
    // Return is sent only between lines, never after the last. "mancano:\n3\n5" becomes three
    // typed lines with two Returns. An empty text types nothing.
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, lines[i]);
    }
}


} // namespace

// QtTest runs each private slot as a test case. A slot ending in _data supplies the rows that the
// slot of the same name reads with QFETCH.
class CollectionWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Checks the default album. "3:2" counts both "3" and "03". 60,0 % is 3 of 5 numbers, and 33,3
    // % is 1 of 3 X positions.
    void pagesShowTheAlbum()
    {
        Fixture f;
        QCOMPARE(f.window->windowTitle(),
                 QStringLiteral(" La collezione: album, mancolista, doppie, scambi e statistiche"));
        auto* tabs = f.find<QTabWidget>(QStringLiteral("tabPagine"));
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles.append(tabs->tabText(i));
        QCOMPARE(titles, (QStringList{"Album", "Mancolista e doppie", "Scambi", "Statistiche"}));
        QCOMPARE(f.numberingBox()->text(), kNumbering);
        QCOMPARE(cellsOf(f.grid()), (QStringList{QStringLiteral("Numeri [3 / 5 (60,0 %)] 1:1 2 3:2 4 5:1"),
                                                 QStringLiteral("Serie X [1 / 3 (33,3 %)] X1 X2:1 X3")}));
        // Overall completion joins the sections: 3 + 1 held of 5 + 3, so 4 of 8, 50,0 %, missing
        // 4.
        QCOMPARE(f.label(QStringLiteral("lblCompletamento")), QStringLiteral("Possedute 4 su 8 (50,0 %), mancano 4"));
        // Hovering a cell tells its players.
        const QList<AlbumGrid::Section>& sections = f.grid()->sections();
        // Section 0, cell index 2 is position 3. Its tip lists both copies with player and team.
        QCOMPARE(f.grid()->toolTip(0, 2), QStringLiteral("3: 2 copie\nGiocatore 2 (Milan)\nGiocatore 3 (Milan)"));
        QCOMPARE(f.grid()->toolTip(1, 0), QStringLiteral("X1: manca"));
        // Confirms that cell (1, 1) is X2 before its tooltip is read.
        QCOMPARE(sections[1].cells[1].label, QStringLiteral("X2"));
        QCOMPARE(f.grid()->toolTip(1, 1), QStringLiteral("X2: posseduta\nGiocatore 4 (Inter)"));
        // Missing numbers 2 and 4, then X1 and X3. Runs that are not consecutive are listed one by
        // one.
        QCOMPARE(f.text(QStringLiteral("txtMancolista")), QStringLiteral("2, 4, X1, X3"));
        QCOMPARE(f.text(QStringLiteral("txtDoppie")), QStringLiteral("3"));
        QCOMPARE(f.label(QStringLiteral("lblMancolista")), QStringLiteral("Mancolista: 4 figurine"));
        // Only position 3 has a second copy, so one figurina and one extra copy.
        QCOMPARE(f.label(QStringLiteral("lblDoppie")), QStringLiteral("Doppie: 1 figurina, 1 copia in pi\u00f9"));
        QCOMPARE(f.label(QStringLiteral("lblFuori")), QStringLiteral("Fuori numerazione: 1 figurina"));
        auto* outside = f.find<QListWidget>(QStringLiteral("lstFuori"));
        QCOMPARE(outside->count(), 1);
        // The card at position 99 is the only one outside "1-5, X1-X3".
        QCOMPARE(outside->item(0)->text(), QStringLiteral("99"));
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // A new album: no numbering to propose, every page empty but ready.
    void emptyAlbum()
    {
        // No numbering file and no cards, so there is no highest number to propose and the box
        // stays empty.
        Fixture f(QString(), {});
        QCOMPARE(f.numberingBox()->text(), QString());
        QCOMPARE(f.label(QStringLiteral("lblCompletamento")),
                 QStringLiteral("Nessuna numerazione: scrivere le posizioni dell'album."));
        QVERIFY(f.grid()->sections().isEmpty());
        QCOMPARE(f.label(QStringLiteral("lblFigurine")), QStringLiteral("0"));
        // Zero cards still show a formatted zero total rather than an empty label.
        QCOMPARE(f.label(QStringLiteral("lblValoreTotale")), QStringLiteral("\u20ac 0,00"));
        QCOMPARE(f.find<QTableWidget>(QStringLiteral("tblPiuPreziose"))->rowCount(), 0);
        f.typeNumbering(QStringLiteral("1-3"));
        QCOMPARE(cellsOf(f.grid()), QStringList{QStringLiteral("Numeri [0 / 3 (0,0 %)] 1 2 3")});
        // All three positions are missing, so the list gives them as the range "1-3".
        QCOMPARE(f.text(QStringLiteral("txtMancolista")), QStringLiteral("1-3"));
        QCOMPARE(f.text(QStringLiteral("txtDoppie")), QString());
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // The line typed is kept beside the album and is there again the next time.
    void numberingTypedIsKeptAfterReopening()
    {
        // Default cards without a numbering file. The box proposes "1-99" because 99 is the
        // highest position held.
        Fixture f{QString()};
        QCOMPARE(f.numberingBox()->text(), QStringLiteral("1-99")); // the proposal: up to the highest number held
        // The proposal alone writes nothing; the file appears only once a line is applied.
        QVERIFY(!QFile::exists(collection::numberingFilePath(f.sheet.path)));
        // Semicolons, a lower-case x and a leading zero are accepted. "x01-x2" makes the X section
        // X1 and X2, and "x 2" counts as X2.
        f.typeNumbering(QStringLiteral("1-4; x01-x2"));
        QVERIFY(f.window->isVisible()); // Return applies the line and leaves the window open
        QCOMPARE(f.label(QStringLiteral("panInfo")), QStringLiteral("La numerazione \u00e8 stata salvata."));
        QCOMPARE(f.label(QStringLiteral("lblErrore")), QString());
        // Of 1-4 only 1 and 3 are held, so 2 of 4. Position 5 now falls outside.
        QCOMPARE(cellsOf(f.grid()), (QStringList{QStringLiteral("Numeri [2 / 4 (50,0 %)] 1:1 2 3:2 4"),
                                                 QStringLiteral("Serie X [1 / 2 (50,0 %)] X1 X2:1")}));
        QVERIFY(QFile::exists(collection::numberingFilePath(f.sheet.path)));
        // Destroys the window and opens a new one, so the box and lists come from the saved file
        // alone.
        f.window.reset();
        f.open();
        // The line is restored exactly as typed, not in the grid's form.
        QCOMPARE(f.numberingBox()->text(), QStringLiteral("1-4; x01-x2"));
        // Under "1-4; x01-x2": 2 and 4 are missing, and of X1-X2 only X1.
        QCOMPARE(f.text(QStringLiteral("txtMancolista")), QStringLiteral("2, 4, X1"));
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // A numbering file that is not a regular file keeps nobody waiting: the window says it
    // cannot be read, works on the proposal and leaves it in place until a line is applied.
    void numberingFileThatIsAFifo()
    {
        // Starts without a numbering file, then closes the window so a fifo can take the file's
        // place before the next opening.
        Fixture f{QString()};
        f.window.reset();
        const QString numbering = collection::numberingFilePath(f.sheet.path);
        QCOMPARE(mkfifo(QFile::encodeName(numbering).constData(), 0666), 0);
        // Opening the window with the fifo present is checked by returnsWithinASecond, so the test
        // fails if opening is still blocked after that time.
        QVERIFY(returnsWithinASecond(numbering, [&] { f.open(); }));
        // With the saved numbering unreadable, the window shows its proposal from the cards.
        QCOMPARE(f.numberingBox()->text(), QStringLiteral("1-99"));
        QVERIFY2(f.label(QStringLiteral("lblErrore")).startsWith(QStringLiteral("La numerazione salvata non pu")),
                 qPrintable(f.label(QStringLiteral("lblErrore"))));
        // The fifo is left as it is, not replaced by a regular file.
        QVERIFY(QFileInfo(numbering).isFile() == false);
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // Each row has a line the window refuses and the item its error label must quote.
    void refusedLineShowsItsFaultAndKeepsTheFile_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("item"); // the fault names the item
        QTest::newRow("descending range") << QStringLiteral("1-20, 9-3") << QStringLiteral("9-3");
        QTest::newRow("ends with other letters") << QStringLiteral("X1-Y5") << QStringLiteral("X1-Y5");
        // The range is well formed but has too many positions, so it is refused.
        QTest::newRow("too many positions") << QStringLiteral("1-999999999") << QStringLiteral("1-999999999");
    }

    void refusedLineShowsItsFaultAndKeepsTheFile()
    {
        QFETCH(QString, line);
        QFETCH(QString, item);
        Fixture f;
        // Snapshots the file and the grid so the test can show that a refused line changes
        // neither.
        const QByteArray before = fixtures::readFile(collection::numberingFilePath(f.sheet.path));
        const QStringList cells = cellsOf(f.grid());
        f.typeNumbering(line);
        QVERIFY2(f.label(QStringLiteral("lblErrore")).contains(item), qPrintable(f.label(QStringLiteral("lblErrore"))));
        // The refused line stays in the box for the collector to correct.
        QCOMPARE(f.numberingBox()->text(), line); // left to be mended
        QCOMPARE(cellsOf(f.grid()), cells);
        QCOMPARE(fixtures::readFile(collection::numberingFilePath(f.sheet.path)), before);
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // Positions counted by the card code instead: the grid follows the chosen field.
    void countingFieldIsAChoice()
    {
        // Numbering "C1-C3" against the default cards, whose positions hold no C, so every section
        // is empty.
        Fixture f(QStringLiteral("C1-C3"));
        QCOMPARE(cellsOf(f.grid()), QStringList{QStringLiteral("Serie C [0 / 3 (0,0 %)] C1 C2 C3")});
        // Every position is outside this numbering: listed in the order of the positions, as
        // the first of their cards writes them.
        auto* outside = f.find<QListWidget>(QStringLiteral("lstFuori"));
        QStringList listed;
        for (int i = 0; i < outside->count(); ++i)
            listed.append(outside->item(i)->text());
        // Sorted by position: 1, 3, 5, 99, then "x 2". Position 3 is written as on its first card
        // ("3", not "03"), with its copy count.
        QCOMPARE(listed, (QStringList{"1", "3 (2 copie)", "5", "99", "x 2"}));
        auto* field = f.find<QComboBox>(QStringLiteral("cboCampo"));
        QCOMPARE(field->currentText(), QStringLiteral("Posizione in album"));
        // setCurrentIndex alone does not emit activated, so the signal is emitted as a user's
        // choice would.
        field->setCurrentIndex(1);
        emit field->activated(1);
        QCOMPARE(field->currentText(), QStringLiteral("Codice figurina"));
        // The codes are C0001 to C0006: leading zeros do not count.
        QCOMPARE(cellsOf(f.grid()), QStringList{QStringLiteral("Serie C [3 / 3 (100 %)] C1:1 C2:1 C3:1")});
        // C4, C5 and C6 now fall outside.
        QCOMPARE(f.label(QStringLiteral("lblFuori")), QStringLiteral("Fuori numerazione: 3 figurine"));
    }

    void doubleClickOnAHeldCellBringsItsCard_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("record");
        // X2 is only on record 4. Position 3 is on records 2 and 3, and the first of them is
        // brought.
        QTest::newRow("held once") << QStringLiteral("X2") << 4;
        QTest::newRow("held twice: the first card") << QStringLiteral("3") << 2;
    }

    void doubleClickOnAHeldCellBringsItsCard()
    {
        QFETCH(QString, cell);
        QFETCH(int, record);
        Fixture f;
        f.doubleClickCell(cell);
        // The sheet is asked once whether its current card may be replaced, then shows exactly one
        // card.
        QCOMPARE(f.sheet.replaceAsked, 1);
        QCOMPARE(f.sheet.showCardCalls, 1);
        QCOMPARE(f.sheet.shownPosition, record);
        QCOMPARE(f.sheet.record[card::Denominazione], QStringLiteral("Giocatore %1").arg(record));
        // Bringing a card hides the window so the sheet is in view.
        QVERIFY(!f.window->isVisible()); // the card is on the sheet, in view
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // The collector chose to stay on a changed sheet: nothing is brought, the window stays.
    void stayingOnTheSheetBringsNothing()
    {
        Fixture f;
        // The sheet refuses every replacement, standing for the collector who stays on a changed
        // card.
        f.sheet.replaceAllowed = false;
        f.doubleClickCell(QStringLiteral("1"));
        f.doubleClickCell(QStringLiteral("2"));
        // Both double clicks ask: 1 is held and would bring a card, 2 is missing and would start
        // one. Neither does anything after the refusal.
        QCOMPARE(f.sheet.replaceAsked, 2);
        QCOMPARE(f.sheet.showCardCalls, 0);
        QCOMPARE(f.sheet.newCards, 0);
        QVERIFY(f.window->isVisible());
    }

    void doubleClickOnAMissingCellStartsACard_data()
    {
        QTest::addColumn<int>("fieldChoice");
        QTest::addColumn<QString>("numbering");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("field");
        // Column 0 counts positions in the album, where X3 is missing. Column 1 counts card codes,
        // where C1-C6 are held and C7 is missing.
        QTest::newRow("position in album") << 0 << kNumbering << QStringLiteral("X3") << int(card::Periodo);
        QTest::newRow("card code") << 1 << QStringLiteral("C1-C9") << QStringLiteral("C7") << int(card::Catalogo);
    }

    void doubleClickOnAMissingCellStartsACard()
    {
        QFETCH(int, fieldChoice);
        QFETCH(QString, numbering);
        QFETCH(QString, cell);
        QFETCH(int, field);
        Fixture f(numbering);
        auto* combo = f.find<QComboBox>(QStringLiteral("cboCampo"));
        // Picks the counting field and emits activated as a user's choice would, before the grid
        // is clicked.
        combo->setCurrentIndex(fieldChoice);
        emit combo->activated(fieldChoice);
        f.doubleClickCell(cell);
        QCOMPARE(f.sheet.newCards, 1);
        QCOMPARE(f.sheet.replaceAsked, 1);
        // The new card gets the cell's label in the field that was counted. The sheet's pos stays
        // empty.
        QCOMPARE(f.sheet.record[card::Field(field)], cell);
        QCOMPARE(f.sheet.pos, QString());
        QVERIFY(!f.window->isVisible());
    }

    // A click lists every copy of the position below the grid and brings nothing; "Mostra
    // scheda" brings the copy chosen, as the search list does.
    void clickListsTheCopies()
    {
        Fixture f;
        // One click lists the copies below the grid but brings no card.
        f.clickCell(QStringLiteral("3"));
        QCOMPARE(f.sheet.showCardCalls, 0);
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.label(QStringLiteral("lblCopie")), QStringLiteral("3: 2 copie"));
        auto* copies = f.find<QListWidget>(QStringLiteral("lstCopie"));
        QCOMPARE(copies->count(), 2);
        // Each copy shows its record number, player, team and value.
        QCOMPARE(copies->item(0)->text(), QStringLiteral("scheda n. 2   Giocatore 2 (Milan)   \u20ac 5,50"));
        // Row 1 is the second copy, record 3 (the "03" card), which "Mostra scheda" then brings.
        copies->setCurrentRow(1);
        f.click(QStringLiteral("btnMostraScheda"));
        QCOMPARE(f.sheet.showCardCalls, 1);
        QCOMPARE(f.sheet.shownPosition, 3);
        QVERIFY(!f.window->isVisible());

        // A second fixture with its own folder and sheet, so its counts start at zero.
        Fixture missing;
        missing.clickCell(QStringLiteral("2"));
        QCOMPARE(missing.label(QStringLiteral("lblCopie")), QStringLiteral("2: manca (un doppio clic prepara una nuova scheda)"));
        // A missing position has no copy to bring, so the button is disabled. A single click does
        // not start a new card either.
        QVERIFY(!missing.find<QPushButton>(QStringLiteral("btnMostraScheda"))->isEnabled());
        QCOMPARE(missing.sheet.newCards, 0);
    }

    // The window can be maximised: the grid takes the room, the commands keep to their sides; the
    // size is kept for the next opening.
    void windowGrowsAndKeepsItsSize()
    {
        Fixture f;
        const QSize grid = f.grid()->size();
        const QPoint exit = f.find<QWidget>(QStringLiteral("cmdEsci"))->pos();
        // Width grows by 300 and height by 0.8 × 220 = 176 pixels.
        f.window->resize(1280, 900);
        // QTRY waits, since the layout settles only after the resize events are processed.
        QTRY_COMPARE(f.grid()->width(), grid.width() + 300);
        QCOMPARE(f.grid()->height(), grid.height() + qRound(0.8 * 220));
        // The exit control moves right by the same 300 pixels and stays at the same height.
        QCOMPARE(f.find<QWidget>(QStringLiteral("cmdEsci"))->pos(), exit + QPoint(300, 0));
        // Closing and reopening checks that the new window starts at the stored size.
        f.window->close();
        f.open();
        QCOMPARE(f.window->size(), QSize(1280, 900));
    }

    void outsideCardAndMostValuableBringTheirCard()
    {
        Fixture f;
        auto* outside = f.find<QListWidget>(QStringLiteral("lstFuori"));
        // Row 0 of the outside list is "99", the card on record 5.
        doubleClick(outside->viewport(), outside->visualItemRect(outside->item(0)).center());
        QCOMPARE(f.sheet.shownPosition, 5);

        // The window hid after bringing the card, so a fresh one is opened. The sheet and its
        // counts carry over.
        f.open();
        f.window->findChild<QTabWidget*>(QStringLiteral("tabPagine"))->setCurrentIndex(3);
        auto* top = f.find<QTableWidget>(QStringLiteral("tblPiuPreziose"));
        // The table lists the most valuable cards first: Giocatore 4 at 100,00.
        QCOMPARE(top->item(0, 0)->text(), QStringLiteral("Giocatore 4"));
        QCOMPARE(top->item(0, 3)->text(), QStringLiteral("100,00"));
        const QRect cell = top->visualItemRect(top->item(1, 0));
        doubleClick(top->viewport(), cell.center());
        QCOMPARE(f.sheet.shownPosition, 1); // the second most valuable: 10,00
        // Counts both cards brought, one from each window, because the sheet outlives the first
        // window.
        QCOMPARE(f.sheet.showCardCalls, 2);
    }

    void copiaPutsTheListOnTheClipboard_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mancolista") << QStringLiteral("btnCopiaMancolista") << QStringLiteral("2, 4, X1, X3");
        QTest::newRow("doppie") << QStringLiteral("btnCopiaDoppie") << QStringLiteral("3");
    }

    void copiaPutsTheListOnTheClipboard()
    {
        QFETCH(QString, button);
        QFETCH(QString, expected);
        Fixture f;
        // A known earlier text makes a copy that does nothing fail the comparison.
        QApplication::clipboard()->setText(QStringLiteral("prima"));
        // The buttons sit on the second page, which is brought forward first.
        f.window->findChild<QTabWidget*>(QStringLiteral("tabPagine"))->setCurrentIndex(1);
        f.click(button);
        QCOMPARE(QApplication::clipboard()->text(), expected);
    }

    void salvaWritesTheListAsUtf8Text()
    {
        // Both É positions are missing, so they appear as the range "É1-É2".
        Fixture f(QStringLiteral("1-5, \u00c91-\u00c92")); // a prefix only UTF-8 keeps
        f.window->findChild<QTabWidget*>(QStringLiteral("tabPagine"))->setCurrentIndex(1);
        const QString path = f.folder.file(QStringLiteral("mancano.txt"));
        // Answers the window's next file request with path and records the request, including its
        // default suffix.
        NextFileName dialog(path);
        f.click(QStringLiteral("btnSalvaMancolista"));
        QCOMPARE(dialog.requests.size(), 1);
        QCOMPARE(dialog.requests[0].defaultSuffix, QStringLiteral("txt"));
        const QString written = QString::fromUtf8(fixtures::readFile(path));
        QVERIFY2(written.contains(QStringLiteral("2, 4, \u00c91-\u00c92")), qPrintable(written));
        // The saved text also names the album.
        QVERIFY(written.contains(QStringLiteral("Calciatori 1990")));

        // A cancelled dialog writes nothing.
        NextFileName cancel;
        f.click(QStringLiteral("btnSalvaDoppie"));
        QCOMPARE(cancel.requests.size(), 1);
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // The printed list reads back with its heading, counts, items and page numbers.
    void printedListReadsBackFromPdf()
    {
        // The PDF checks read the text back with pdftotext, so the test is skipped without it.
        if (!pdf::haveTools({QStringLiteral("pdftotext")}))
            QSKIP("pdftotext is not installed");
        Fixture f;
        const QString out = f.folder.file(QStringLiteral("mancolista.pdf"));
        // The print request is sent to a PDF at out. asked counts the requests.
        PrintToPdf printer(out);
        f.click(QStringLiteral("btnStampaMancolista"));
        QCOMPARE(printer.asked, 1);
        // simplified() joins the extracted lines into single spaces, so phrases split across lines
        // still match.
        const QString text = pdf::pdfText(out).simplified();
        for (const QString& expected :
             {QStringLiteral("Mancolista"), QStringLiteral("Album \"Calciatori 1990\" - stampa del 16/12/2026"),
              QStringLiteral("4 figurine mancanti su 8"), QStringLiteral("2, 4, X1, X3"),
              QStringLiteral("Pagina 1 di 1")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + text));

        // The preview shows the same pages.
        const QString previewed = f.folder.file(QStringLiteral("anteprima.pdf"));
        // The preview dialog is recorded and its pages are rendered into a second PDF for reading
        // back.
        PreviewRecorder preview([&](QPrintPreviewDialog& d) { PreviewRecorder::renderToPdf(d, previewed); });
        f.click(QStringLiteral("btnAnteprimaDoppie"));
        QCOMPARE(preview.shown, 1);
        const QString doubles = pdf::pdfText(previewed).simplified();
        QVERIFY2(doubles.contains(QStringLiteral("Doppie")) &&
                     doubles.contains(QStringLiteral("1 figurina, 1 copia in")),
                 qPrintable(doubles));
    }

    // Three hundred scattered positions fit on one page, in type of 9 points or more.
    void threeHundredPositionsFitOnOnePage()
    {
        if (!pdf::haveTools({QStringLiteral("pdftotext"), QStringLiteral("pdfinfo")}))
            QSKIP("poppler-utils are not installed");
        QList<Card> cards;
        // Only even positions 2 to 600 are held: 300 cards, leaving the 300 odd positions of 1-600
        // missing.
        for (int n = 2; n <= 600; n += 2)
            cards.append({QString::number(n), "Juventus", "1,00", "1990"});
        Fixture f(QStringLiteral("1-600"), cards);
        QCOMPARE(f.label(QStringLiteral("lblMancolista")), QStringLiteral("Mancolista: 300 figurine"));
        const QString out = f.folder.file(QStringLiteral("trecento.pdf"));
        PrintToPdf printer(out);
        f.click(QStringLiteral("btnStampaMancolista"));
        // pdfinfo must report exactly one page.
        QVERIFY(pdf::runTool(QStringLiteral("pdfinfo"), {out})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        const QList<pdf::Word> words = pdf::words(out, 1);
        QSet<int> odd;
        double smallest = 1000;
        for (const pdf::Word& w : words) {
            // A word that is not a number gives 0, which is even and so skipped.
            const int n = QString(w.text).remove(u',').toInt();
            // Items end in a comma except the last, 599. In "Pagina 1 di 1", the word "1" is odd
            // but has no comma and is not 599, so it is left out.
            if (n % 2 == 1 && w.text.endsWith(u',') == (n != 599)) { // the list's items, not the page number
                odd.insert(n);
                // Word box height is taken as the type size; the smallest item decides the check.
                smallest = std::min(smallest, w.box.height());
            }
        }
        QCOMPARE(odd.size(), 300);
        QVERIFY(odd.contains(1) && odd.contains(599));
        QVERIFY2(smallest >= 9.0, qPrintable(QString::number(smallest)));
    }

    void swapsAreAnsweredAsTyped_data()
    {
        QTest::addColumn<QString>("friendMissing");
        QTest::addColumn<QString>("friendDoubles");
        QTest::addColumn<QString>("give");
        QTest::addColumn<QString>("receive");
        QTest::addColumn<QString>("giveCaption");
        QTest::addColumn<QString>("receiveCaption");
        QTest::addColumn<QString>("passedOver"); // named under the friend's doppie
        // Friend misses 1-3 and X2, and we hold 3 twice, so we give 3. "4 x2" is four with a
        // count, not the position X2. Their 2, 4 and X1 are all missing for us.
        QTest::newRow("our own form") << QStringLiteral("1-3, X2") << QStringLiteral("2, 4 x2, X1")
                                      << QStringLiteral("3") << QStringLiteral("2, 4, X1")
                                      << QStringLiteral("Posso dare: 1 figurina")
                                      << QStringLiteral("Posso ricevere: 3 figurine") << QString();
        // Header words are skipped. We give 3 but not 5, held once. Of their doppie we lack 4 and
        // X3; Y7 and 12 lie outside our numbering, so they are named as passed over.
        QTest::newRow("as trackers share them")
            << QStringLiteral("mancano:\n3\n5") << QStringLiteral("doppie: 4(2)\nX3 x2, Y7, 12") << QStringLiteral("3")
            << QStringLiteral("4, X3") << QStringLiteral("Posso dare: 1 figurina")
            << QStringLiteral("Posso ricevere: 2 figurine") << QStringLiteral("Non considerati: Y7, 12");
        // Empty lists still show captions with zero counts.
        QTest::newRow("nothing pasted") << QString() << QString() << QString() << QString()
                                        << QStringLiteral("Posso dare: 0 figurine")
                                        << QStringLiteral("Posso ricevere: 0 figurine") << QString();
    }

    void swapsAreAnsweredAsTyped()
    {
        QFETCH(QString, friendMissing);
        QFETCH(QString, friendDoubles);
        QFETCH(QString, give);
        QFETCH(QString, receive);
        QFETCH(QString, giveCaption);
        QFETCH(QString, receiveCaption);
        QFETCH(QString, passedOver);
        Fixture f;
        f.window->findChild<QTabWidget*>(QStringLiteral("tabPagine"))->setCurrentIndex(2);
        typeLines(f.find<QPlainTextEdit>(QStringLiteral("txtSuaMancolista")), friendMissing);
        typeLines(f.find<QPlainTextEdit>(QStringLiteral("txtSueDoppie")), friendDoubles);
        // Read once typing pauses, off the window's thread.
        QTRY_COMPARE(f.text(QStringLiteral("txtPossoDare")), give);
        QTRY_COMPARE(f.label(QStringLiteral("lblPossoRicevere")), receiveCaption);
        QCOMPARE(f.text(QStringLiteral("txtPossoRicevere")), receive);
        QCOMPARE(f.label(QStringLiteral("lblPossoDare")), giveCaption);
        QCOMPARE(f.label(QStringLiteral("lblPossoRicevere")), receiveCaption);
        QCOMPARE(f.label(QStringLiteral("lblIgnoratiSueDoppie")), passedOver);
        QCOMPARE(f.label(QStringLiteral("lblIgnoratiSuaMancolista")), QString()); // "mancano:" is no slip
        f.click(QStringLiteral("btnCopiaPossoRicevere"));
        // The copy button puts the receive list on the clipboard exactly as shown.
        QCOMPARE(QApplication::clipboard()->text(), receive);
    }

    void statisticsAndCharts()
    {
        Fixture f;
        f.window->findChild<QTabWidget*>(QStringLiteral("tabPagine"))->setCurrentIndex(3);
        // Six cards. Total 10 + 5,50 + 0 + 100 + 2 + 1 = 118,50. The "03" card has no value.
        QCOMPARE(f.label(QStringLiteral("lblFigurine")), QStringLiteral("6"));
        QCOMPARE(f.label(QStringLiteral("lblValoreTotale")), QStringLiteral("\u20ac 118,50"));
        QCOMPARE(f.label(QStringLiteral("lblSenzaValore")), QStringLiteral("1"));
        QCOMPARE(f.label(QStringLiteral("lblInVendita")), QStringLiteral("1 per \u20ac 100,00"));

        // By team: the largest count first; a click on a heading sorts by that column.
        auto* teams = f.find<QTableWidget>(QStringLiteral("tblSquadre"));
        auto column = [](QTableWidget* t, int c) {
            QStringList out;
            for (int r = 0; r < t->rowCount(); ++r)
                out.append(t->item(r, c)->text());
            return out;
        };
        // Juventus and Milan have two cards each, Inter and Roma one each.
        QCOMPARE(column(teams, 0), (QStringList{"Juventus", "Milan", "Inter", "Roma"}));
        // Column 2 is the value per team: Juventus 10,00 + 1,00, Milan 5,50 plus a card without
        // value.
        QCOMPARE(column(teams, 2), (QStringList{"11,00", "5,50", "100,00", "2,00"}));
        teams->horizontalHeader()->setSortIndicatorShown(true);
        // Clicks just inside the heading of column 2. Either direction is accepted, since the
        // order of the first sort is not fixed by the test.
        QTest::mouseClick(teams->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(teams->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
        const QStringList byValue = column(teams, 0);
        // A numeric sort gives Roma 2, Milan 5,5, Juventus 11, Inter 100, or the reverse. Sorting
        // the text instead would put "100,00" first and fail.
        QVERIFY2(byValue == (QStringList{"Roma", "Milan", "Juventus", "Inter"}) ||
                     byValue == (QStringList{"Inter", "Juventus", "Milan", "Roma"}),
                 qPrintable(byValue.join(u',')));
        auto* years = f.find<QTableWidget>(QStringLiteral("tblAnni"));
        // Years by count: 1990 has three cards, 1994 two and 1982 one.
        QCOMPARE(column(years, 0), (QStringList{"1990", "1994", "1982"}));

        // Value by team: bars from the bottom up, the largest at the top.
        auto* teamChart = f.find<QChartView>(QStringLiteral("chtSquadre"));
        auto* teamSeries = qobject_cast<QHorizontalBarSeries*>(teamChart->chart()->series().value(0));
        QVERIFY(teamSeries);
        QBarSet* values = teamSeries->barSets().value(0);
        QList<qreal> euros;
        for (int i = 0; i < values->count(); ++i)
            euros.append(values->at(i));
        // Values rise from the bottom bar to the top one: Roma 2 up to Inter 100.
        QCOMPARE(euros, (QList<qreal>{2.0, 5.5, 11.0, 100.0}));
        auto* yearChart = f.find<QChartView>(QStringLiteral("chtAnni"));
        auto* yearSeries = qobject_cast<QBarSeries*>(yearChart->chart()->series().value(0));
        QVERIFY(yearSeries);
        QBarSet* counts = yearSeries->barSets().value(0);
        QCOMPARE(counts->count(), 3);
        // Unlike the table, the year chart goes by year, so the counts read 1, 3, 2.
        QCOMPARE((QList<qreal>{counts->at(0), counts->at(1), counts->at(2)}),
                 (QList<qreal>{1, 3, 2})); // 1982, 1990, 1994
    }

    // Eleven teams or more: the ten of the highest value, the others together as "Altre".
    void teamChartGathersTheRestAsAltre()
    {
        // Twelve teams A to L with one card each at position 1, valued from 12,00 down to 1,00.
        QList<Card> cards;
        static const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
        static const char* values[] = {"12,00", "11,00", "10,00", "9,00", "8,00", "7,00",
                                       "6,00",  "5,00",  "4,00",  "3,00", "2,00", "1,00"};
        for (int i = 0; i < 12; ++i)
            cards.append({"1", names[i], values[i], "1990"});
        Fixture f(QStringLiteral("1-3"), cards);
        auto* chart = f.find<QChartView>(QStringLiteral("chtSquadre"))->chart();
        QBarSet* set = qobject_cast<QHorizontalBarSeries*>(chart->series().value(0))->barSets().value(0);
        // Ten teams plus one "Altre" bar.
        QCOMPARE(set->count(), 11);
        // Bar 0 is the bottom one: K and L together make 2 + 1 = 3.
        QCOMPARE(set->at(0), 3.0); // "Altre": 2,00 + 1,00, at the bottom
        QCOMPARE(set->at(10), 12.0);
        // The category axis is the vertical one for horizontal bars. Its first category is the
        // bottom bar.
        auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
        QVERIFY(axis);
        QCOMPARE(axis->categories().first(), QStringLiteral("Altre"));
        QCOMPARE(axis->categories().last(), QStringLiteral("A"));
    }

    // The hint line says what the page shown is for, and a control's hint gives way to it
    // when the pointer leaves the control.
    void hintLineFollowsThePage()
    {
        Fixture f;
        auto* tabs = f.window->findChild<QTabWidget*>(QStringLiteral("tabPagine"));
        const QStringList starts = {QStringLiteral("Un clic su una casella"), QStringLiteral("Le figurine che mancano"),
                                    QStringLiteral("Incollare le liste dell'amico"), QStringLiteral("Conteggi e valori")};
        // Pages are visited from the last to the first, so every setCurrentIndex changes the page.
        // Starting on page 0 and selecting it would change nothing, and the loop ends back on page
        // 0.
        for (int page = starts.size() - 1; page >= 0; --page) {
            tabs->setCurrentIndex(page);
            QVERIFY2(f.label(QStringLiteral("panInfo")).startsWith(starts[page]),
                     qPrintable(f.label(QStringLiteral("panInfo"))));
        }
        // An Enter event on btnApplica brings its own hint. Enter on the window then restores the
        // hint of page 0.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(f.find<QWidget>(QStringLiteral("btnApplica")), &enter);
        QVERIFY(!f.label(QStringLiteral("panInfo")).startsWith(starts[0]));
        QApplication::sendEvent(f.window.get(), &enter);
        QVERIFY(f.label(QStringLiteral("panInfo")).startsWith(starts[0]));
    }

    void chartIsSavedAsPngAndPrinted()
    {
        Fixture f;
        f.window->findChild<QTabWidget*>(QStringLiteral("tabPagine"))->setCurrentIndex(3);
        const QString png = f.folder.file(QStringLiteral("grafico.png"));
        // Answers the save request with the PNG path.
        NextFileName dialog(png);
        f.click(QStringLiteral("btnSalvaGraficoSquadre"));
        QCOMPARE(dialog.requests.size(), 1);
        QCOMPARE(dialog.requests[0].defaultSuffix, QStringLiteral("png"));
        // The file must begin with the PNG signature, not merely have the .png name.
        QVERIFY(fixtures::readFile(png).startsWith("\x89PNG"));
        const QImage image(png);
        // The picture is twice the chart view's size in each direction.
        QCOMPARE(image.size(), f.find<QChartView>(QStringLiteral("chtSquadre"))->size() * 2);
        // The blue bars are in the picture.
        bool blue = false;
        // Looks for an exact pixel colour on every second row and column, stopping at the first
        // match.
        for (int y = 0; y < image.height() && !blue; y += 2)
            for (int x = 0; x < image.width() && !blue; x += 2)
                blue = image.pixelColor(x, y) == QColor::fromRgb(0x2B72C2);
        QVERIFY(blue);

        // Skipped only after the PNG checks, so those still run without pdftotext.
        if (!pdf::haveTools({QStringLiteral("pdftotext")}))
            QSKIP("pdftotext is not installed");
        const QString out = f.folder.file(QStringLiteral("grafico.pdf"));
        PrintToPdf printer(out);
        // Prints the year chart. The PDF text must hold the album name, a year label and the chart
        // title.
        f.click(QStringLiteral("btnStampaGraficoAnni"));
        QCOMPARE(printer.asked, 1);
        const QString text = pdf::pdfText(out);
        QVERIFY2(text.contains(QStringLiteral("Calciatori 1990")) && text.contains(QStringLiteral("1994")) &&
                     text.contains(QStringLiteral("Figurine per anno di uscita")),
                 qPrintable(text));
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // A read that fails is not an empty album: the window says so, shows nothing of it and
    // keeps nothing; "Applica" reads the album again.
    void unreadableAlbumIsNeverTakenForAnEmptyOne()
    {
        // Built by hand instead of with Fixture, because here the album path must be a folder.
        TestProgramFolder folder;
        NoticeRecorder notices;
        FakeCardSheet sheet;
        sheet.path = folder.file(QStringLiteral("Cartella.alb"));
        sheet.name = QStringLiteral("Cartella");
        // A directory at the album's path makes every read of the album fail.
        QVERIFY(QDir().mkpath(sheet.path)); // a folder where the album should be
        TfrmCollezione window(sheet, &sheet.window);
        window.show();
        // The failed read raises exactly one notice.
        QCOMPARE(notices.take().size(), 1);
        // Empty rather than "0", so the failure is not shown as an empty album.
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblFigurine"))->text(), QString()); // not "0"
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblCompletamento"))->text(), QString());
        auto* grid = window.findChild<AlbumGrid*>(QStringLiteral("grdAlbum"));
        QVERIFY(grid->sections().isEmpty());

        auto* box = window.findChild<QLineEdit*>(QStringLiteral("txtNumerazione"));
        // Applying a line reads the album again. It still fails, so a second notice comes and no
        // numbering file is written.
        QTest::keyClicks(box, QStringLiteral("1-3"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(notices.take().size(), 1); // still unreadable: nothing shown, nothing kept
        QVERIFY(grid->sections().isEmpty());
        QVERIFY(!QFile::exists(collection::numberingFilePath(sheet.path)));

        // The folder is replaced by a real archive with one card at position 2, record 1.
        QVERIFY(QDir().rmdir(sheet.path));
        CardArchive archive(sheet.path, CardArchive::Mode::ForWriting);
        card::CardRecord r = fixtures::card(1);
        r[card::Periodo] = QStringLiteral("2");
        archive.append(r);
        archive.close();
        // Return again applies the box's line. The read now works, the grid shows 1 of 3 held
        // (33,3 %) and the numbering is saved.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(cellsOf(grid), QStringList{QStringLiteral("Numeri [1 / 3 (33,3 %)] 1 2:1 3")});
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblFigurine"))->text(), QStringLiteral("1"));
        QVERIFY(QFile::exists(collection::numberingFilePath(sheet.path)));
        QVERIFY(notices.verifyNoneLeft());
    }

    // The import window opens over this one on its album; the cards it brings in count at once.
    void importedCardsCountAtOnce()
    {
        Fixture f;
        const QString csv = f.folder.file(QStringLiteral("nuove.csv"));
        // Two semicolon-separated rows with CRLF line ends, at positions 2 and X3.
        QVERIFY(fixtures::writeFile(csv, "Nome;Squadra;Paese;Anno;Codice;Posizione\r\n"
                                         "Nuovo;Lazio;Italia;1990;N-1;2\r\nAltro;Lazio;Italia;1990;N-2;X3\r\n"));
        NextFileName files(csv);
        // The handler runs when the import dialog opens modally. It checks the dialog's class and
        // parent, chooses the file (answered by files) and imports.
        onModal<QDialog>([&](QDialog* import) {
            QCOMPARE(QLatin1String(import->metaObject()->className()), QLatin1String("TfrmImportaFoglio"));
            QCOMPARE(import->parentWidget(), f.window.get());
            QTest::mouseClick(import->findChild<kit::Picture*>(QStringLiteral("cmdScegli")), Qt::LeftButton);
            QTest::mouseClick(import->findChild<kit::Picture*>(QStringLiteral("cmdImporta")), Qt::LeftButton);
        });
        QTest::mouseClick(f.find<kit::Picture>(QStringLiteral("cmdImporta")), Qt::LeftButton);
        // After six records the two new cards are records 7 and 8.
        QCOMPARE(f.notices.takeTexts(), QStringList{"Sono state aggiunte all'archivio 2 schede (schede n. 7-8)."});
        // Now held: 1, 2, 3, 5, X2 and X3, which is 6 of 8 (75,0 %), leaving 4 and X1.
        QCOMPARE(f.label(QStringLiteral("lblCompletamento")), QStringLiteral("Possedute 6 su 8 (75,0 %), mancano 2"));
        QCOMPARE(f.text(QStringLiteral("txtMancolista")), QStringLiteral("4, X1"));
    }

    void helpAndExit()
    {
        Fixture f;
        // Records each help request with its opener and topic.
        HelpRecorder help;
        QTest::mouseClick(f.find<kit::Picture>(QStringLiteral("cmdGuida")), Qt::LeftButton);
        QCOMPARE(help.requests.size(), 1);
        QCOMPARE(help.requests[0].opener, f.window.get());
        QCOMPARE(help.requests[0].topic, help::Topic::Collection);
        QTest::mouseClick(f.find<kit::Picture>(QStringLiteral("cmdEsci")), Qt::LeftButton);
        // The exit control hides the window.
        QVERIFY(!f.window->isVisible());
        QVERIFY(f.notices.verifyNoneLeft());
    }
};
ALBUMERO_TEST(CollectionWindowTest)

#include "CollectionWindowTest.moc"
