#include "core/archive/CardArchive.h"
#include "core/formats/CardImport.h"
#include "core/formats/ColumnMatch.h"
#include "gui/import/ImportaFoglio.h"
#include "gui/kit/WindowKit.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/Guards.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

using notices::Answer;

namespace {

const QString kHeader = QStringLiteral("Player;Team;Country;Year;Code;Price;Scaffale");

// A file of rows under kHeader: "Giocatore <n>" with every required field, the value written
// as a spreadsheet set to English writes it.
QByteArray goodRows(int from, int to)
{
    QByteArray rows;
    for (int n = from; n <= to; ++n)
        rows += QStringLiteral("Giocatore %1;Squadra %1;Italia;1990;C-%1;%1.50;A%1\r\n").arg(n).toUtf8();
    return rows;
}

card::CardRecord storedCard(int n, const QString& place = {})
{
    card::CardRecord r;
    r[card::Denominazione] = QStringLiteral("Giocatore %1").arg(n);
    r[card::Tipologia] = QStringLiteral("Squadra %1").arg(n);
    r[card::Paese] = "Italia";
    r[card::Anno] = "1990";
    r[card::Catalogo] = QStringLiteral("C-%1").arg(n);
    r[card::Valore] = QStringLiteral("%1,50").arg(n);
    r[card::InVendita] = card::forSaleNo();
    r[card::Luogo] = place;
    return r;
}

QByteArray encoded(const std::vector<card::CardRecord>& cards)
{
    QByteArray bytes;
    for (const card::CardRecord& c : cards)
        bytes += card::encodeRecord(c);
    return bytes;
}

// A program folder with an album of two cards and the import window open on it.
struct Fixture
{
    TestProgramFolder folder;
    NoticeRecorder notices;
    NextFileName files;
    QString album;
    QByteArray before;
    std::unique_ptr<TfrmImportaFoglio> window;

    Fixture()
    {
        album = folder.file(QStringLiteral("Calciatori.alb"));
        {
            CardArchive archive(album);
            archive.append(fixtures::card(1));
            archive.append(fixtures::card(2));
        }
        before = fixtures::readFile(album);
        open();
    }
    void open()
    {
        window = std::make_unique<TfrmImportaFoglio>(album);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    template <class T = QWidget> T* find(const QString& name) const { return window->findChild<T*>(name); }
    void click(const char* name) { QTest::mouseClick(find(QLatin1String(name)), Qt::LeftButton); }
    // The file chosen through the window's folder button.
    void choose(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.file(name);
        QVERIFY(fixtures::writeFile(path, bytes));
        files.queue(path);
        click("cmdScegli");
    }
    QComboBox* combo(int column, const char* kind = "cboCampo") const
    {
        return find<QComboBox>(QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(column));
    }
    // What a grid shows.
    const QAbstractItemModel* model(const char* grid) const { return find<QTableView>(QLatin1String(grid))->model(); }
    // Picks a field in a column's combo as the collector does: a click opens its list, the
    // first letters of the field find it there and Return chooses it.
    void pick(int column, const QString& typed, const char* kind = "cboCampo")
    {
        QComboBox* c = combo(column, kind);
        QTest::mouseClick(c, Qt::LeftButton);
        QTRY_VERIFY(c->view()->isVisible());
        // Letters typed after a pause start a new search, as a person's would.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(c->view(), typed);
        QTest::keyClick(c->view(), Qt::Key_Return);
        QTRY_VERIFY(!c->view()->isVisible());
    }
    QStringList findings() const
    {
        QStringList texts;
        auto* list = find<QListWidget>("lstErrori");
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }
    // The preview's column headers and the text of one row.
    QStringList previewHeaders() const
    {
        const QAbstractItemModel* grid = model("grdAnteprima");
        QStringList headers;
        for (int c = 0; c < grid->columnCount(); ++c)
            headers.append(grid->headerData(c, Qt::Horizontal).toString());
        return headers;
    }
    QStringList previewRow(int row) const
    {
        const QAbstractItemModel* grid = model("grdAnteprima");
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells.append(grid->index(row, c).data().toString());
        return cells;
    }
    QByteArray albumBytes() const { return fixtures::readFile(album); }
};

} // namespace

// The import window used as a collector uses it: a file chosen, its columns matched and
// changed by hand, the preview and the errors, importing everything, leaving out the rows in
// error, and "Annulla" half-way through a large file.
class ImportWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void fileChosenShowsColumnsPreviewAndErrors()
    {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral(" Importa schede da foglio di calcolo"));
        f.choose("nuove.csv",
                 (kHeader + "\r\n").toUtf8() + goodRows(1, 1) +
                     "Giocatore 2;  ;Italia;1990;C-2;2;\r\nGiocatore 3;Squadra 3;Italia;1990;C-3;dodici;\r\n");
        QCOMPARE(f.files.requests.size(), 1);
        QCOMPARE(f.find<QLabel>("lblFile")->text(), QStringLiteral("nuove.csv (CSV, UTF-8, separatore \";\")"));

