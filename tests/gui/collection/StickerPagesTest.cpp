/*
 * Drives the collection window TfrmCollezione over a small sticker album, checking the packet
 * recording page, the grid and lists by team, and the swap page. Each test builds a Fixture, which
 * writes an archive of four cards and a numbering of 1-10. Unless told otherwise, it also writes a
 * checklist for positions 1-8 and a fixed year, then opens the window on a FakeCardSheet. Tests
 * type into controls found by object name, click buttons, answer modal windows through onModal and
 * notices through NoticeRecorder. They then read the archive back from disk with cards() and
 * compare it with cards that stickers::stickerCard builds from album().
 */
#include "core/archive/CardArchive.h"
#include "core/collection/Checklist.h"
#include "core/collection/FriendLists.h"
#include "core/formats/ColumnMatch.h"
#include "core/stickers/Stickers.h"
#include "core/system/FileSafety.h"
#include "gui/collection/AlbumGrid.h"
#include "gui/collection/Collezione.h"
#include "gui/collection/RegistraScambio.h"
#include "gui/import/ValoriFissi.h"
#include "support/CoreGuards.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/FakeCardSheet.h"
#include "support/gui/GridCells.h"
#include "support/gui/Guards.h"
#include "gui/kit/WindowKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// An album of the numbering 1-10: cards 1-4 hold 1, 3, 3, 5; the checklist names 1-8, the
// year is a fixed value.
struct Fixture
{
    // Holds the album, numbering, checklist and fixed-value files for the life of the test.
    TestProgramFolder folder;
    // Collects each notice the window raises and supplies the answers queued with answerNext;
    // verifyNoneLeft checks that nothing went unread.
    NoticeRecorder notices;
    // Fixes the time the window stamps on what it records, so saved texts do not vary between
    // runs.
    FixedClock clock{QDateTime(QDate(2026, 12, 17), QTime(11, 5, 0))};
    FakeCardSheet sheet;
    // Held by pointer so a test can destroy the window and open a new one on the same files.
    std::unique_ptr<TfrmCollezione> window;

    // Passing false leaves out both the checklist and the fixed year, so cards built from typed
    // numbers lack their names, teams, nationality and year.
    explicit Fixture(bool checklist = true)
    {
        // Syncing stays off for the fixture's whole life and is switched back on in the
        // destructor.
        file_safety::setSyncForTesting(false);
        sheet.path = folder.file(QStringLiteral("Figurine 2026.alb"));
        sheet.name = QStringLiteral("Figurine 2026");
        CardArchive archive(sheet.path, CardArchive::Mode::ForWriting);
        const QStringList held = {"1", "3", "3", "5"};
        // Card i+1 holds held[i], so cards 1-4 hold positions 1, 3, 3 and 5: position 3 is a
        // double, and 2, 4 and 6-10 are missing.
        for (int i = 0; i < held.size(); ++i) {
            card::CardRecord r = fixtures::card(i + 1);
            r[card::Periodo] = held[i];
            archive.append(r);
        }
        archive.close();
        collection::writeNumberingFile(sheet.path, QStringLiteral("1-10"));
        if (checklist) {
            std::vector<card::CardRecord> rows;
            // Odd positions go to Inter and even ones to Milan; positions 9 and 10 get no
            // checklist row, which is why the team views later show them under "Altre".
            for (int p = 1; p <= 8; ++p) {
                card::CardRecord r;
                r[card::Periodo] = QString::number(p);
                r[card::Denominazione] = QStringLiteral("Giocatore %1").arg(p);
                r[card::Tipologia] = p % 2 ? QStringLiteral("Inter") : QStringLiteral("Milan");
                r[card::Paese] = QStringLiteral("Italia");
                rows.push_back(r);
            }
            // The checklist is keyed on the Periodo field and carries three fields, and only its
            // checklist part is written next to the album.
            collection::writeChecklistFile(
                sheet.path,
                collection::checklistOf(rows, card::Periodo, {card::Denominazione, card::Tipologia, card::Paese})
                    .checklist);
            column_match::saveFixedValues(sheet.path, {{card::Anno, QStringLiteral("2026")}});
        }
        // Opening comes last so the window reads every file written above.
        open();
    }
    ~Fixture() { file_safety::setSyncForTesting(true); }
    // The new window is built before the assignment destroys any previous one, so a test that
    // wants a single window resets the pointer first.
    void open()
    {
        window = std::make_unique<TfrmCollezione>(sheet, &sheet.window);
        window->show();
    }
    // A missing control is reported by name in a warning and comes back null, so the log says
    // which control a later failing step was looking for.
    template <class T = QWidget> T* find(const QString& name) const
    {
        T* w = window->findChild<T*>(name);
        if (!w)
            qWarning("no control %s", qPrintable(name));
        return w;
    }
    void click(const QString& button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    QString label(const QString& name) const { return find<QLabel>(name)->text(); }
    // Each call opens the archive read-only from disk and reads records 1 to count(), so it shows
    // what the window actually saved, not what it displays.
    std::vector<card::CardRecord> cards() const
    {
        std::vector<card::CardRecord> all;
        CardArchive archive(sheet.path, CardArchive::Mode::ReadOnly);
        for (int n = 1; n <= archive.count(); ++n)
            all.push_back(archive.read(n));
        archive.close();
        return all;
    }
    // Builds the sticker album from a fresh scan with the numbering 1-10; tests call it before
    // recording, so stickerCard describes cards as the window builds them from that state.
    stickers::Album album() const
    {
        return stickers::albumOf(sheet.path, *collection::Numbering::parse(QStringLiteral("1-10")),
                                 collection::scanAlbum(sheet.path));
    }
};

} // namespace

