/*
 * Checks the safety copies and the undo of the last operation as the import, collection and copies
 * windows offer them. Fixture writes an album of two encoded cards and a numbering of 1-640 in a
 * test program folder and keeps the album's bytes as before. Around each test it also clears the
 * album's last operation and any forced copy failure. importTwo runs a real import of the two
 * kRows rows through TfrmImportaFoglio, so later steps find both a copy and an operation to undo.
 * Tests queue notice answers and file names before each click, then compare the notice texts and
 * the files' bytes with what was written.
 */
#include "core/archive/ArchiveFolder.h"
#include "core/archive/CardArchive.h"
#include "core/copies/AlbumCopies.h"
#include "core/copies/LastOperation.h"
#include "gui/collection/Collezione.h"
#include "gui/copies/Copie.h"
#include "gui/import/ImportaFoglio.h"
#include "gui/kit/Notices.h"
#include "support/CoreGuards.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/FakeCardSheet.h"
#include "support/gui/Guards.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using notices::Answer;

namespace {

// Two data rows under the header, with CRLF line ends; an import of them appends two cards.
const QByteArray kRows = "Player;Team;Country;Year;Code;Price\r\nGiocatore 7;Squadra 7;Italia;1990;C-7;7.50\r\n"
                         "Giocatore 8;Squadra 8;Italia;1990;C-8;8.50\r\n";

// Concatenates the encoded records of cards from to to, inclusive; the result is empty when from
// is greater than to.
QByteArray cards(int from, int to)
{
    QByteArray bytes;
    for (int n = from; n <= to; ++n)
        bytes += card::encodeRecord(fixtures::card(n));
    return bytes;
}

// A program folder with the album "Calciatori" of two cards and its numbering.
struct Fixture
{
    TestProgramFolder folder;
    NoticeRecorder notices;
    // Supplies the queued paths, in order, to the windows' file choices.
    NextFileName files;
    // Fixes the time stamped on copies and shown in the undo and restore texts below.
    FixedClock clock{QDateTime(QDate(2026, 12, 17), QTime(10, 42, 5))};
    QString album = folder.file("Calciatori.alb");
    // The album's bytes as first written, the state that undo and restore must bring back exactly.
    QByteArray before;

    Fixture()
    {
        // Forgetting the operation before writing keeps one left by an earlier run from showing
        // the undo button.
        last_operation::forget(album);
        QVERIFY(fixtures::writeFile(album, cards(1, 2)));
        QVERIFY(fixtures::writeFile(folder.file("Calciatori.numeri"), "1-640"));
        before = fixtures::readFile(album);
    }
    ~Fixture()
    {
        last_operation::forget(album);
        // An empty failure text ends any copy failure a test forced.
        album_copies::setFailureForTesting({});
    }
    // Imports two rows through the import window, as the collector does.
    void importTwo()
    {
        TfrmImportaFoglio window(album);
        window.show();
        QVERIFY(fixtures::writeFile(folder.file("nuove.csv"), kRows));
        // The name is queued before "cmdScegli" is clicked, since that click takes the next queued
        // name.
        files.queue(folder.file("nuove.csv"));
        QTest::mouseClick(window.findChild<QWidget*>("cmdScegli"), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QWidget*>("cmdImporta"), Qt::LeftButton);
        // The new cards are numbered 3-4, after the album's two.
        QCOMPARE(notices.takeTexts(), QStringList{"Sono state aggiunte all'archivio 2 schede (schede n. 3-4)."});
    }
};

// The question names the operation and the fixed clock's time, and mentions that a copy of the
// current state is taken first.
const QString kUndoQuestion =
    "Annullare l'ultima operazione sull'archivio \"Calciatori\"?\r\n\r\nImportazione da foglio di calcolo il "
    "17/12/2026 alle 10:42: 2 schede aggiunte.\r\n\r\nL'archivio torner\u00E0 com'era prima dell'operazione. Prima "
    "viene fatta una copia dello stato attuale, per poter tornare indietro.";
const QString kUndone = "L'operazione \u00E8 stata annullata: l'archivio \u00E8 tornato com'era prima. Lo stato di "
                        "prima dell'annullamento \u00E8 conservato tra le copie di sicurezza.";

} // namespace

