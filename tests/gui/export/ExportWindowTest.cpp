/*
 * Tests the card export window end to end. A Fixture writes an archive of cards into a temporary
 * program folder, builds TfrmExpCartoline on a FakeCardSheet and shows it, while NoticeRecorder,
 * ShellOpenRecorder and HelpRecorder capture notices, shell opens and help requests instead of
 * letting them reach the desktop. Most tests queue answers with answerNext before clicking
 * "cmdEsporta", then compare the recorded notice sequence, the exported file's bytes and the
 * archive's bytes. Cases cover the grid's layout and model, large albums read beside the window,
 * missing or unreadable archives, failed writes, hover hints, help and exit.
 */
#include "core/export/ExportDocument.h"
#include "core/export/ExportGridModel.h"
#include "core/export/WorkbookExport.h"
#include "gui/export/ExpCartoline.h"
#include "gui/kit/OpenURL.h"
#include "gui/kit/WindowKit.h"
#include "support/ExportFixtures.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/FakeCardSheet.h"
#include "support/gui/Guards.h"

#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace export_fixtures;
using notices::Answer;

namespace {

// The expected notice texts are compared character for character, line-break characters included.
const QString kAskExport = QStringLiteral(
    "L'esportazione dei dati in Excel pu\u00f2 richiedere diversi minuti a seconda del numero di schede presenti in "
    "archivio.\r\n\r\nSi vuole esportare i dati adesso?");
const QString kAskOpen =
    QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole aprire il file di Excel?");
const QString kFailed = QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi "
                                       "che il file di Excel non sia gi\u00e0 aperto.");

// A program folder with the three-card archive, a sheet pointing at it and the window shown.
struct Fixture
{
    TestProgramFolder folder;
    NoticeRecorder notices;
    ShellOpenRecorder shell;
    FakeCardSheet sheet;
    // Declared last, so it is destroyed before the sheet, the recorders and the folder it works
    // with.
    std::unique_ptr<TfrmExpCartoline> window;

    // An empty card list writes no archive at all, which is how the empty-archive test checks that
    // a missing file gets created.
    explicit Fixture(const std::vector<card::CardRecord>& cards = threeCards())
    {
        sheet.path = folder.file(QStringLiteral("Calciatori 1970.alb"));
        sheet.name = QStringLiteral("Calciatori 1970");
        if (!cards.empty())
            writeArchive(sheet.path, cards);
        // Built only after the sheet's path and name are set, since the window reads the archive
        // as it is built.
        window = std::make_unique<TfrmExpCartoline>(sheet, &sheet.window);
        window->show();
    }
    void clickExport()
    {
        QTest::mouseClick(window->findChild<kit::Picture*>(QStringLiteral("cmdEsporta")), Qt::LeftButton);
    }
    // The file an export is expected to write, in the same program folder as the archive.
    QString exportPath() const { return folder.file(QStringLiteral("Zuzavizu_Dararuza.xls")); }
};

// `count` cards named "Giocatore 1", "Giocatore 2", ... in file order.
std::vector<card::CardRecord> namedCards(int count)
{
    // Records start default-constructed; only the name field is filled, which the grid shows in
    // column 1.
    std::vector<card::CardRecord> cards(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        cards[size_t(i)][card::Denominazione] = QStringLiteral("Giocatore %1").arg(i + 1);
    return cards;
}

void hover(QWidget* w)
{
    // Local, scene and global positions all point inside the widget; the event is delivered at
    // once, so the status line can be read right after.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(w, &enter);
}

} // namespace

class ExportWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void gridShowsEveryCard()
    {
        Fixture f;
        // The leading space is part of the expected title.
        QCOMPARE(f.window->windowTitle(), QStringLiteral(" Esporta archivio figurine in Excel"));
        QTableView* grid = f.window->findChild<QTableView*>(QStringLiteral("grdRecords"));
        QVERIFY(grid);
        // Shorter than the 409 pixels it had before the format choice came below it.
        QCOMPARE(grid->geometry(), QRect(8, 80, 821, 373));
        QAbstractItemModel* m = grid->model();
        QCOMPARE(m->rowCount(), 3);
        // Column 0 holds the 1-based row number under "N."; the other 21 follow the exported
        // headers.
        QCOMPARE(m->columnCount(), 22);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(m->index(r, 0).data().toString(), QString::number(r + 1));
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("Giovanni Rivera"));
        QCOMPARE(m->index(2, 1).data().toString(), QStringLiteral("Gigi Riva"));
        QCOMPARE(m->index(0, 5).data().toString(), QStringLiteral("10")); // shirt number after date of birth
        // The last column shows a yes/no field as text, not as a check box.
        QCOMPARE(m->index(0, 21).data().toString(), QStringLiteral("S\u00ec"));
        QCOMPARE(m->index(1, 20).data().toString(), QStringLiteral("Valore < 5 euro > 2"));
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 21);

        const QStringList headers = QStringList{"N."} + exportedHeaders();
        const QList<int> widths = {60,  250, 200, 200, 180, 180, 280, 380, 180, 180, 200,
                                   300, 200, 220, 280, 380, 250, 180, 200, 250, 350, 120};
        // Columns 0, 1, 3 to 8, 10 and 11 must stay read-only; the loop checks each flag against
        // this set.
        const QSet<int> editable = {2, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
        for (int c = 0; c < 22; ++c) {
            QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), headers[c]);
            QCOMPARE(grid->columnWidth(c), widths[c]);
            QCOMPARE(bool(m->flags(m->index(0, c)) & Qt::ItemIsEditable), editable.contains(c));
        }
        // Column 9 is the value column that the typed-value test edits.
        QCOMPARE(ExportGridModel::columnName(9), QStringLiteral("colValore"));
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // An album of more cards than the grid shows first, but quick to read, is read whole
    // before the window shows.
    void albumQuickToReadIsReadWhole()
    {
        // 300 cards stay below the 8 192 threshold, so every row, the last one included, is filled
        // before the constructor returns.
        Fixture f(namedCards(300));
        QCOMPARE(f.window->model()->cardCount(), 300);
        QCOMPARE(f.window->model()->text(299, 1), QStringLiteral("Giocatore 300"));
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // An album of 8 192 cards or more shows its first rows at once, with a row for every card,
    // and is read whole beside the window; what is typed meanwhile stays, and "Esporta"
    // pressed before the reading ends waits for it, so that every card is exported.
    void largeAlbumReadBesideTheWindow_data()
    {
        QTest::addColumn<bool>("exportAtOnce");
        QTest::newRow("the reading waited for") << false;
        QTest::newRow("exported at once") << true;
    }

    void largeAlbumReadBesideTheWindow()
    {
        QFETCH(bool, exportAtOnce);
        // 9000 cards pass the threshold: the row count is already complete while the later rows'
        // texts are still empty.
        Fixture f(namedCards(9000));
        ExportGridModel* m = f.window->model();
        QCOMPARE(m->rowCount(), 9000);
        QCOMPARE(m->text(0, 1), QStringLiteral("Giocatore 1"));
        QVERIFY(m->text(8999, 1).isEmpty()); // not yet: no event has brought the reading in
        // Edited before the reading reaches this row, to check that the incoming reading does not
        // overwrite it.
        QVERIFY(m->setData(m->index(5000, 2), QStringLiteral("Battuta a macchina"), Qt::EditRole));

        if (exportAtOnce) {
            f.notices.answerNext(Answer::Yes);
            f.notices.answerNext(Answer::No);
            f.clickExport();
            QCOMPARE(f.notices.takeTexts(), QStringList({kAskExport, kAskOpen}));
            const QByteArray doc = readFile(f.exportPath());
            // One row more than there are cards, so all 9000 were written even though the click
            // came before the reading had ended.
            QCOMPARE(doc.count("<tr>"), 9001);
            QVERIFY(doc.contains(">Giocatore 9000<"));
            // Row 5000 is the 5001st card, so its name cell must sit next to the text typed
            // earlier.
            QVERIFY(doc.contains(">Giocatore 5001</td><td style=\"text-align: left;\">Battuta a macchina<"));
        }
        // QTRY_COMPARE keeps running the event loop until the background reading has delivered the
        // last row, or times out.
        QTRY_COMPARE(m->text(8999, 1), QStringLiteral("Giocatore 9000"));
        QCOMPARE(m->text(8999, 0), QStringLiteral("9000"));
        QCOMPARE(m->text(5000, 2), QStringLiteral("Battuta a macchina"));
        QVERIFY(f.notices.verifyNoneLeft());
    }

    void emptyArchiveKeepsTenEmptyRows()
    {
        // No archive is written here, so the window meets a missing file.
        Fixture f(std::vector<card::CardRecord>{});
        QAbstractItemModel* m = f.window->grid()->model();
        QCOMPARE(m->rowCount(), 10);
        for (int c = 0; c < 22; ++c)
            QVERIFY(m->index(9, c).data().toString().isEmpty());
        QVERIFY(QFile::exists(f.sheet.path)); // a missing archive file is created empty
    }

    void unreadableArchiveSaysSoAndIsNeverExported_data()
    {
        QTest::addColumn<bool>("fifo"); // what stands where the archive file should be
        QTest::newRow("a folder") << false;
        QTest::newRow("a FIFO") << true;
    }

    // An archive that cannot be read is not an empty one: the window gives the access-failure
    // notice, and "Esporta" gives it again and leaves the previous export as it was.
    void unreadableArchiveSaysSoAndIsNeverExported()
    {
        QFETCH(bool, fifo);
        TestProgramFolder folder;
        NoticeRecorder notices;
        ShellOpenRecorder shell;
        FakeCardSheet sheet;
        sheet.path = folder.file(QStringLiteral("Calciatori 1970.alb"));
        // Something other than a regular file stands at the archive path, so the archive is
        // neither missing nor readable.
        if (fifo)
            QCOMPARE(mkfifo(QFile::encodeName(sheet.path).constData(), 0666), 0);
        else
            QVERIFY(QDir().mkpath(sheet.path));
        const QString exportPath = folder.file(QStringLiteral("Zuzavizu_Dararuza.xls"));
        // Written beforehand so the test can show that a refused export leaves it byte for byte.
        QVERIFY(fixtures::writeFile(exportPath, "previous export"));
        const notices::Notice accessFailure{notices::Kind::Error, notices::Buttons::OkCancel,
                                            notices::accessFailureText()};

        // Built by hand rather than with Fixture, because the folder or FIFO must be in place
        // before the window reads the archive.
        TfrmExpCartoline window(sheet, &sheet.window);
        window.show();
        // The failure notice comes while the window is built and shown, before any click.
        QCOMPARE(notices.take(), QList<notices::Notice>{accessFailure});
        QCOMPARE(window.grid()->model()->rowCount(), 10);
        QVERIFY(window.grid()->model()->index(0, 1).data().toString().isEmpty());

        QTest::mouseClick(window.findChild<kit::Picture*>(QStringLiteral("cmdEsporta")), Qt::LeftButton);
        // Only the failure notice is recorded, so the export confirmation is never asked.
        QCOMPARE(notices.take(), QList<notices::Notice>{accessFailure});
        QCOMPARE(readFile(exportPath), QByteArray("previous export"));
        QVERIFY(shell.opened.isEmpty());
    }

    // The export file planted as a hard link of the archive is refused as a failed export.
    void exportOntoTheArchiveItselfIsRefused()
    {
        Fixture f;
        const QByteArray before = readFile(f.sheet.path);
        // A hard link makes the export path and the archive the same file on disk; link returns 0
        // on success.
        QCOMPARE(::link(QFile::encodeName(f.sheet.path).constData(), QFile::encodeName(f.exportPath()).constData()), 0);
        f.clickExport();
        QCOMPARE(f.notices.takeTexts(), QStringList({kAskExport, kFailed}));
        QCOMPARE(readFile(f.sheet.path), before);
        // Both paths still hold the archive's original bytes, so nothing was written through the
        // link.
        QCOMPARE(readFile(f.exportPath()), before);
        QVERIFY(f.shell.opened.isEmpty());
    }

    void typedValueIsExportedButNeverStored()
    {
        Fixture f;
        const QByteArray archiveBefore = readFile(f.sheet.path);
        QTableView* grid = f.window->grid();

        // Typing into "Valore economico" of the second row; the edit is still open when the
        // export button is pressed.
        const QModelIndex valore = grid->model()->index(1, 9);
        grid->setCurrentIndex(valore);
        grid->edit(valore);
        // The grid is expected to expose the open editor as a QLineEdit at that index.
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(valore));
        QVERIFY(editor);
        editor->selectAll();
        // Typed with spaces around it: the export must hold "20,00" while the grid keeps the text
        // as typed.
        QTest::keyClicks(editor, QStringLiteral("  20,00 "));

        // "Nome giocatore" does not take a change.
        QVERIFY(!grid->model()->setData(grid->model()->index(1, 1), QStringLiteral("Altro")));

        f.notices.answerNext(Answer::Yes);
        f.notices.answerNext(Answer::No);
        f.clickExport();
        QCOMPARE(f.notices.takeTexts(), QStringList({kAskExport, kAskOpen}));

        const QByteArray doc = readFile(f.exportPath());
        // "1972" is the neighbouring cell of the second card, which pins the typed value to its
        // column in the exported row.
        QVERIFY(doc.contains("<td style=\"text-align: left;\">1972</td><td style=\"text-align: left;\">20,00</td>"));
        QVERIFY(doc.contains(">Dino Zoff<"));
        // The archive bytes are unchanged, so the typed value reached only the export.
        QCOMPARE(readFile(f.sheet.path), archiveBefore);
        QCOMPARE(grid->model()->index(1, 9).data().toString(), QStringLiteral("  20,00 "));
    }

    void answers_data()
    {
        QTest::addColumn<Answer>("first");
        QTest::addColumn<Answer>("second");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("opened");
        QTest::newRow("no to the export") << Answer::No << Answer::Yes << false << false;
        QTest::newRow("no to opening") << Answer::Yes << Answer::No << true << false;
        QTest::newRow("yes to both") << Answer::Yes << Answer::Yes << true << true;
        // Cancel and Ok count as not "No", so both the export and the opening go ahead.
        QTest::newRow("anything but no goes on") << Answer::Cancel << Answer::Ok << true << true;
    }

    void answers()
    {
        QFETCH(Answer, first);
        QFETCH(Answer, second);
        QFETCH(bool, written);
        QFETCH(bool, opened);
        Fixture f;
        f.notices.answerNext(first);
        f.notices.answerNext(second);
        f.clickExport();

        const auto seen = f.notices.take();
        // Answering No to the first question ends the export before the second one is asked.
        QCOMPARE(seen.size(), written ? 2 : 1);
        QCOMPARE(seen[0], (notices::Notice{notices::Kind::Confirmation, notices::Buttons::YesNo, kAskExport}));
        if (written)
            QCOMPARE(seen[1], (notices::Notice{notices::Kind::Confirmation, notices::Buttons::YesNo, kAskOpen}));
        QCOMPARE(QFile::exists(f.exportPath()), written);
        // The shell receives the export path wrapped in double quotes.
        QCOMPARE(f.shell.opened, opened ? QStringList{u'"' + f.exportPath() + u'"'} : QStringList());
        QVERIFY(f.window->isVisible()); // the window stays open after an export
    }

    // When the desktop has no program for the file, the collector is told where it lies.
    void nothingOpensTheExport()
    {
        Fixture f;
        // The recorder reports that no program opened the file, which leads to a third,
        // informational notice.
        f.shell.nothingOpens = true;
        f.clickExport();
        const auto seen = f.notices.take();
        QCOMPARE(seen.size(), 3);
        const QString folder = QDir::toNativeSeparators(QFileInfo(f.exportPath()).absolutePath());
        QCOMPARE(seen[2], (notices::Notice{notices::Kind::Information, notices::Buttons::OkCancel,
                                           QStringLiteral("Nessun programma del sistema \u00e8 in grado di aprire il "
                                                          "file di Excel \"Zuzavizu_Dararuza.xls\".\r\n\r\nIl file "
                                                          "esportato si trova nella cartella \"%1\".")
                                               .arg(folder)}));
        // Opening is still tried once before the notice tells where the file lies.
        QCOMPARE(f.shell.opened.size(), 1);
        QVERIFY(QFile::exists(f.exportPath()));
    }

    void targetThatCannotBeWritten()
    {
        Fixture f;
        // A folder at the export path makes the write fail, so the failure notice appears and the
        // folder stays a folder.
        QVERIFY(QDir().mkpath(f.exportPath())); // a folder where the file should go
        f.clickExport();
        const auto seen = f.notices.take();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[1], (notices::Notice{notices::Kind::Plain, notices::Buttons::Ok, kFailed}));
        QVERIFY(f.shell.opened.isEmpty());
        QVERIFY(QFileInfo(f.exportPath()).isDir());
    }

    void lockedFolderKeepsThePreviousExport()
    {
        Fixture f;
        QFile old(f.exportPath());
        // The previous export is written before the folder is locked, so it exists for the export
        // to replace.
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous export");
        old.close();
        {
            // The click happens while the guard is alive, with the folder refusing new files.
            LockedFolder lock(f.folder.path());
            if (!lock.locked())
                QSKIP("cannot make the program folder refuse new files here (root without chattr)");
            f.clickExport();
        }
        QCOMPARE(f.notices.takeTexts(), QStringList({kAskExport, kFailed}));
        QCOMPARE(readFile(f.exportPath()), QByteArray("previous export"));
        QVERIFY(f.shell.opened.isEmpty());
    }

    void statusLineHints()
    {
        Fixture f;
        auto* status = f.window->findChild<QLabel*>(QStringLiteral("panInfo"));
        // The status line's resting text before any hover.
        QCOMPARE(status->text(), QStringLiteral("Esportazione archivio in Microsoft Excel."));
        // Sized in pixels like every other window's texts (Tahoma 12).
        QCOMPARE(status->font().pixelSize(), 12);
        QCOMPARE(status->font().family(), QStringLiteral("Tahoma"));
        const QList<QPair<QString, QString>> hints = {
            {"cmdEsporta", "Esporta l'archivio in formato Microsoft Excel."},
            {"cmdGuida", "Visualizza la pagina della guida sensibile al contesto."},
            {"cmdEsci", "Esci da questo ambiente di lavoro."},
            {"cboFormato", "Sceglie il formato del file da esportare."},
        };
        // After each control, hovering the grid's viewport blanks the line, so every hint is
        // checked from an empty status.
        for (const auto& [name, hint] : hints) {
            hover(f.window->findChild<QWidget*>(name));
            QCOMPARE(status->text(), hint);
            hover(f.window->grid()->viewport());
            QCOMPARE(status->text(), QString());
        }
        hover(f.window->findChild<QWidget*>(QStringLiteral("cmdEsci")));
        // Hovering the window's panel after a button also blanks the hint.
        hover(f.window->panel());
        QCOMPARE(status->text(), QString());
    }

    void exitAndHelp()
    {
        Fixture f;
        // Created after the window, so it records only the request made by the "cmdGuida" click.
        HelpRecorder help;
        QTest::mouseClick(f.window->findChild<kit::Picture*>(QStringLiteral("cmdGuida")), Qt::LeftButton);
        QCOMPARE(help.requests.size(), 1);
        QCOMPARE(help.requests[0].opener, f.window.get());
        QCOMPARE(help.requests[0].topic, help::Topic::Export);
        QVERIFY(f.window->isVisible());
        QTest::mouseClick(f.window->findChild<kit::Picture*>(QStringLiteral("cmdEsci")), Qt::LeftButton);
        QVERIFY(!f.window->isVisible());
        QVERIFY(f.notices.verifyNoneLeft());
        // Leaving by "cmdEsci" hides the window and writes no export file.
        QVERIFY(!QFile::exists(f.exportPath()));
    }
};
ALBUMERO_TEST(ExportWindowTest)

#include "ExportWindowTest.moc"
