/*
 * Tests the card editor's attachment window with Qt Test: its layout, how its three slots are
 * filled from and written back to a card sheet, how a chosen document is copied into the program
 * folder's Documenti_Allegati folder, and how Apri, the eraser, Annulla and Applica behave. Each
 * test builds a Fixture holding a temporary program folder, recorders for notices and shell opens,
 * a source folder and a fake sheet. Slots are set on the sheet before open() builds the window, so
 * the window starts from them. NextFileName supplies the paths that the next file dialogs return.
 * EditorAttachmentTest then opens the same window through the editor's own button.
 */
#include "core/system/ProgramFolder.h"
#include "core/archive/Cp1252.h"
#include "gui/editor/AllegaCartella.h"
#include "gui/editor/EditorFixture.h"
#include "support/FileSizeLimit.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/FakeCardSheet.h"

#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

using notices::Answer;
using notices::Buttons;
using notices::Kind;

namespace {

// Builds the information notice expected when a chosen file is attached under a different name:
// own is the name it arrived with and stored is the name it was given in the folder. The \r\n
// breaks are part of the text, so the comparison is exact.
notices::Notice storedUnder(const QString& own, const QString& stored)
{
    return {Kind::Information, Buttons::OkCancel,
            QStringLiteral("Nella cartella dei documenti allegati \u00E8 gi\u00E0 presente un file diverso con il nome "
                           "\"%1\".\r\n\r\nIl file scelto \u00E8 stato allegato con il nome \"%2\".")
                .arg(own, stored)};
}
// The expected warning text for any failed copy. The failure test pairs it with Kind::Warning and
// OkCancel.
const QString kCopyFailed = QStringLiteral(
    "Attenzione: il sistema non permette di copiare il file scelto nella cartella dei documenti allegati."
    "\r\n\r\nIl file non \u00E8 stato allegato: accertarsi che il file esista ancora e che sul disco ci sia spazio "
    "sufficiente.");

using fixtures::readFile;
using fixtures::writeFile;

// A program folder, a sheet holding the card's attachment slots, a folder of documents to
// attach from, and the attachment window opened on the sheet by the editor's route.
struct Fixture
{
    // Temporary program folder; file() resolves paths inside it, and copies go into its
    // Documenti_Allegati folder.
    TestProgramFolder program;
    // Tests take() the notices shown so far and use verifyNoneLeft() to check that no other notice
    // was shown.
    NoticeRecorder notices;
    // Collects the strings handed to the shell for opening, each quoted as the Apri tests expect.
    ShellOpenRecorder shell;
    // Source documents live here, outside the program folder. QTemporaryDir removes it with the
    // fixture.
    QTemporaryDir documents;
    FakeCardSheet sheet;
    // Created by open(). Reopening replaces the previous window, which twoReceiptsAreKeptApart
    // relies on to check Apri after Applica.
    std::unique_ptr<TfrmAllegaCartella> window;

