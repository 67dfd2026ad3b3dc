/*
 * Tests the for-sale summary window TfrmInVendita on a FakeCardSheet whose archive is written into
 * a temporary program folder. Each test builds a ForSaleFixture from a list of cards, shows the
 * window and then reads the list view's model, clicks its buttons by object name or double-clicks
 * its rows. The fixture's NoticeRecorder collects the notices the window gives, so tests compare
 * them or check that none are left. The cases cover which flags are listed and in what order,
 * empty, missing and unreadable archives, repeated find, double-clicks on a line or on empty
 * space, and printing to PDF.
 */
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/FakeCardSheet.h"
#include "support/gui/Guards.h"

#include "core/lists/SummaryLine.h"
#include "gui/kit/PrintSeam.h"
#include "gui/lists/InVendita.h"
#include "support/SummaryFixtures.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using summary_fixtures::makeCard;

namespace {

// Returns a fixture card named name with its InVendita field set to flag as given; the flag may be
// any string, as flagRule feeds odd values through it.
card::CardRecord flagged(const QString& name, const QString& flag)
{
    card::CardRecord r = makeCard(name);
    r[card::InVendita] = flag;
    return r;
}

// The for-sale window on a fake card sheet. The archive is written before the window is
// shown, since the list is filled then.
struct ForSaleFixture
{
    // Members are destroyed in reverse order: the window goes first, before the sheet it was built
    // on, and the folder goes last.
    TestProgramFolder folder;
    NoticeRecorder notices;
    FakeCardSheet sheet;
    std::unique_ptr<TfrmInVendita> window;

    explicit ForSaleFixture(const QList<card::CardRecord>& cards)
    {
        sheet.path = folder.file(QStringLiteral("Prova.alb"));
        sheet.name = QStringLiteral("Prova");
        summary_fixtures::writeArchive(sheet.path, cards);
        // The path and name are set before the window is built, since the window receives the
        // sheet at construction.
        window = std::make_unique<TfrmInVendita>(sheet, &sheet.window);
    }
    void show() { window->show(); }

    // Widgets are looked up by object name, so each of these returns null if the window has no
    // child of that name.
    QListView* list() const { return window->findChild<QListView*>(QStringLiteral("lstRecords")); }
    void click(const QString& button) { QTest::mouseClick(window->findChild<QPushButton*>(button), Qt::LeftButton); }
    QStringList names() const { return summary_fixtures::namesOf(window->lines()); }
};

} // namespace

class ForSaleWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void listsTheCardsForSaleSorted()
    {
        ForSaleFixture f({
            flagged(QStringLiteral("Zoff"), card::forSaleYes()),
            flagged(QStringLiteral("Baggio"), card::forSaleNo()),
            flagged(QStringLiteral("Albertosi"), card::forSaleYes()),
            flagged(QStringLiteral("Causio"), card::forSaleNo()),
            flagged(QStringLiteral("Dossena"), card::forSaleNo()),
        });
        f.show();
        // Only the two cards flagged Yes are listed, and sorted by name although Zoff was written
        // first.
        QCOMPARE(f.names(), (QStringList{"Albertosi", "Zoff"}));
        QCOMPARE(f.list()->model()->rowCount(), 2);
        QCOMPARE(f.list()->model()->index(0, 0).data().toString(),
                 summary::renderLine(makeCard(QStringLiteral("Albertosi"))));
        // Nothing is selected when the window opens, and the startup panel and memory label are
        // absent.
        QVERIFY(f.list()->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(f.window->windowTitle(), QStringLiteral(" Riepilogo figurine in vendita"));
        QVERIFY(!f.window->findChild<QWidget*>(QStringLiteral("panAvvio")));
        QVERIFY(!f.window->findChild<QWidget*>(QStringLiteral("lblMemory")));
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // A list long enough to be sorted beside the view's layout of its rows: the view shows
    // every line, in list order, from the first row on.
    void longListIsShownInListOrder()
    {
        // Cards are written from 5000 down to 1, zero-padded to five digits so that text order
        // matches number order; row r must then hold card kCards - 1 - r, so row 0 is Giocatore
        // 00001, the last card written.
        constexpr int kCards = 5000;
        QList<card::CardRecord> cards;
        for (int i = kCards; i > 0; --i)
            cards.append(flagged(QStringLiteral("Giocatore %1").arg(i, 5, 10, QLatin1Char('0')), card::forSaleYes()));
        ForSaleFixture f(cards);
        f.show();
        QAbstractItemModel* model = f.list()->model();
        QCOMPARE(model->rowCount(), kCards);
        for (int row : {0, 1, kCards / 2, kCards - 1}) {
            const QString name = QStringLiteral("Giocatore %1").arg(row + 1, 5, 10, QLatin1Char('0'));
            QCOMPARE(model->index(row, 0).data().toString(), summary::renderLine(cards.at(kCards - 1 - row)));
            QVERIFY(model->index(row, 0).data().toString().startsWith(name));
        }
        // The point near the top-left corner must hit row 0, so the view is not left scrolled.
        QCOMPARE(f.list()->indexAt(QPoint(2, 2)).row(), 0);
    }

    void flagRule_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("listed");
        QTest::newRow("S\u00EC") << card::forSaleYes() << true;
        QTest::newRow("No") << card::forSaleNo() << false;
        // Only the exact No value hides a card: empty, other casings and unknown values are all
        // listed.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("no") << QStringLiteral("no") << true;
        QTest::newRow("NO") << QStringLiteral("NO") << true;
        QTest::newRow("Si") << QStringLiteral("Si") << true;
        QTest::newRow("X") << QStringLiteral("X") << true;
    }

    void flagRule()
    {
        QFETCH(QString, flag);
        QFETCH(bool, listed);
        ForSaleFixture f({flagged(QStringLiteral("Uno"), flag)});
        f.show();
        QCOMPARE(f.list()->model()->rowCount(), listed ? 1 : 0);
    }

    void emptyOrMissingArchiveShowsAnEmptyList_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("empty archive") << false;
        QTest::newRow("missing archive file") << true;
    }

    void emptyOrMissingArchiveShowsAnEmptyList()
    {
        QFETCH(bool, missing);
        ForSaleFixture f({flagged(QStringLiteral("Uno"), card::forSaleNo())});
        // Removing the file after writing it gives the missing case; after showing, the file
        // exists in both cases.
        if (missing)
            QFile::remove(f.sheet.path);
        f.show();
        QCOMPARE(f.list()->model()->rowCount(), 0);
        QVERIFY(QFile::exists(f.sheet.path));
        QVERIFY(f.notices.verifyNoneLeft());

        // Find on an empty list gives a single plain notice with this exact text.
        f.click(QStringLiteral("btnTrova"));
        const QList<notices::Notice> seen = f.notices.take();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].kind, notices::Kind::Plain);
        QCOMPARE(seen[0].text, QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
    }

    // An album that cannot be read is never shown as one without cards for sale.
    void unreadableArchiveSaysSo()
    {
        ForSaleFixture f({flagged(QStringLiteral("Uno"), card::forSaleYes())});
        // The sheet is moved to a folder that does not exist after the archive was written, so the
        // read fails; the window still opens, empty, with a plain OK access-failure notice.
        f.sheet.path = f.folder.file(QStringLiteral("manca/Prova.alb"));
        f.show();
        QCOMPARE(f.list()->model()->rowCount(), 0);
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.notices.take(),
                 (QList<notices::Notice>{{notices::Kind::Plain, notices::Buttons::Ok, notices::accessFailureText()}}));
    }

    void findStartsAfreshAndFocusesTheFindBox()
    {
        ForSaleFixture f({flagged(QStringLiteral("Rossi"), card::forSaleYes()),
                          flagged(QStringLiteral("Bianchi"), card::forSaleYes()),
                          flagged(QStringLiteral("Rossini"), card::forSaleYes())});
        f.show();
        // The focus check needs an active window, and focus may arrive after show, hence
        // QTRY_COMPARE.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        auto* find = f.window->findChild<QLineEdit*>(QStringLiteral("txtTrova"));
        QTRY_COMPARE(QApplication::focusWidget(), find);
        find->setText(QStringLiteral("ROSS"));
        QList<int> rows;
        for (int i = 0; i < 3; ++i) {
            f.click(QStringLiteral("btnTrova"));
            rows.append(f.list()->currentIndex().row());
        }
        // Sorted rows are Bianchi, Rossi, Rossini: the search is case-insensitive and continues
        // after the last hit, and after the last match it starts again from the top, so ROSS gives
        // 1, 2, then 1.
        QCOMPARE(rows, (QList<int>{1, 2, 1}));
        find->setText(QStringLiteral("xyz"));
        f.click(QStringLiteral("btnTrova"));
        // A text with no match leaves the current row where it was and gives no notice.
        QCOMPARE(f.list()->currentIndex().row(), 1);
        QVERIFY(f.notices.verifyNoneLeft());
    }

    void doubleClickBringsTheCardBack()
    {
        card::CardRecord wanted = flagged(QStringLiteral("Rivera"), card::forSaleYes());
        wanted[card::Desc02] = QStringLiteral("autografo");
        ForSaleFixture f({flagged(QStringLiteral("Mazzola"), card::forSaleYes()),
                          flagged(QStringLiteral("Rivera"), card::forSaleNo()), wanted});
        f.show();
        QCOMPARE(f.list()->model()->rowCount(), 2);
        QListView* list = f.list();
        // The single click selects the line first; the double-click at the same point then closes
        // the window and sends the card back to the sheet.
        const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!f.window->isVisible());
        // Both cards named Rivera give the same line; the one flagged "No" is matched too and
        // the later card, the one for sale, is what the sheet is left with.
        QCOMPARE(f.sheet.showCardCalls, 2);
        // Positions count in archive order from 1: the Rivera for sale is the third card written.
        QCOMPARE(f.sheet.shownPosition, 3);
        QCOMPARE(f.sheet.record, wanted);
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // A double-click on the empty space of the list: with a line selected its card comes
    // back, with none the window closes and the sheet is left alone.
    void doubleClickOnEmptySpace_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("a line selected") << true;
        QTest::newRow("no line selected") << false;
    }
    void doubleClickOnEmptySpace()
    {
        QFETCH(bool, selected);
        ForSaleFixture f({flagged(QStringLiteral("Mazzola"), card::forSaleYes()),
                          flagged(QStringLiteral("Rivera"), card::forSaleYes())});
        f.show();
        QListView* list = f.list();
        if (selected)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(1, 0)).center());
        // Ten pixels above the viewport's bottom lies below the two rows, as the next check
        // confirms.
        const QPoint below(20, list->viewport()->height() - 10);
        QVERIFY(!list->indexAt(below).isValid());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);
        QVERIFY(!f.window->isVisible());
        // With Rivera selected, the second card written, the sheet is shown position 2; without a
        // selection showCard is never called and the position stays 0.
        QCOMPARE(f.sheet.showCardCalls, selected ? 1 : 0);
        QCOMPARE(f.sheet.shownPosition, selected ? 2 : 0);
        QVERIFY(f.notices.verifyNoneLeft());
    }

    void printsWithItsTitle()
    {
        ForSaleFixture f({flagged(QStringLiteral("Zoff [1]"), card::forSaleYes())});
        f.show();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("vendita.pdf"));
        // With printer in scope, the print button's output goes to pdf, which must be non-empty
        // after the click.
        PrintToPdf printer(pdf);
        f.click(QStringLiteral("btnStampa"));
        QVERIFY(QFileInfo(pdf).size() > 0);
        // The text check needs the external pdftotext tool; without it the test is skipped after
        // the size check.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the printed text is not checked");
        const QString text = summary_fixtures::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Riepilogo figurine in vendita")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Zoff [1]")));
    }
};

ALBUMERO_TEST(ForSaleWindowTest)
#include "ForSaleWindowTest.moc"