        const QAbstractItemModel* columns = f.model("grdColonne");
        QCOMPARE(columns->rowCount(), 7);
        QCOMPARE(columns->index(0, 0).data().toString(), "Player");
        QCOMPARE(columns->index(5, 3).data().toString(), "1.50"); // the first row's cell, as the file has it
        QStringList chosen;
        for (int c = 1; c <= 7; ++c)
            chosen.append(f.combo(c)->currentText());
        QCOMPARE(chosen, (QStringList{"Nome giocatore", "Squadra", QStringLiteral("Nazionalit\u00E0"), "Anno di uscita",
                                      "Codice figurina", "Valore economico", "Non importare"}));

        QCOMPARE(f.previewHeaders(),
                 (QStringList{"Riga", "Nome giocatore", "Squadra", QStringLiteral("Nazionalit\u00E0"), "Anno di uscita",
                              "Valore economico", "Codice figurina"}));
        QCOMPARE(f.model("grdAnteprima")->rowCount(), 3);
        QCOMPARE(f.previewRow(0), (QStringList{"2", "Giocatore 1", "Squadra 1", "Italia", "1990", "1,50", "C-1"}));
        QCOMPARE(f.findings(),
                 (QStringList{"riga 3, colonna \"Team\": campo obbligatorio vuoto",
                              "riga 4, colonna \"Price\": \"dodici\" non \u00E8 un importo (per esempio 12,50)",
                              "colonna \"Scaffale\" non importata"}));
        QCOMPARE(f.find<QLabel>("lblRiepilogo")->text(), "3 righe: 1 scheda da importare, 2 con errori");
        // The summary of a file of a hundred thousand rows is read whole.
        const QLabel* summary = f.find<QLabel>("lblRiepilogo");
        QVERIFY(summary->fontMetrics().horizontalAdvance("100000 righe: 98000 schede da importare, 2000 con errori") <=
                summary->contentsRect().width());
        QVERIFY(f.notices.verifyNoneLeft());
        QCOMPARE(f.albumBytes(), f.before);
    }

    // The window can be enlarged: the preview and the lists take the room, the commands keep to
    // their sides; it opens again at the size it was closed at.
    void windowGrowsAndKeepsItsSize()
    {
        Fixture f;
        const QSize preview = f.find("grdAnteprima")->size();
        const QPoint cancel = f.find("cmdAnnulla")->pos();
        f.window->resize(f.window->width() + 200, f.window->height() + 100);
        QTRY_COMPARE(f.find("grdAnteprima")->width(), preview.width() + 200);
        QCOMPARE(f.find("grdAnteprima")->height(), preview.height() + 45);
        QCOMPARE(f.find("cmdAnnulla")->pos(), cancel + QPoint(200, 100));
        const QSize closedAt = f.window->size();
        f.window->close();
        f.open();
        QCOMPARE(f.window->size(), closedAt);
    }

    // A column matched by hand feeds its field in the preview and in the album; a field taken
    // from another column leaves that column out; the choices come back at the next import.
    void columnRematchedByHand()
    {
        Fixture f;
        f.choose("nuove.csv", (kHeader + "\r\n").toUtf8() + goodRows(1, 2));
        f.pick(7, "Luogo");
        QCOMPARE(f.combo(7)->currentText(), "Luogo conservazione");
        QCOMPARE(f.previewHeaders().last(), "Luogo conservazione");
        QCOMPARE(f.previewRow(1).last(), "A2");

        // The team column made the player's name: the name column is left out, and the team has no column.
        f.pick(2, "Nome");
        QCOMPARE(f.combo(2)->currentText(), "Nome giocatore");
        QCOMPARE(f.combo(1)->currentText(), "Non importare");
        QCOMPARE(f.findings(),
                 (QStringList{"riga 1, colonna \"Squadra\": colonna obbligatoria assente dall'intestazione",
                              "colonna \"Player\" non importata"}));
        f.click("cmdImporta");
        QCOMPARE(f.notices.takeTexts(),
                 QStringList{"Le colonne scelte non permettono di importare le schede: correggere le scelte "
                             "indicate nell'elenco degli errori."});
        QCOMPARE(f.albumBytes(), f.before);

        f.pick(1, "Sq");
        f.pick(2, "Squ"); // back to its own field: the first column is left out again
        f.pick(1, "Nome");
        QCOMPARE(f.combo(2)->currentText(), "Squadra");
        QVERIFY(f.findings().first().startsWith("Nessun errore"));
        f.click("cmdImporta");
        QCOMPARE(f.notices.takeTexts(), QStringList{"Sono state aggiunte all'archivio 2 schede (schede n. 3-4)."});
        QCOMPARE(f.albumBytes(), f.before + encoded({storedCard(1, "A1"), storedCard(2, "A2")}));

        // The next import into this album remembers the choice.
        f.open();
        f.choose("altre.csv", (kHeader + "\r\n").toUtf8() + goodRows(3, 3));
        QCOMPARE(f.combo(7)->currentText(), "Luogo conservazione");
        QVERIFY(QFileInfo::exists(column_match::choicesPath(f.album)));
    }

    // A column feeds a second field beside its own: the code is also the note, in the preview,
    // in the album and at the next import.
    void columnFeedsASecondField()
    {
        Fixture f;
        f.choose("nuove.csv", (kHeader + "\r\n").toUtf8() + goodRows(1, 2));
        QCOMPARE(f.combo(5, "cboAnche")->currentText(), "Nessuno");
        f.pick(5, "Note", "cboAnche");
        QCOMPARE(f.previewHeaders().last(), "Note");
        QCOMPARE(f.previewRow(1).last(), "C-2");
        // A second field another column feeds is taken from it, as a first choice is.
        f.pick(7, "Codice", "cboAnche");
        QCOMPARE(f.combo(5)->currentText(), "Non importare");
        QCOMPARE(f.previewRow(0).mid(6), (QStringList{"A1", "C-1"})); // the code, then the note
        f.pick(5, "Codice");
        f.pick(7, "Luogo");
        QCOMPARE(f.combo(7, "cboAnche")->currentText(), "Nessuno");
        QVERIFY(f.findings().first().startsWith("Nessun errore"));
        f.click("cmdImporta");
        QCOMPARE(f.notices.takeTexts().size(), 1);
        card::CardRecord first = storedCard(1, "A1");
        card::CardRecord second = storedCard(2, "A2");
        first[card::Note] = "C-1";
        second[card::Note] = "C-2";
        QCOMPARE(f.albumBytes(), f.before + encoded({first, second}));

        f.open();
        f.choose("altre.csv", (kHeader + "\r\n").toUtf8() + goodRows(3, 3));
        QCOMPARE(f.combo(5, "cboAnche")->currentText(), "Note");
        QCOMPARE(f.combo(7)->currentText(), "Luogo conservazione");
    }

    // The header is the first row that names two fields; the collector can choose another line,
    // and the file is read again with the rows above it passed over.
    void headerLineChosenByHand()
    {
        Fixture f;
        f.choose("legenda.csv", "Player;Team\r\n" + (kHeader + "\r\n").toUtf8() + goodRows(1, 2));
        auto* line = f.find<QSpinBox>("spnIntestazione");
        QCOMPARE(line->value(), 1);
        QVERIFY(line->isEnabled());
        QCOMPARE(f.model("grdColonne")->rowCount(), 2);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, "2");
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_COMPARE(f.model("grdColonne")->rowCount(), 7);
        QCOMPARE(line->value(), 2);
        QCOMPARE(f.find<QLabel>("lblFile")->text(), QStringLiteral("legenda.csv (CSV, UTF-8, separatore \";\")"));
        QCOMPARE(f.findings(), (QStringList{"colonna \"Scaffale\" non importata",
                                           QStringLiteral("intestazione alla riga 2: la riga 1, sopra di "
                                                          "essa, non \u00E8 importata")}));
        QCOMPARE(f.previewRow(0).first(), "3");
        f.click("cmdImporta");
        QCOMPARE(f.notices.takeTexts(), QStringList{"Sono state aggiunte all'archivio 2 schede (schede n. 3-4)."});
        QCOMPARE(f.albumBytes(), f.before + encoded({storedCard(1), storedCard(2)}));
    }

    void importAllAppendsInOnePiece()
    {
        Fixture f;
        f.choose("nuove.csv", (kHeader + "\r\n").toUtf8() + goodRows(1, 3));
        f.click("cmdImporta");
        QCOMPARE(f.notices.takeTexts(), QStringList{"Sono state aggiunte all'archivio 3 schede (schede n. 3-5)."});
        QCOMPARE(f.window->result(), int(QDialog::Accepted));
        QCOMPARE(f.window->appendedCards(), 3);
        QCOMPARE(f.window->firstPosition(), 3);
        QCOMPARE(f.albumBytes(), f.before + encoded({storedCard(1), storedCard(2), storedCard(3)}));
    }

    // With rows in error nothing is appended unless the collector chooses to leave them out.
    void rowsInErrorLeftOutOnlyWhenChosen()
    {
        Fixture f;
        f.choose("nuove.csv", (kHeader + "\r\n").toUtf8() + goodRows(1, 1) + "Senza squadra;;Italia;1990;X;1;\r\n" +
                                  goodRows(2, 2) + "Senza valore;S;Italia;1990;Y;abc;\r\n");
        const QString question =
            QStringLiteral("2 righe del file contengono errori e non possono essere importate.\r\n\r\nImportare le "
                           "altre 2 schede lasciando fuori le righe con errori?");
        f.notices.answerNext(Answer::No);
        f.click("cmdImporta");
        QCOMPARE(f.notices.takeTexts(), QStringList{question});
        QCOMPARE(f.albumBytes(), f.before);

        f.notices.answerNext(Answer::Yes);
        f.click("cmdImporta");
        QCOMPARE(f.notices.takeTexts(),
                 (QStringList{question, "Sono state aggiunte all'archivio 2 schede (schede n. 3-4)."}));
        QCOMPARE(f.albumBytes(), f.before + encoded({storedCard(1), storedCard(2)}));
    }

    // An import of more cards than a collection plausibly holds (a row repeated a hundred
    // thousand times, say) asks first, saying what it would add to the album.
    void largeImportAsksFirst()
    {
        Fixture f;
        const int cards = card_import::kAskAbove + 1;
        f.choose("ripetute.csv", (kHeader + "\r\n").toUtf8() + goodRows(7, 7).repeated(cards));
        f.notices.answerNext(Answer::No);
        f.click("cmdImporta");
        QCOMPARE(f.notices.takeTexts(),
                 QStringList{QStringLiteral("Il file porta %1 schede, che occuperebbero 339,0 MB nell'archivio.\r\n\r\n"
                                            "Importarle davvero tutte?")
                                 .arg(cards)});
        QCOMPARE(f.albumBytes(), f.before);
        QVERIFY(f.window->isVisible());
    }

    // "Annulla" pressed while a large file is being written leaves the album byte for byte as
    // it was, an incomplete last record included.
    void annullaInTheMiddleLeavesTheAlbum()
    {
        Fixture f;
        {
            QFile file(f.album);
            QVERIFY(file.open(QIODevice::Append));
            file.write(QByteArray(100, 'z'));
        }
        f.before = f.albumBytes();
        constexpr int kRows = 5000;
        f.choose("molte.csv", (kHeader + "\r\n").toUtf8() + goodRows(1, kRows));
        auto* progress = f.find<QProgressBar>("prgImporta");
        auto* annulla = f.find<QPushButton>("cmdAnnulla");
        QVERIFY(!annulla->isEnabled());
        int pressedAt = 0;
        connect(progress, &QProgressBar::valueChanged, this, [&](int value) {
            if (pressedAt == 0 && value >= kRows / 4) {
                pressedAt = value;
                QVERIFY(annulla->isEnabled());
                QVERIFY(!f.find("cmdImporta")->isEnabled());
                QTest::mouseClick(annulla, Qt::LeftButton);
            }
        });
        f.click("cmdImporta");
        QVERIFY(pressedAt > 0 && pressedAt < kRows);
        QCOMPARE(progress->maximum(), kRows);
        QCOMPARE(f.notices.takeTexts(),
                 QStringList{QStringLiteral("Importazione annullata: l'archivio \u00E8 rimasto com'era.")});
        QCOMPARE(f.albumBytes(), f.before);
        QVERIFY(!annulla->isEnabled());
        QVERIFY(f.window->isVisible()); // the collector can try again
    }

    // A large file is read while the window keeps going: "Annulla" stops the waiting, and
    // the window stays as it was, with no file chosen.
    void annullaWhileReadingKeepsTheWindow()
    {
        Fixture f;
        auto* annulla = f.find<QPushButton>("cmdAnnulla");
        bool wasWorking = false;
        // Pressed from the window's own event loop, while the file is being read: the reading
        // is held after its first rows, so it cannot end before the press, whatever the
        // machine's speed.
        TfrmImportaFoglio::holdReadingAfterFirstRowsForTesting(true);
        QTimer::singleShot(0, this, [&] {
            wasWorking = annulla->isEnabled() && !f.find("cmdScegli")->isEnabled();
            QTest::mouseClick(annulla, Qt::LeftButton);
        });
        f.choose("grande.csv", (kHeader + "\r\n").toUtf8() + goodRows(1, 40000));
        TfrmImportaFoglio::holdReadingAfterFirstRowsForTesting(false);
        QVERIFY(wasWorking);
        QCOMPARE(f.notices.takeTexts(), QStringList());
        QCOMPARE(f.model("grdColonne")->rowCount(), 0);
        QVERIFY(!annulla->isEnabled());
        QVERIFY(f.find("cmdScegli")->isEnabled());
        f.click("cmdImporta");
        QCOMPARE(f.notices.takeTexts(), QStringList{"Scegliere prima il foglio di calcolo da importare."});
        QCOMPARE(f.albumBytes(), f.before);
    }

    // The first rows of a large file are shown, as they will be stored, while the rest is
    // still being read and the bar follows the file; "Annulla" then stops the reading and
    // puts back the file shown before.
    void firstRowsShownWhileReading()
    {
        Fixture f;
        f.choose("poche.csv", (kHeader + "\r\n").toUtf8() + goodRows(1, 2));
        const QString shownFile = f.find<QLabel>("lblFile")->text();
        const QStringList shownRow = f.previewRow(0);
        auto* annulla = f.find<QPushButton>("cmdAnnulla");
        const QAbstractItemModel* grid = f.model("grdAnteprima");
        QStringList seen;
        QString summary;
        bool columnsLocked = false;
        // The reading is held after its first rows until "Annulla" stops it: the window is
        // looked at in the middle of a reading, whatever the machine's speed.
        TfrmImportaFoglio::holdReadingAfterFirstRowsForTesting(true);
        std::function<void()> look = [&] {
            if (!annulla->isEnabled() || grid->rowCount() != TfrmImportaFoglio::kPreviewRows) {
                QTimer::singleShot(1, this, look);
                return;
            }
            seen = f.previewRow(0);
            summary = f.find<QLabel>("lblRiepilogo")->text();
            columnsLocked = !f.find("grdColonne")->isEnabled() && !f.find("cmdImporta")->isEnabled();
            QTest::mouseClick(annulla, Qt::LeftButton);
        };
        QTimer::singleShot(0, this, look);
        f.choose("grande.csv", (kHeader + "\r\n").toUtf8() + goodRows(7, 7).repeated(1000));
        TfrmImportaFoglio::holdReadingAfterFirstRowsForTesting(false);
        QCOMPARE(seen, (QStringList{"2", "Giocatore 7", "Squadra 7", "Italia", "1990", "7,50", "C-7"}));
        QCOMPARE(summary, "Lettura del file in corso...");
        QVERIFY(columnsLocked);
        QCOMPARE(f.find<QLabel>("lblFile")->text(), shownFile);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(f.previewRow(0), shownRow);
        QCOMPARE(f.find<QLabel>("lblRiepilogo")->text(), "2 righe: 2 schede da importare");
        QCOMPARE(f.notices.takeTexts(), QStringList());
        f.click("cmdImporta");
        QCOMPARE(f.notices.takeTexts().size(), 1);
        QCOMPARE(f.albumBytes(), f.before + encoded({storedCard(1), storedCard(2)}));
    }

    // A file that is no spreadsheet is refused naming it, and the window stays as it was.
    void foreignFileRefused()
    {
        Fixture f;
        f.choose("foto.png", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
        QCOMPARE(
            f.notices.takeTexts(),
            QStringList{QStringLiteral("Il file \"foto.png\" non si pu\u00F2 importare: non \u00E8 un file di testo "
                                       "n\u00E9 un foglio di calcolo.")});
        QCOMPARE(f.model("grdColonne")->rowCount(), 0);
        f.click("cmdImporta");
        QCOMPARE(f.notices.takeTexts(), QStringList{"Scegliere prima il foglio di calcolo da importare."});
        QCOMPARE(f.albumBytes(), f.before);
    }
};
ALBUMERO_TEST(ImportWindowTest)

#include "ImportWindowTest.moc"