    // The default flag "cartoline" is the one for which Applica writes back to the sheet. Leading
    // and trailing blanks are ignored, as the write-back test shows.
    void open(const QString& flag = QStringLiteral("cartoline"))
    {
        window = std::make_unique<TfrmAllegaCartella>(sheet, &sheet.window);
        window->setRoutingFlag(flag);
        window->show();
    }
    // A document outside the program folder, to be attached.
    QString document(const QString& name, const QByteArray& bytes)
    {
        // The path may contain subfolders, so several sources can share a file name, for example
        // carta2/ricevuta.txt and carta3/RICEVUTA.TXT.
        const QString path = documents.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        // Returns an empty path if the write fails, so a later check fails instead of choosing a
        // stale file.
        return writeFile(path, bytes) ? path : QString();
    }
    // Where a copy named name sits in the attachment folder. Tests use it both to place copies and
    // to read them back.
    QString copyPath(const QString& name) const { return program.file(QStringLiteral("Documenti_Allegati/") + name); }
    // A copy already in the attachment folder.
    void putCopy(const QString& name, const QByteArray& bytes)
    {
        // The folder is created here only for tests that need earlier copies. Other tests check
        // that the window creates it on demand.
        QVERIFY(QDir().mkpath(program.file(QStringLiteral("Documenti_Allegati"))));
        QVERIFY(writeFile(copyPath(name), bytes));
    }
    // Hidden entries are included so that a leftover partial copy would show. QDir's default sort
    // is by name with case ignored, which gives the order of the expected lists.
    QStringList folderEntries() const
    {
        return QDir(program.file(QStringLiteral("Documenti_Allegati")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Sheet slots are numbered from 0, but the widget helpers below take n from 1: sheet slot i
    // appears in the widgets numbered i+1.
    void setSlot(int i, const QString& file, const QString& description) { sheet.setAttachment(i, file, description); }

    // Looks children up by object name. A renamed widget yields null, and the test fails on it.
    template <typename T = QWidget> T* find(const QString& name) const { return window->findChild<T*>(name); }
    // n runs from 1 to 3. The "0%1" pattern only fits a single digit, for example txtFile02.
    QLineEdit* name(int n) const { return find<QLineEdit>(QStringLiteral("txtFile0%1").arg(n)); }
    QLineEdit* description(int n) const { return find<QLineEdit>(QStringLiteral("txtDesc0%1").arg(n)); }
    QPushButton* apri(int n) const { return find<QPushButton>(QStringLiteral("btnApri0%1").arg(n)); }
    // A real mouse click, so the button's signal runs just as it does for a user.
    void click(const QString& button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    // Sfoglia opens the file dialog, which takes the next path queued in NextFileName.
    void browse(int n) { click(QStringLiteral("btnSfoglia0%1").arg(n)); }
    void erase(int n)
    {
        // The eraser is a kit::Picture rather than a button, so the click is sent to it directly.
        QTest::mouseClick(find<kit::Picture>(QStringLiteral("imgCancella0%1").arg(n)), Qt::LeftButton);
    }
};

} // namespace

// Drives the attachment window on its own, over a FakeCardSheet.
class AttachmentWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Pins sizes, positions and captions. Slot rows start 120 pixels apart, and each widget is
    // offset from its row's top: for slot 2, with top 200, the name field is at y 228, Sfoglia and
    // Apri at 224, and the description at 278.
    void layoutAndCaptions()
    {
        Fixture f;
        f.open();
        QCOMPARE(f.window->windowTitle(), QStringLiteral(" Allega file"));
        QCOMPARE(f.window->size(), QSize(634, 534));
        QCOMPARE(f.find(QStringLiteral("panContainer"))->size(), QSize(609, 503));
        QCOMPARE(f.find(QStringLiteral("imgLogo"))->geometry(), QRect(20, 20, 543, 49));
        QCOMPARE(f.find(QStringLiteral("btnAnnulla"))->geometry(), QRect(312, 456, 126, 32));
        QCOMPARE(f.find<QPushButton>(QStringLiteral("btnApplica"))->text(), QStringLiteral("Applica e chiudi"));
        // lblMemory exists in the window but must not be shown.
        QVERIFY(f.find(QStringLiteral("lblMemory"))->isHidden());
        const int tops[] = {80, 200, 320};
        for (int n = 1; n <= 3; ++n) {
            const int y = tops[n - 1];
            QCOMPARE(f.name(n)->geometry(), QRect(28, y + 28, 338, 22));
            QVERIFY(f.name(n)->isReadOnly());
            QCOMPARE(f.find(QStringLiteral("imgCancella0%1").arg(n))->geometry(), QRect(370, y + 28, 22, 22));
            QCOMPARE(f.find(QStringLiteral("btnSfoglia0%1").arg(n))->geometry(), QRect(400, y + 24, 86, 28));
            QCOMPARE(f.apri(n)->geometry(), QRect(494, y + 24, 86, 28));
            QCOMPARE(f.description(n)->geometry(), QRect(28, y + 78, 552, 22));
            // Labels are numbered lblCampo01 to lblCampo06: slot n uses 2n-1 for its name label
            // and 2n for its description label, so slot 3 uses lblCampo05 and lblCampo06.
            QCOMPARE(f.find<QLabel>(QStringLiteral("lblCampo0%1").arg(2 * n - 1))->text(),
                     QStringLiteral("Nome %1\u00B0 file allegato:").arg(n));
            QCOMPARE(f.find<QLabel>(QStringLiteral("lblCampo0%1").arg(2 * n))->text(),
                     QStringLiteral("Descrizione %1\u00B0 file allegato:").arg(n));
        }
        // Every picture is drawn.
        QVERIFY(!f.find<kit::Picture>(QStringLiteral("imgLogo"))->pixmap().isNull());
        QVERIFY(!f.find<kit::Picture>(QStringLiteral("imgCancella02"))->pixmap().isNull());
    }

    // The slots start trimmed from the sheet, and "Apri" is enabled exactly for a slot that
    // names a file, whatever changed the name.
    void slotsStartFromTheSheetAndApriFollowsTheName()
    {
        // Names and descriptions are trimmed of blanks and tabs when the window reads them.
        Fixture f;
        f.setSlot(0, QStringLiteral(" bio.pdf\t"), QStringLiteral("  Biografia del giocatore "));
        // A name made only of blanks becomes empty, so Apri stays off even though the slot has a
        // description.
        f.setSlot(1, QStringLiteral("   "), QStringLiteral("Solo descrizione"));
        f.setSlot(2, QStringLiteral("scan.jpg"), QString());
        f.open();
        QCOMPARE(f.name(1)->text(), QStringLiteral("bio.pdf"));
        QCOMPARE(f.description(1)->text(), QStringLiteral("Biografia del giocatore"));
        QCOMPARE(f.name(2)->text(), QString());
        QCOMPARE(f.description(2)->text(), QStringLiteral("Solo descrizione"));
        QCOMPARE(f.name(3)->text(), QStringLiteral("scan.jpg"));
        // The three states are compared as one list, so a failure shows all of them at once.
        QCOMPARE(QList<bool>({f.apri(1)->isEnabled(), f.apri(2)->isEnabled(), f.apri(3)->isEnabled()}),
                 QList<bool>({true, false, true}));

        // Browsing fills the empty slot 2 and enables Apri; erasing slot 3 disables it.
        NextFileName chooses(f.document(QStringLiteral("ricevuta.pdf"), "receipt"));
        f.browse(2);
        QVERIFY(f.apri(2)->isEnabled());
        f.erase(3);
        QVERIFY(!f.apri(3)->isEnabled());
    }

    // The first copy creates the attachment folder. The slot then shows the bare file name, and
    // the source keeps its bytes.
    void browseCopiesTheFileIntoTheFolder()
    {
        Fixture f;
        f.open();
        // The folder does not exist before the first browse.
        QVERIFY(!QFileInfo::exists(f.program.file(QStringLiteral("Documenti_Allegati"))));
        const QString source = f.document(QStringLiteral("Documenti/bio.pdf"), "%PDF-1.4 biografia");
        NextFileName chooses(source);
        f.browse(1);
        QCOMPARE(f.name(1)->text(), QStringLiteral("bio.pdf"));
        QVERIFY(f.apri(1)->isEnabled());
        QCOMPARE(readFile(f.copyPath(QStringLiteral("bio.pdf"))), QByteArray("%PDF-1.4 biografia"));
        QCOMPARE(readFile(source), QByteArray("%PDF-1.4 biografia"));
        QCOMPARE(f.folderEntries(), QStringList{QStringLiteral("bio.pdf")});
        // Exactly one dialog is asked for, with the given title and a filter whose text begins
        // "Tutti i file (".
        QCOMPARE(chooses.requests.size(), 1);
        QCOMPARE(chooses.requests[0].title, QStringLiteral("Selezionare il file da allegare:"));
        QVERIFY(chooses.requests[0].filter.startsWith(QStringLiteral("Tutti i file (")));
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // With no path queued, the dialog counts as cancelled.
    void cancelledDialogChangesNothing()
    {
        Fixture f;
        f.setSlot(0, QStringLiteral("vecchio.pdf"), QString());
        f.open();
        NextFileName cancels; // nothing queued: the dialog is cancelled
        f.browse(1);
        QCOMPARE(cancels.requests.size(), 1);
        QCOMPARE(f.name(1)->text(), QStringLiteral("vecchio.pdf"));
        // Cancelling does not even create the attachment folder.
        QVERIFY(!QFileInfo::exists(f.program.file(QStringLiteral("Documenti_Allegati"))));
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // Card 1's receipt is in the folder; card 2 attaches another receipt of the same name: the
    // first keeps its bytes, the second is copied under the first free name and the collector
    // is told that name. Names are compared with A-Z letter case ignored.
    void twoReceiptsAreKeptApart()
    {
        // Trace: ricevuta.txt is taken, so card 2's file becomes "ricevuta (2).txt". Card 3's
        // RICEVUTA.TXT matches both taken names once case is ignored, so it becomes "RICEVUTA
        // (3).TXT", keeping its own letter case.
        Fixture f;
        f.putCopy(QStringLiteral("ricevuta.txt"), "ricevuta della carta 1");
        f.setSlot(0, QStringLiteral("ricevuta.txt"), QStringLiteral("Ricevuta"));
        f.open();
        NextFileName chooses(f.document(QStringLiteral("carta2/ricevuta.txt"), "ricevuta della carta 2"));
        chooses.queue(f.document(QStringLiteral("carta3/RICEVUTA.TXT"), "ricevuta della carta 3"));
        f.browse(2);
        QCOMPARE(f.notices.take(), QList<notices::Notice>({storedUnder("ricevuta.txt", "ricevuta (2).txt")}));
        QCOMPARE(f.name(2)->text(), QStringLiteral("ricevuta (2).txt"));
        f.browse(3);
        QCOMPARE(f.notices.take(), QList<notices::Notice>({storedUnder("RICEVUTA.TXT", "RICEVUTA (3).TXT")}));
        QCOMPARE(f.name(3)->text(), QStringLiteral("RICEVUTA (3).TXT"));

        QCOMPARE(readFile(f.copyPath(QStringLiteral("ricevuta.txt"))), QByteArray("ricevuta della carta 1"));
        QCOMPARE(readFile(f.copyPath(QStringLiteral("ricevuta (2).txt"))), QByteArray("ricevuta della carta 2"));
        QCOMPARE(readFile(f.copyPath(QStringLiteral("RICEVUTA (3).TXT"))), QByteArray("ricevuta della carta 3"));
        // All three files survive, listed in case-ignoring name order; a space sorts before the
        // dot.
        QCOMPARE(f.folderEntries(), QStringList({"ricevuta (2).txt", "RICEVUTA (3).TXT", "ricevuta.txt"}));
        f.click(QStringLiteral("btnApplica"));
        QCOMPARE(f.sheet.attachmentFile(0), QStringLiteral("ricevuta.txt"));
        QCOMPARE(f.sheet.attachmentFile(1), QStringLiteral("ricevuta (2).txt"));
        QCOMPARE(f.sheet.attachmentFile(2), QStringLiteral("RICEVUTA (3).TXT"));
        // "Apri" opens each card's own receipt.
        f.open();
        f.click(QStringLiteral("btnApri02"));
        // The shell gets the full path of the copy, wrapped in double quotes.
        QCOMPARE(f.shell.opened, QStringList{u'"' + f.copyPath(QStringLiteral("ricevuta (2).txt")) + u'"'});
    }

    // A name with letters a record cannot hold: the copy bears the name the card will store,
    // so the card names the file it stands for after saving too; the collector is told.
    // Taken by a different file, that name is numbered as well.
    void nameWithLettersTheRecordCannotHold_data()
    {
        // Each row says whether a different file already holds the converted name.
        QTest::addColumn<bool>("taken");
        QTest::newRow("name free") << false;
        QTest::newRow("name taken") << true;
    }

    // The chosen name contains a letter outside Windows-1252, which is replaced to give the stored
    // name. When that name is taken by other bytes, it gets the number " (2)", and the notice then
    // names the converted name rather than the original one.
    void nameWithLettersTheRecordCannotHold()
    {
        QFETCH(bool, taken);
        Fixture f;
        if (taken)
            f.putCopy(QStringLiteral("Modric.pdf"), "another player");
        f.open();
        NextFileName chooses(f.document(QStringLiteral("Modri\u0107.pdf"), "biografia"));
        f.browse(1);
        const QString stored = taken ? QStringLiteral("Modric (2).pdf") : QStringLiteral("Modric.pdf");
        const notices::Notice told =
            taken ? storedUnder("Modric.pdf", stored)
                  : notices::Notice{Kind::Information, Buttons::OkCancel,
                                    QStringLiteral("Il nome del file \"Modri\u0107.pdf\" contiene lettere che "
                                                   "l'archivio non pu\u00F2 contenere.\r\n\r\nIl file scelto \u00E8 "
                                                   "stato allegato con il nome \"Modric.pdf\".")};
        QCOMPARE(f.notices.take(), QList<notices::Notice>({told}));
        QCOMPARE(f.name(1)->text(), stored);
        QCOMPARE(readFile(f.copyPath(stored)), QByteArray("biografia"));
        // The stored name passes through cp1252::holdable unchanged, so the record can hold it
        // exactly.
        QCOMPARE(cp1252::holdable(stored), stored);
    }

    // A file whose bytes are already in the folder under its name, or under a numbered name,
    // is not copied again: the slot names that copy, with no question. A numbered name is told.
    void identicalCopyIsReused_data()
    {
        // The "folder:" prefix makes the test choose the copy that is already in the attachment
        // folder.
        QTest::addColumn<QString>("chosen"); // in the documents folder, or "folder:" + a copy's name
        QTest::addColumn<QString>("slotName");
        QTest::addColumn<bool>("told");
        QTest::newRow("same name, same bytes") << "ricevuta.txt"
                                               << "ricevuta.txt" << false;
        QTest::newRow("other letter case") << "Ricevuta.TXT"
                                           << "ricevuta.txt" << false;
        QTest::newRow("chosen in the folder itself") << "folder:ricevuta.txt"
                                                     << "ricevuta.txt" << false;
        // The source is called ricevuta.txt, but its bytes match "ricevuta (2).txt". The
        // unnumbered name holds other bytes, so the numbered copy is reused and reported.
        QTest::newRow("same bytes as the numbered copy") << "altra.txt"
                                                         << "ricevuta (2).txt" << true;
    }

    void identicalCopyIsReused()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, slotName);
        QFETCH(bool, told);
        Fixture f;
        f.putCopy(QStringLiteral("ricevuta.txt"), "ricevuta");
        f.putCopy(QStringLiteral("ricevuta (2).txt"), "un'altra ricevuta");
        const QStringList before = f.folderEntries();
        f.open();
        QString path;
        // mid(7) drops the seven characters of "folder:".
        if (chosen.startsWith(QLatin1String("folder:")))
            path = f.copyPath(chosen.mid(7));
        else if (chosen == QLatin1String("altra.txt"))
            path = f.document(QStringLiteral("altra/ricevuta.txt"), "un'altra ricevuta");
        else
            path = f.document(chosen, "ricevuta");
        NextFileName chooses(path);
        f.browse(1);
        QCOMPARE(f.notices.take(),
                 told ? QList<notices::Notice>({storedUnder("ricevuta.txt", slotName)}) : QList<notices::Notice>());
        QCOMPARE(f.name(1)->text(), slotName);
        // An unchanged folder listing proves that nothing was copied.
        QCOMPARE(f.folderEntries(), before);
        QCOMPARE(readFile(f.copyPath(QStringLiteral("ricevuta.txt"))), QByteArray("ricevuta"));
        QCOMPARE(readFile(f.copyPath(QStringLiteral("ricevuta (2).txt"))), QByteArray("un'altra ricevuta"));
        // Nothing this window made: Annulla removes nothing.
        f.click(QStringLiteral("btnAnnulla"));
        QCOMPARE(f.folderEntries(), before);
    }

    // A copy that cannot be made is told, the slot keeps what it named, an older copy of the
    // same name stays whole and no part of the new one is left behind.
    void failedCopyIsToldAndLeavesTheSlot_data()
    {
        // Each row makes the copy fail in a different way: a size limit while writing, the same
        // limit with an older copy of that name present, a source that no longer exists, or a
        // plain file standing where the folder should be.
        QTest::addColumn<QString>("failure");
        QTest::newRow("disk full, new copy") << "disk full";
        QTest::newRow("disk full, over an older copy") << "disk full over older";
        QTest::newRow("source vanished") << "source vanished";
        QTest::newRow("folder cannot be created") << "no folder";
    }

    void failedCopyIsToldAndLeavesTheSlot()
    {
        QFETCH(QString, failure);
        Fixture f;
        f.setSlot(0, QStringLiteral("vecchio.pdf"), QStringLiteral("Ricevuta"));
        // The 256 KiB source is larger than the 64 KiB limit set below, so the write cannot
        // finish.
        QByteArray big(256 * 1024, 'x');
        const QString source = f.document(QStringLiteral("bio.pdf"), big);
        if (failure == QLatin1String("disk full over older"))
            f.putCopy(QStringLiteral("bio.pdf"), "older copy");
        else if (failure == QLatin1String("no folder"))
            QVERIFY(writeFile(f.program.file(QStringLiteral("Documenti_Allegati")), "a file where the folder goes"));
        else if (failure == QLatin1String("source vanished"))
            QVERIFY(QFile::remove(source));
        // Taken after the failure has been arranged, so it already includes any older copy or
        // blocking file.
        const QStringList before = f.folderEntries();
        f.open();

        NextFileName chooses(source);
        if (failure.startsWith(QLatin1String("disk full"))) {
            // The limit is held only while this browse runs, since it is released at the end of
            // the block.
            FileSizeLimit limit(64 * 1024);
            f.browse(1);
        } else {
            f.browse(1);
        }
        QCOMPARE(f.notices.take(), QList<notices::Notice>({{Kind::Warning, Buttons::OkCancel, kCopyFailed}}));
        QCOMPARE(f.name(1)->text(), QStringLiteral("vecchio.pdf"));
        QCOMPARE(f.folderEntries(), before);
        if (failure == QLatin1String("disk full over older"))
            QCOMPARE(readFile(f.copyPath(QStringLiteral("bio.pdf"))), QByteArray("older copy"));
    }

    void eraserEmptiesTheNameAndKeepsTheDescription()
    {
        Fixture f;
        f.putCopy(QStringLiteral("bio.pdf"), "biography");
        f.setSlot(0, QStringLiteral("bio.pdf"), QStringLiteral("Biografia"));
        f.setSlot(1, QStringLiteral("scan.jpg"), QStringLiteral("Scansione"));
        f.open();
        // Erasing clears only the name. The file itself stays in the folder, as the last check
        // shows.
        f.erase(1);
        QCOMPARE(f.name(1)->text(), QString());
        QCOMPARE(f.description(1)->text(), QStringLiteral("Biografia"));
        f.click(QStringLiteral("btnApplica"));
        QCOMPARE(f.window->result(), int(QDialog::Accepted));
        QCOMPARE(f.sheet.attachmentFile(0), QString());
        QCOMPARE(f.sheet.attachmentDescription(0), QStringLiteral("Biografia"));
        QCOMPARE(f.sheet.attachmentFile(1), QStringLiteral("scan.jpg"));
        QVERIFY(QFileInfo::exists(f.copyPath(QStringLiteral("bio.pdf"))));
    }

    // "Annulla" writes nothing back and removes the copies this window made, unless the card
    // names one (a name whose file had gone missing); files that were there before stay,
    // even when a slot of this window named them.
    void annullaRemovesOnlyTheCopiesItMade()
    {
        // Trace: slot 1 gets a new scan.jpg. Slot 2 reuses bio.pdf, which has the same bytes. Slot
        // 3 gets "bio (2).pdf" and then a new perso.pdf, which sheet slot 2 names. Finally slot 1
        // takes altro.pdf from the folder itself.
        Fixture f;
        f.putCopy(QStringLiteral("bio.pdf"), "biography");
        f.putCopy(QStringLiteral("altro.pdf"), "another");
        f.setSlot(0, QStringLiteral("vecchio.pdf"), QStringLiteral("Ricevuta"));
        f.setSlot(2, QStringLiteral("perso.pdf"), QStringLiteral("Perso")); // not in the folder
        f.open();
        NextFileName chooses(f.document(QStringLiteral("a/scan.jpg"), "scan"));
        chooses.queue(f.document(QStringLiteral("b/bio.pdf"), "biography"));     // the copy there is reused
        chooses.queue(f.document(QStringLiteral("c/bio.pdf"), "new biography")); // goes to "bio (2).pdf"
        chooses.queue(f.document(QStringLiteral("d/perso.pdf"), "found again")); // the card names it
        chooses.queue(f.copyPath(QStringLiteral("altro.pdf")));                  // already in the folder
        // Annulla later removes scan.jpg and "bio (2).pdf" even though later browses replaced them
        // in their slots, so every copy the window made is tracked, not only the current slot
        // names.
        f.browse(1);
        f.browse(2);
        f.browse(3);
        QCOMPARE(f.notices.take(), QList<notices::Notice>({storedUnder("bio.pdf", "bio (2).pdf")}));
        f.browse(3);
        f.browse(1);
        // This edit is thrown away by Annulla: the sheet keeps "Ricevuta".
        f.description(1)->setText(QStringLiteral("Biografia"));
        QCOMPARE(f.folderEntries(), QStringList({"altro.pdf", "bio (2).pdf", "bio.pdf", "perso.pdf", "scan.jpg"}));

        f.click(QStringLiteral("btnAnnulla"));
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.window->result(), int(QDialog::Rejected));
        QCOMPARE(f.sheet.attachmentFile(0), QStringLiteral("vecchio.pdf"));
        QCOMPARE(f.sheet.attachmentDescription(0), QStringLiteral("Ricevuta"));
        QCOMPARE(f.folderEntries(), QStringList({"altro.pdf", "bio.pdf", "perso.pdf"}));
        QCOMPARE(readFile(f.copyPath(QStringLiteral("bio.pdf"))), QByteArray("biography"));
        QCOMPARE(readFile(f.copyPath(QStringLiteral("altro.pdf"))), QByteArray("another"));
        QCOMPARE(readFile(f.copyPath(QStringLiteral("perso.pdf"))), QByteArray("found again"));
    }

    // "Applica e chiudi" keeps every copy the window made.
    void applyKeepsTheCopies()
    {
        // Both new copies stay after Applica.
        Fixture f;
        f.open();
        NextFileName chooses(f.document(QStringLiteral("bio.pdf"), "biography"));
        f.browse(1);
        chooses.queue(f.document(QStringLiteral("scan.jpg"), "scan"));
        f.browse(2);
        f.click(QStringLiteral("btnApplica"));
        QCOMPARE(f.folderEntries(), QStringList({"bio.pdf", "scan.jpg"}));
    }

    // "Applica e chiudi" writes the trimmed texts back only when the window was opened for
    // the editor; it closes the window in every case.
    void applyWritesBackForTheEditorOnly_data()
    {
        // The flag is trimmed before it is compared with "cartoline". An empty or different flag
        // still closes the window but writes nothing.
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("writes");
        QTest::newRow("cartoline") << "cartoline" << true;
        QTest::newRow("cartoline with blanks") << " cartoline\t" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("another opener") << "avvio" << false;
    }

    void applyWritesBackForTheEditorOnly()
    {
        QFETCH(QString, flag);
        QFETCH(bool, writes);
        Fixture f;
        f.setSlot(2, QStringLiteral("scan.jpg"), QStringLiteral("Scansione"));
        f.open(flag);
        // The source name starts with a blank, yet the slot writes back "bio.pdf", so the name is
        // trimmed as well.
        NextFileName chooses(f.document(QStringLiteral(" bio.pdf"), "biography"));
        f.browse(1);
        f.description(1)->setText(QStringLiteral("  Biografia\t"));
        f.description(3)->setText(QStringLiteral(" Retro "));
        f.click(QStringLiteral("btnApplica"));
        QVERIFY(!f.window->isVisible());
        const QStringList written = {f.sheet.attachmentFile(0), f.sheet.attachmentDescription(0),
                                     f.sheet.attachmentFile(1), f.sheet.attachmentDescription(1),
                                     f.sheet.attachmentFile(2), f.sheet.attachmentDescription(2)};
        if (writes)
            QCOMPARE(written, QStringList({"bio.pdf", "Biografia", "", "", "scan.jpg", "Retro"}));
        else
            QCOMPARE(written, QStringList({"", "", "", "", "scan.jpg", "Scansione"}));
    }

    // A name read from a record opens only the file of that name in the attachment folder.
    void apriOpensOnlyInsideTheFolder_data()
    {
        // Only the last part of the record's name is used, whether it is split by / or by \. A
        // bare ".." leaves nothing to open.
        QTest::addColumn<QString>("recordName");
        QTest::addColumn<QString>("opened"); // file name in the folder; empty: nothing opened
        QTest::newRow("plain") << "bio.pdf"
                               << "bio.pdf";
        QTest::newRow("parent folders") << "../../segreto.txt"
                                        << "segreto.txt";
        QTest::newRow("parent folders, backslash") << "..\\..\\segreto.txt"
                                                   << "segreto.txt";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "passwd";
        QTest::newRow("windows path") << "C:\\Documenti\\bio.pdf"
                                      << "bio.pdf";
        QTest::newRow("parent alone") << ".."
                                      << "";
    }

    void apriOpensOnlyInsideTheFolder()
    {
        QFETCH(QString, recordName);
        QFETCH(QString, opened);
        Fixture f;
        f.setSlot(1, recordName, QStringLiteral("Descrizione"));
        f.open();
        // Apri is enabled for any non-empty name, "..", included; the click then opens nothing.
        QVERIFY(f.apri(2)->isEnabled());
        f.click(QStringLiteral("btnApri02"));
        if (opened.isEmpty())
            QCOMPARE(f.shell.opened, QStringList());
        else
            QCOMPARE(f.shell.opened, QStringList{u'"' + f.copyPath(opened) + u'"'});
    }

    void apriQuotesAPathWithBlanks()
    {
        Fixture f;
        // Both the program folder and the file name contain spaces, so the path passed to the
        // shell must be quoted.
        const QString folder = f.documents.filePath(QStringLiteral("Programmi di prova/Albumero 1.0"));
        QVERIFY(QDir().mkpath(folder));
        program_folder::setForTesting(folder); // the fixture's program folder is given back when it goes
        // The surrounding blanks are trimmed before the path is built.
        f.setSlot(0, QStringLiteral(" scheda giocatore.pdf "), QString());
        f.open();
        f.click(QStringLiteral("btnApri01"));
        QCOMPARE(f.shell.opened,
                 QStringList{u'"' + folder + QStringLiteral("/Documenti_Allegati/scheda giocatore.pdf") + u'"'});
    }
};
ALBUMERO_TEST(AttachmentWindowTest)

// The editor's "Allega file" opens the window over the editor, pre-filled from the
// attachment labels, and takes back what it applies.
class EditorAttachmentTest : public QObject
{
    Q_OBJECT

private slots:
    // Writes one card naming bio.pdf with the description Biografia, then opens the window from
    // the editor's cmdFile button.
    void allegaFileRoundTrip()
    {
        EditorFixture f;
        f.writeCards(1, [](int, card::CardRecord& r) {
            r[card::File01] = QStringLiteral("bio.pdf");
            r[card::Desc01] = QStringLiteral("Biografia");
        });
        f.click("cmdUltimo");
        bool seen = false;
        // The handler is installed before the click on cmdFile, because it is what drives the
        // modal window once it appears.
        onModal<TfrmAllegaCartella>([&](TfrmAllegaCartella* window) {
            seen = true;
            QCOMPARE(window->parentWidget(), &f.editor);
            const QRect screen = window->screen()->availableGeometry();
            // The window must sit within 40 pixels, measured as Manhattan distance, of the centre
            // of the screen's available area.
            QVERIFY((window->frameGeometry().center() - screen.center()).manhattanLength() < 40);
            QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("txtFile01"))->text(), QStringLiteral("bio.pdf"));
            QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("txtDesc01"))->text(), QStringLiteral("Biografia"));
            window->findChild<QLineEdit*>(QStringLiteral("txtDesc03"))->setText(QStringLiteral(" Ricevuta "));
            // The slot is called directly rather than through a click, and this ends the modal
            // run.
            window->btnApplicaClick();
        });
        f.click("cmdFile");
        QVERIFY(seen);
        // No attachment window is left as a child of the editor after it closes.
        QCOMPARE(f.editor.findChildren<TfrmAllegaCartella*>().size(), 0);
        QCOMPARE(f.find<QLabel>(QStringLiteral("lblFile01"))->text(), QStringLiteral("bio.pdf"));
        QCOMPARE(f.find<QLabel>(QStringLiteral("lblDesc03"))->text(), QStringLiteral("Ricevuta"));
        // The trimmed description reaches both the editor's label and the sheet record.
        QCOMPARE(f.editor.sheetRecord()[card::Desc03], QStringLiteral("Ricevuta"));
        QVERIFY(f.notices.verifyNoneLeft());
    }
};
ALBUMERO_TEST(EditorAttachmentTest)

#include "AttachmentWindowTest.moc"