// The copies as the collector meets them: the undo of an import, and the copies window.
class CopiesWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // After an import the import window offers to take it back; No keeps it, Sì puts the album back.
    void undoFromTheImportWindow()
    {
        Fixture f;
        {
            TfrmImportaFoglio fresh(f.album);
            // A window opened before any import hides the undo button; the scope closes it before
            // the import.
            QVERIFY(!fresh.findChild<QPushButton*>("cmdAnnullaOperazione")->isVisibleTo(&fresh));
        }
        f.importTwo();
        // The import grows the file by exactly two records.
        QCOMPARE(fixtures::readFile(f.album).size(), f.before.size() + 2 * card::kRecordSize);

        TfrmImportaFoglio window(f.album);
        window.show();
        auto* undo = window.findChild<QPushButton*>("cmdAnnullaOperazione");
        QVERIFY(undo->isVisible());
        // With No, the only notice is the question, its default answer is No, and the album keeps
        // both imported cards.
        f.notices.answerNext(Answer::No);
        QTest::mouseClick(undo, Qt::LeftButton);
        const QList<notices::Notice> asked = f.notices.take();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, kUndoQuestion);
        QCOMPARE(asked[0].defaultAnswer, std::optional<Answer>(Answer::No));
        QCOMPARE(fixtures::readFile(f.album).size(), f.before.size() + 2 * card::kRecordSize);

        // With Yes, the question is followed by the confirmation, the bytes match before again,
        // and the button hides.
        f.notices.answerNext(Answer::Yes);
        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(f.notices.takeTexts(), (QStringList{kUndoQuestion, kUndone}));
        QCOMPARE(fixtures::readFile(f.album), f.before);
        QVERIFY(!undo->isVisible());
        // Copies: before the import, and the state before the undo.
        QCOMPARE(album_copies::list(album_copies::folderOf(f.album), "Calciatori").size(), 2);
    }

    // The collection window offers it too, and says when cards were saved after the import.
    void undoFromTheCollectionWindowWarnsOfLaterSaves()
    {
        Fixture f;
        f.importTwo();
        {
            CardArchive archive(f.album);
            // Appending card 9 after the import gives the later save that the question must warn
            // of.
            archive.append(fixtures::card(9));
        }
        FakeCardSheet sheet;
        sheet.path = f.album;
        sheet.name = "Calciatori";
        TfrmCollezione window(sheet, &sheet.window);
        window.show();
        // Waiting for the window to be exposed ensures isVisible reflects the shown window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* undo = window.findChild<QPushButton*>("cmdAnnullaOperazione");
        QVERIFY(undo->isVisible());
        f.notices.answerNext(Answer::Yes);
        QTest::mouseClick(undo, Qt::LeftButton);
        const QStringList texts = f.notices.takeTexts();
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].contains("Attenzione: dopo l'operazione sono state salvate altre schede"));
        QCOMPARE(texts[1], kUndone);
        // The undo brings the album back to before, dropping card 9 along with the imported cards.
        QCOMPARE(fixtures::readFile(f.album), f.before);
        QVERIFY(!undo->isVisible());
    }

    // An import whose copy cannot be written does not start, and says why.
    void importWithoutItsCopyDoesNotStart()
    {
        Fixture f;
        // Every copy attempt now fails with this text, so the import must refuse to start.
        album_copies::setFailureForTesting("il disco \u00E8 pieno");
        TfrmImportaFoglio window(f.album);
        window.show();
        QVERIFY(fixtures::writeFile(f.folder.file("nuove.csv"), kRows));
        f.files.queue(f.folder.file("nuove.csv"));
        QTest::mouseClick(window.findChild<QWidget*>("cmdScegli"), Qt::LeftButton);
        QTest::mouseClick(window.findChild<QWidget*>("cmdImporta"), Qt::LeftButton);
        QCOMPARE(f.notices.takeTexts(), QStringList{notices::copyNotWrittenText("il disco \u00E8 pieno")});
        // The album is untouched and the import window stays open after the notice.
        QCOMPARE(fixtures::readFile(f.album), f.before);
        QVERIFY(window.isVisible());
    }

    // The copies window: the copies listed, "Ripristina", "Apri come nuovo archivio", "Elimina copia".
    void restoreOpenAsNewAndDelete()
    {
        Fixture f;
        // An import copy of the two-card album is taken, then the album grows to five cards and
        // the numbering becomes 1-10, so a restore has something to reverse.
        QVERIFY(album_copies::take(f.album, album_copies::Operation::Import).ok());
        QVERIFY(fixtures::writeFile(f.album, f.before + cards(3, 5)));
        QVERIFY(fixtures::writeFile(f.folder.file("Calciatori.numeri"), "1-10"));
        const QByteArray changed = fixtures::readFile(f.album);

        TfrmCopie window(f.folder.path(), "Calciatori");
        window.show();
        auto* grid = window.findChild<QTableWidget*>("grdCopie");
        // The one row shows the copy's time, its operation and its card count of 2.
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 0)->text(), "17/12/2026 10:42:05");
        QCOMPARE(grid->item(0, 1)->text(), "Importazione da foglio di calcolo");
        QCOMPARE(grid->item(0, 2)->text(), "2");
        QVERIFY(window.findChild<QLabel*>("lblTotale")->text().contains("le ultime 20 copie di ogni archivio"));

        f.notices.answerNext(Answer::Yes);
        QTest::mouseClick(window.findChild<QPushButton*>("cmdRipristina"), Qt::LeftButton);
        QStringList texts = f.notices.takeTexts();
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts[0].startsWith("Riportare l'archivio \"Calciatori\" com'era il 17/12/2026 alle 10:42"));
        QCOMPARE(texts[1], "L'archivio \"Calciatori\" \u00E8 stato ripristinato com'era il 17/12/2026 alle 10:42.");
        QCOMPARE(fixtures::readFile(f.album), f.before);
        // The restore also puts the numbering back to 1-640, so a copy holds the numbering file as
        // well as the cards.
        QCOMPARE(fixtures::readFile(f.folder.file("Calciatori.numeri")), QByteArray("1-640"));
        // The state before the restore is a copy too, newest first.
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(0, 1)->text(), "Ripristino di una copia");
        QCOMPARE(grid->item(0, 2)->text(), "5");

        // Row 0 is the copy of the five-card state taken by the restore; opening it as new writes
        // it under a name built from its time and leaves the album as restored.
        grid->selectRow(0);
        QTest::mouseClick(window.findChild<QPushButton*>("cmdApriNuovo"), Qt::LeftButton);
        QCOMPARE(f.notices.takeTexts(),
                 QStringList{"La copia \u00E8 ora l'archivio \"Calciatori - copia del 2026-12-17 10-42\", nell'elenco "
                             "degli archivi."});
        QCOMPARE(fixtures::readFile(f.folder.file("Calciatori - copia del 2026-12-17 10-42.alb")), changed);
        QCOMPARE(fixtures::readFile(f.album), f.before);

        // Row 1 is the import copy; deleting it leaves only the restore copy.
        grid->selectRow(1);
        f.notices.answerNext(Answer::Yes);
        QTest::mouseClick(window.findChild<QPushButton*>("cmdElimina"), Qt::LeftButton);
        QCOMPARE(f.notices.take().size(), 1);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(window.copies().first().operation, "ripristino");
    }

    // A deleted album's copies stay, and the window brings the album back.
    void deletedAlbumComesBack()
    {
        Fixture f;
        // The copy is taken as an album deletion before the album file is removed.
        QVERIFY(album_copies::take(f.album, album_copies::Operation::AlbumDeletion, 1).ok());
        QVERIFY(archive_folder::removeAlbum(f.folder.path(), "Calciatori.alb").archiveGone);
        // With no album named, the box selects the deleted album and marks it as deleted.
        TfrmCopie window(f.folder.path(), QString());
        window.show();
        auto* albums = window.findChild<QComboBox*>("cboArchivio");
        QCOMPARE(albums->currentText(), "Calciatori (archivio eliminato)");
        f.notices.answerNext(Answer::Yes);
        QTest::mouseClick(window.findChild<QPushButton*>("cmdRipristina"), Qt::LeftButton);
        const QStringList texts = f.notices.takeTexts();
        QCOMPARE(texts.first(),
                 "Riportare nell'elenco l'archivio eliminato \"Calciatori\" com'era il 17/12/2026 alle 10:42?");
        // The restore writes the album back and lists it among the folder's archives again, no
        // longer marked as deleted.
        QCOMPARE(fixtures::readFile(f.album), f.before);
        QCOMPARE(archive_folder::archiveFileNames(f.folder.path()), QStringList{"Calciatori.alb"});
        QCOMPARE(albums->currentText(), "Calciatori");
    }

    // "Esporta collezione" and "Importa collezione": the album comes back beside itself under
    // a free name, byte for byte.
    void exportAndImportTheCollection()
    {
        Fixture f;
        const QString zip = f.folder.file("Calciatori.zip");
        TfrmCopie shown(f.folder.path(), "Calciatori");
        shown.show();
        // The same zip path is queued for the export and then for the import, so the collection is
        // read back from the file just written.
        f.files.queue(zip);
        QTest::mouseClick(shown.findChild<QPushButton*>("cmdEsportaCollezione"), Qt::LeftButton);
        QCOMPARE(f.notices.takeTexts(), QStringList{"La collezione \"Calciatori\" \u00E8 stata scritta nel file "
                                                    "\"Calciatori.zip\": 2 schede, 0 foto, 0 allegati."});
        f.files.queue(zip);
        f.notices.answerNext(Answer::Yes);
        QTest::mouseClick(shown.findChild<QPushButton*>("cmdImportaCollezione"), Qt::LeftButton);
        // The album name is taken, so the import offers the first free name, "Calciatori (2)", and
        // imports under it after Yes.
        QCOMPARE(f.notices.takeTexts(),
                 (QStringList{"Esiste gi\u00E0 un archivio di nome \"Calciatori\". Importare la collezione come "
                              "\"Calciatori (2)\"?",
                              "La collezione \u00E8 ora l'archivio \"Calciatori (2)\" (2 schede), nell'elenco degli "
                              "archivi."}));
        // Both the cards and the numbering come back byte for byte under the new name.
        QCOMPARE(fixtures::readFile(f.folder.file("Calciatori (2).alb")), f.before);
        QCOMPARE(fixtures::readFile(f.folder.file("Calciatori (2).numeri")), QByteArray("1-640"));

        // A file that is no collection writes nothing.
        QVERIFY(fixtures::writeFile(f.folder.file("altro.zip"), "PK not really"));
        f.files.queue(f.folder.file("altro.zip"));
        // The folder listing taken before the bad import must match the one after it, so nothing
        // is written.
        const QStringList before = QDir(f.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QTest::mouseClick(shown.findChild<QPushButton*>("cmdImportaCollezione"), Qt::LeftButton);
        const QStringList texts = f.notices.takeTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts[0].startsWith("Attenzione: il file non pu\u00F2 essere importato"));
        QCOMPARE(QDir(f.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
};

ALBUMERO_TEST(CopiesWindowTest)
#include "CopiesWindowTest.moc"