// The stickers of the day's packets and a swap, recorded from the collection window.
class StickerPagesTest : public QObject
{
    Q_OBJECT

private slots:
    // Typed numbers are previewed, then "Registra" appends their cards, filled from the
    // checklist and the fixed values; the grid's counts follow and the recording can be undone.
    void packetsTypedAndRecorded()
    {
        Fixture f;
        const stickers::Album album = f.album();
        // In "2 4 4 X1 3", 2 and the first 4 are new, the second 4 and 3 (already held) are
        // doubles, and X1 is outside the numbering; hence the preview's "Doppie (2): 3-4".
        QTest::keyClicks(f.find<QPlainTextEdit>(QStringLiteral("txtTrovate")), QStringLiteral("2 4 4 X1 3"));
        QTRY_COMPARE(f.label(QStringLiteral("lblAnteprimaTrovate")),
                     QStringLiteral("Nuove (2): 2, 4\nDoppie (2): 3-4\nNon dell'album: X1"));
        QVERIFY(f.find<QPushButton>(QStringLiteral("btnRegistra"))->isEnabled());

        f.click(QStringLiteral("btnRegistra"));
        const std::vector<card::CardRecord> cards = f.cards();
        // Four cards are appended after the four held ones, in number order: 2 at index 4, 3 at
        // index 5, and the two copies of 4 at indices 6 and 7; X1 adds none.
        QCOMPARE(cards.size(), size_t(8));
        QCOMPARE(cards[4], stickers::stickerCard(album, "2"));
        QCOMPARE(cards[5], stickers::stickerCard(album, "3"));
        QCOMPARE(cards[7], stickers::stickerCard(album, "4"));
        QCOMPARE(cards[7][card::Denominazione], u"Giocatore 4");
        QCOMPARE(cards[7][card::Anno], u"2026");
        // After the recording, positions 1 to 5 are held, giving 5 of 10.
        QCOMPARE(f.label(QStringLiteral("lblCompletamento")), QStringLiteral("Possedute 5 su 10 (50,0 %), mancano 5"));
        // Recording clears the typed numbers and shows the button that undoes it.
        QVERIFY(f.find<QPlainTextEdit>(QStringLiteral("txtTrovate"))->toPlainText().isEmpty());
        QVERIFY(f.find<QPushButton>(QStringLiteral("cmdAnnullaOperazione"))->isVisible());
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // The album read again after a recording is counted by the field the window shows.
    void recordingKeepsTheCountingField()
    {
        Fixture f;
        auto* field = f.find<QComboBox>(QStringLiteral("cboCampo"));
        // Index 1 of the counting field is "Codice figurina"; setCurrentIndex alone emits no
        // activated signal, so the test emits it to run the window's handler.
        field->setCurrentIndex(1);
        emit field->activated(1);
        // No card held before the test has a code that is a position, so nothing counts as held
        // under this field.
        QCOMPARE(f.label(QStringLiteral("lblCompletamento")), QStringLiteral("Possedute 0 su 10 (0,0 %), mancano 10"));
        QTest::keyClicks(f.find<QPlainTextEdit>(QStringLiteral("txtTrovate")), QStringLiteral("2"));
        QTRY_VERIFY(f.find<QPushButton>(QStringLiteral("btnRegistra"))->isEnabled());
        f.click(QStringLiteral("btnRegistra"));
        // Typing "2" adds exactly one card to the four held ones.
        QCOMPARE(f.cards().size(), size_t(5));
        QCOMPARE(field->currentText(), QStringLiteral("Codice figurina"));
        // The new card's code is its number; the older cards' codes are no position.
        QCOMPARE(f.label(QStringLiteral("lblCompletamento")), QStringLiteral("Possedute 1 su 10 (10,0 %), mancano 9"));
    }

    // Without a checklist the preview says what the cards would lack and "Registra" waits; the
    // fixed values given in their window make them whole.
    void fixedValuesMakeTheCardsWhole()
    {
        // With no checklist and no fixed year, a card built for a typed number lacks the four
        // fields the preview lists, so recording stays disabled.
        Fixture f(false);
        QTest::keyClicks(f.find<QPlainTextEdit>(QStringLiteral("txtTrovate")), QStringLiteral("2"));
        QTRY_VERIFY(f.label(QStringLiteral("lblAnteprimaTrovate"))
                        .contains(u"Per 1 figurina mancano campi che l'archivio richiede: Nome giocatore, Squadra, "
                                  u"Nazionalit\u00e0, Anno di uscita."));
        QVERIFY(!f.find<QPushButton>(QStringLiteral("btnRegistra"))->isEnabled());

        // The handler is registered before the click that opens the fixed-values window; it fills
        // five boxes and saves.
        onModal<TfrmValoriFissi>([](TfrmValoriFissi* w) {
            const QList<std::pair<const char*, const char*>> typed = {
                {"txtDenominazione", "Da identificare"}, {"txtTipologia", "Varie"}, {"txtPaese", "Italia"},
                {"txtAnno", "2026"}, {"txtValore", "0,5"}};
            for (const auto& [box, text] : typed)
                QTest::keyClicks(w->findChild<QLineEdit*>(QLatin1String(box)), QLatin1String(text));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSalva")), Qt::LeftButton);
        });
        f.click(QStringLiteral("btnValoriFissi"));
        // The typed value "0,5" is stored with two decimals as "0,50".
        QCOMPARE(column_match::loadFixedValues(f.sheet.path).value(card::Valore), u"0,50");
        QTRY_VERIFY(f.find<QPushButton>(QStringLiteral("btnRegistra"))->isEnabled());
        f.click(QStringLiteral("btnRegistra"));
        QCOMPARE(f.cards().size(), size_t(5));
        QCOMPARE(f.cards()[4][card::Tipologia], u"Varie");
        // The new card's Catalogo field holds its sticker number.
        QCOMPARE(f.cards()[4][card::Catalogo], u"2");
    }

    // A checklist made by LibreOffice comes in through the import window as "Elenco dell'album":
    // no card is added, missing cells name their player, and the packets take its fields.
    void checklistImportedFromAWorkbook()
    {
        Fixture f(false);
        // The year is set as a fixed value by hand, since Fixture(false) writes none; the import
        // does not bring a year.
        column_match::saveFixedValues(f.sheet.path, {{card::Anno, QStringLiteral("2026")}});
        // The next file choice made by the window returns this workbook path.
        NextFileName files(QStringLiteral(TEST_DATA_DIR "/elenco.xlsx"));
        onModal<QDialog>([&](QDialog* import) {
            QTest::mouseClick(import->findChild<kit::Picture*>(QStringLiteral("cmdScegli")), Qt::LeftButton);
            import->findChild<QComboBox*>(QStringLiteral("cboContenuto"))->setCurrentIndex(1);
            QTest::mouseClick(import->findChild<kit::Picture*>(QStringLiteral("cmdImporta")), Qt::LeftButton);
        });
        // The Yes is queued for the question asked before the checklist is kept.
        f.notices.answerNext(notices::Answer::Yes);
        QTest::mouseClick(f.find<kit::Picture>(QStringLiteral("cmdImporta")), Qt::LeftButton);
        const QStringList said = f.notices.takeTexts();
        // Two notices follow: the question naming the eight positions and their fields, and the
        // confirmation.
        QCOMPARE(said.size(), 2);
        QVERIFY2(said[0].startsWith(u"Conservare come elenco dell'album le 8 posizioni del file (Nome giocatore, "
                                    u"Squadra, Nazionalit\u00e0, Ruolo in campo)?"),
                 qPrintable(said[0]));
        QCOMPARE(said[1], u"L'elenco dell'album \u00e8 stato conservato: 8 posizioni.");
        // Keeping a checklist adds no card, so the archive still holds its four cards.
        QCOMPARE(f.cards().size(), size_t(4));

        QTest::keyClicks(f.find<QPlainTextEdit>(QStringLiteral("txtTrovate")), QStringLiteral("2 X1"));
        QTRY_VERIFY(f.find<QPushButton>(QStringLiteral("btnRegistra"))->isEnabled());
        f.click(QStringLiteral("btnRegistra"));
        const std::vector<card::CardRecord> cards = f.cards();
        QCOMPARE(cards.size(), size_t(5)); // X1 is not a position of the numbering 1-10
        QCOMPARE(cards[4][card::Denominazione], QStringLiteral("Nicol\u00f2 Barella"));
        // The workbook's field for the role on the pitch lands in the Sicurezza field of the card.
        QCOMPARE(cards[4][card::Sicurezza], u"Centrocampista");
        QCOMPARE(cards[4][card::Paese], u"Italia");
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // A sticker collector's spreadsheet, a title above "Numero, Giocatore, Squadra, Ruolo,
    // Valore": the header is found, the number is the position, the nationality comes from the
    // checklist and the year from the fixed values; a row the album holds already can be left
    // out, and the new cards land in the grid.
    void stickerSpreadsheetLandsInTheGrid()
    {
        Fixture f;
        const QString csv = f.folder.file(QStringLiteral("mie.csv"));
        // The title sits in row 1 and a blank line in row 2, so the header is found in row 3; the
        // three data rows follow it.
        QVERIFY(fixtures::writeFile(csv, "La mia collezione 2026\n\nNumero;Giocatore;Squadra;Ruolo;Valore\n"
                                         "2;Giocatore 2;Milan;Difensore;1,50\n4;Giocatore 4;Milan;Portiere;\n"
                                         "5;Giocatore 4;Inter;Attaccante;\n"));
        // Card 4 of the album holds 5 with "Giocatore 4": the last row would be a double.
        NextFileName files(csv);
        onModal<QDialog>([&](QDialog* import) {
            QTest::mouseClick(import->findChild<kit::Picture*>(QStringLiteral("cmdScegli")), Qt::LeftButton);
            // The import window lists one note for the row that would be a double and one for the
            // title row above the header, which is not imported.
            QListWidget* notes = import->findChild<QListWidget*>(QStringLiteral("lstErrori"));
            QStringList said;
            for (int i = 0; i < notes->count(); ++i)
                said.append(notes->item(i)->text());
            QCOMPARE(said, (QStringList{"1 riga \u00e8 gi\u00e0 nell'archivio e diventerebbe doppia",
                                        "intestazione alla riga 3: la riga 1, sopra di essa, non \u00e8 "
                                        "importata"}));
            QCheckBox* leaveOut = import->findChild<QCheckBox*>(QStringLiteral("chkTralascia"));
            QVERIFY(leaveOut->isVisible());
            // Ticking the box leaves out the double, so two of the three rows are imported.
            QTest::mouseClick(leaveOut, Qt::LeftButton);
            QCOMPARE(import->findChild<QLabel*>(QStringLiteral("lblRiepilogo"))->text(),
                     QStringLiteral("3 righe: 2 schede da importare, 1 tralasciata"));
            QTest::mouseClick(import->findChild<kit::Picture*>(QStringLiteral("cmdImporta")), Qt::LeftButton);
        });
        QTest::mouseClick(f.find<kit::Picture>(QStringLiteral("cmdImporta")), Qt::LeftButton);
        // One notice reports the cards added.
        QCOMPARE(f.notices.takeTexts().size(), 1); // "Sono state aggiunte..."
        const std::vector<card::CardRecord> cards = f.cards();
        // The two imported rows make six cards after the four held ones.
        QCOMPARE(cards.size(), size_t(6));
        QCOMPARE(cards[4][card::Periodo], u"2");
        QCOMPARE(cards[4][card::Catalogo], u"2");
        QCOMPARE(cards[4][card::Paese], u"Italia");
        // Paese comes from the checklist and Anno from the fixed values, since the spreadsheet has
        // neither column.
        QCOMPARE(cards[4][card::Anno], u"2026");
        QCOMPARE(cards[5][card::Sicurezza], u"Portiere");
        // Position 2 is now held, and 4 was already held once by card 4 with the number 5? No:
        // positions 1, 2, 3, 4 and 5 are now held, so 5 of 10.
        QCOMPARE(f.label(QStringLiteral("lblCompletamento")), QStringLiteral("Possedute 5 su 10 (50,0 %), mancano 5"));
    }

    // With a checklist the grid can be shown team by team; a cell is still its own position.
    void gridByTeam()
    {
        Fixture f;
        QComboBox* view = f.find<QComboBox>(QStringLiteral("cboVista"));
        QVERIFY(view->isVisible());
        // View index 1 groups the grid by team; as with the counting field, activated is emitted
        // by hand.
        view->setCurrentIndex(1);
        emit view->activated(1);
        AlbumGrid* grid = f.find<AlbumGrid>(QStringLiteral("grdAlbum"));
        // Each row is a team, its held and total counts, then its positions; "3:2" means position
        // 3 is held twice, and a bare number is missing. Positions 9 and 10, with no checklist
        // row, fall under "Altre".
        QCOMPARE(cellsOf(grid), (QStringList{"Inter [3 / 4 (75,0 %)] 1:1 3:2 5:1 7", "Milan [0 / 4 (0,0 %)] 2 4 6 8",
                                     "Altre [0 / 2 (0,0 %)] 9 10"}));
        QCOMPARE(grid->toolTip(1, 0), u"2: manca\nGiocatore 2 (Milan)");
        // Cell (1, 1) is the second position in the Milan row, position 4; one click describes it,
        // and a double click asks the sheet for a new card with that position filled in.
        const QRect cell = grid->showCell(1, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(f.label(QStringLiteral("lblCopie")), u"4: manca (un doppio clic prepara una nuova scheda)");
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(f.sheet.newCards, 1);
        QCOMPARE(f.sheet.record[card::Periodo], u"4");
    }

    // With a checklist the lists name each sticker, team by team; what is copied is what is shown.
    void listsNamedByTeam()
    {
        Fixture f;
        // Tab 1 is the lists page.
        f.find<QTabWidget>(QStringLiteral("tabPagine"))->setCurrentIndex(1);
        QCheckBox* named = f.find<QCheckBox>(QStringLiteral("chkPerSquadra"));
        QVERIFY(named->isVisible());
        // Without grouping, the missing list merges consecutive positions into ranges, as in
        // "6-10".
        QCOMPARE(f.find<QPlainTextEdit>(QStringLiteral("txtMancolista"))->toPlainText(), u"2, 4, 6-10");
        QTest::mouseClick(named, Qt::LeftButton);
        QCOMPARE(f.find<QPlainTextEdit>(QStringLiteral("txtMancolista"))->toPlainText(),
                 u"Inter: 7 Giocatore 7\nMilan: 2 Giocatore 2, 4 Giocatore 4, 6 Giocatore 6, 8 Giocatore 8\nAltre: 9-10");
        QCOMPARE(f.find<QPlainTextEdit>(QStringLiteral("txtDoppie"))->toPlainText(), u"Inter: 3 Giocatore 3");
        f.click(QStringLiteral("btnCopiaDoppie"));
        QCOMPARE(QApplication::clipboard()->text(), u"Inter: 3 Giocatore 3");
    }

    // A swap: a spare copy given goes, the stickers received come in, after one question; the
    // friend's lists stay with the album under the friend's name for the next opening.
    void swapRecordedAndFriendKept()
    {
        Fixture f;
        // Tab 2 is the swap page.
        f.find<QTabWidget>(QStringLiteral("tabPagine"))->setCurrentIndex(2);
        QTest::keyClicks(f.find<QComboBox>(QStringLiteral("cboAmico"))->lineEdit(), QStringLiteral("Marco"));
        // The friend misses 3, which is a double here, and 9; the friend's doubles 2 and 6 are
        // both missing here, so both can be received.
        QTest::keyClicks(f.find<QPlainTextEdit>(QStringLiteral("txtSuaMancolista")), QStringLiteral("3, 9"));
        QTest::keyClicks(f.find<QPlainTextEdit>(QStringLiteral("txtSueDoppie")), QStringLiteral("2 6"));
        QTRY_VERIFY(f.find<QPushButton>(QStringLiteral("btnRegistraScambio"))->isEnabled());
        QTRY_COMPARE(f.find<QPlainTextEdit>(QStringLiteral("txtPossoRicevere"))->toPlainText(), u"2, 6");

        const std::vector<card::CardRecord> before = f.cards();
        const stickers::Album album = f.album();
        // In the swap window both receivable stickers are offered, and 6 is unticked before
        // recording.
        onModal<TfrmRegistraScambio>([](TfrmRegistraScambio* w) {
            QListWidget* received = w->findChild<QListWidget*>(QStringLiteral("lstRicevuto"));
            QCOMPARE(received->count(), 2);
            QCOMPARE(received->item(1)->text(), u"6 Giocatore 6 (Milan)");
            received->item(1)->setCheckState(Qt::Unchecked); // 6 stayed with the friend
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdRegistra")), Qt::LeftButton);
        });
        // The Yes is queued for the single question that confirms the swap.
        f.notices.answerNext(notices::Answer::Yes);
        f.click(QStringLiteral("btnRegistraScambio"));
        const QStringList asked = f.notices.takeTexts();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains(u"Date (1): 3.") && asked[0].contains(u"Ricevute (1): 2."), qPrintable(asked[0]));
        // The given copy of 3 is the archive's second one (index 2), so cards 1, 3 and 5 stay, and
        // a new card for 2 is appended.
        const std::vector<card::CardRecord> expected = {before[0], before[1], before[3],
                                                        stickers::stickerCard(album, "2")};
        QCOMPARE(f.cards(), expected);
        QVERIFY(f.find<QPushButton>(QStringLiteral("cmdAnnullaOperazione"))->isVisible());

        // The friend's lists are saved next to the album, under the name typed in the friend box.
        const QList<collection::FriendLists> kept = collection::readFriendLists(f.sheet.path);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].name, u"Marco");
        QCOMPARE(kept[0].missing, u"3, 9");

        // The next opening offers Marco; choosing him brings his lists back.
        f.window.reset();
        f.open();
        auto* friends = f.find<QComboBox>(QStringLiteral("cboAmico"));
        QCOMPARE(friends->count(), 1);
        QVERIFY(f.find<QPlainTextEdit>(QStringLiteral("txtSueDoppie"))->toPlainText().isEmpty());
        friends->setCurrentIndex(0);
        emit friends->activated(0);
        QCOMPARE(f.find<QPlainTextEdit>(QStringLiteral("txtSueDoppie"))->toPlainText(), u"2 6");
        QVERIFY(f.notices.verifyNoneLeft());
    }
};

ALBUMERO_TEST(StickerPagesTest)

#include "StickerPagesTest.moc"
