/*
 * Tests the editor's four navigation buttons, the display of stored cards and photos, and the card
 * sheet interface, all through EditorFixture. Each test builds a new fixture, writes cards with
 * fixtures::card and sometimes places the sheet at a position with showCard. It then presses
 * buttons and checks the position label, the field texts, the for-sale box, the photos and the
 * recorded notices. Every function ending in _data supplies the rows for the test of the same
 * name.
 */
#include "gui/editor/EditorFixture.h"
#include "support/TestRegistry.h"

#include <QDir>

namespace {
// The notice expected when a button finds no card to show.
const QString kEmpty = QStringLiteral("L'archivio non contiene nessuna scheda.");
}

class EditorNavigationTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyArchiveLeavesTheSheet_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("fileExists");
        // Each button runs twice: once on a file of zero bytes and once with no file at all.
        for (const char* b : {"cmdPrimo", "cmdIndietro", "cmdAvanti", "cmdUltimo"}) {
            QTest::addRow("%s, 0-byte file", b) << QString::fromLatin1(b) << true;
            QTest::addRow("%s, missing file", b) << QString::fromLatin1(b) << false;
        }
    }
    void emptyArchiveLeavesTheSheet()
    {
        QFETCH(QString, button);
        QFETCH(bool, fileExists);
        EditorFixture f;
        if (fileExists) {
            QFile file(f.archive);
            // Opening the file for writing creates it empty, and it is closed when `file` leaves
            // scope.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Typed text must survive the press, because an empty archive brings no card to replace
        // it.
        f.box(card::Denominazione)->setText(QStringLiteral("typed"));
        f.click(button.toLatin1());
        QCOMPARE(f.notices.take(),
                 QList<notices::Notice>({{notices::Kind::Information, notices::Buttons::OkCancel, kEmpty}}));
        QCOMPARE(f.text(card::Denominazione), QStringLiteral("typed"));
        // An empty position means the sheet is still a new sheet.
        QCOMPARE(f.position(), QString());
        QVERIFY(QFile::exists(f.archive)); // a missing archive is created empty
        QCOMPARE(QFileInfo(f.archive).size(), 0);
    }

    // Three cards. `from` is the position on the sheet before the press ("" = new sheet);
    // `to` the position after it, or "same" when the press must do nothing at all.
    void movesThroughThreeCards_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("to");
        // From a new sheet, Next, Previous and First all land on card 1, and Last lands on card 3.
        QTest::newRow("new sheet, next") << ""
                                         << "cmdAvanti"
                                         << "1";
        QTest::newRow("new sheet, previous") << ""
                                             << "cmdIndietro"
                                             << "1";
        QTest::newRow("new sheet, first") << ""
                                          << "cmdPrimo"
                                          << "1";
        QTest::newRow("new sheet, last") << ""
                                         << "cmdUltimo"
                                         << "3";
        QTest::newRow("last card, next") << "3"
                                         << "cmdAvanti"
                                         << "same";
        QTest::newRow("last card, previous") << "3"
                                             << "cmdIndietro"
                                             << "2";
        QTest::newRow("card 1, previous") << "1"
                                          << "cmdIndietro"
                                          << "same";
        QTest::newRow("card 1, next") << "1"
                                      << "cmdAvanti"
                                      << "2";
        QTest::newRow("card 2, previous") << "2"
                                          << "cmdIndietro"
                                          << "1";
        QTest::newRow("card 2, first") << "2"
                                       << "cmdPrimo"
                                       << "1";
        QTest::newRow("card 2, last") << "2"
                                      << "cmdUltimo"
                                      << "3";
        // Position 7 lies past the three cards, so Next finds nothing after it.
        QTest::newRow("beyond the end, next") << "7"
                                              << "cmdAvanti"
                                              << "same";
        // Another workstation shortened the album under the sheet: Previous lands on its last card.
        QTest::newRow("beyond the end, previous") << "7"
                                                  << "cmdIndietro"
                                                  << "3";
    }
    void movesThroughThreeCards()
    {
        QFETCH(QString, from);
        QFETCH(QString, button);
        QFETCH(QString, to);
        EditorFixture f;
        f.writeCards(3);
        if (!from.isEmpty()) {
            CardArchive a(f.archive);
            // The read is clamped to the last card but the sheet shows the requested position:
            // from "7" gives p = 3 and showCard(read(3), 7), a sheet left past the end of a
            // shorter album.
            const int p = qMin(from.toInt(), 3);
            f.editor.showCard(a.read(p), from.toInt());
        }
        // Unsaved typing is dropped after the collector says No to saving it, or kept without
        // a question when the press brings no card.
        f.box(card::Tipologia)->setText(QStringLiteral("not saved"));

        // The queued No answers the save question, which is asked only when the press brings a
        // card; that is why the question is expected only for rows whose `to` is not "same".
        f.notices.answerNext(notices::Answer::No);
        f.click(button.toLatin1());
        if (to != QLatin1String("same"))
            QCOMPARE(f.notices.takeTexts(),
                     QStringList{QStringLiteral(
                         "Le modifiche alla scheda non sono state salvate. Salvarle prima di continuare?")});
        QVERIFY(f.notices.verifyNoneLeft());
        if (to == QLatin1String("same")) {
            QCOMPARE(f.position(), from);
            QCOMPARE(f.text(card::Tipologia), QStringLiteral("not saved"));
        } else {
            QCOMPARE(f.position(), to);
            // These checks rely on fixture card n holding "Giocatore n" and "Squadra n".
            QCOMPARE(f.text(card::Denominazione), QStringLiteral("Giocatore ") + to);
            QCOMPARE(f.text(card::Tipologia), QStringLiteral("Squadra ") + to);
        }
    }

    void showsEveryFieldAsStored()
    {
        EditorFixture f;
        card::CardRecord r;
        // Each field holds its stem followed by " è", cut to the field's capacity, so every value
        // is distinct, contains a non-ASCII letter and fits its field.
        for (int i = 0; i < card::kFieldCount; ++i)
            r.values[i] = QStringLiteral("%1 \u00E8").arg(card::fields()[i].stem).left(card::fields()[i].capacity);
        r[card::Valore] = QStringLiteral("12,5"); // shown as stored, not normalised
        r[card::InVendita] = card::forSaleYes();
        {
            CardArchive a(f.archive);
            a.append(r);
        }
        f.click("cmdPrimo");
        // Only the sheet's text fields are compared as box texts; the for-sale flag and the
        // attachments are checked separately below.
        for (int i = 0; i < card::kSheetFieldCount; ++i)
            QCOMPARE(f.text(card::Field(i)), r.values[i]);
        QVERIFY(f.forSale()->isChecked());
        // The three attachments rely on File01 to File03 and Desc01 to Desc03 being consecutive
        // fields.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f.editor.attachmentFile(i), r.values[card::File01 + i]);
            QCOMPARE(f.editor.attachmentDescription(i), r.values[card::Desc01 + i]);
            QCOMPARE(f.find<QLabel>(QStringLiteral("lblFile0%1").arg(i + 1))->text(), r.values[card::File01 + i]);
        }
        // The whole record rebuilt from the sheet must equal the stored one, so showing a card
        // loses nothing.
        QCOMPARE(f.editor.sheetRecord(), r);
    }

    // The box is clear for "No" and ticked for any other stored flag, an empty one included,
    // as the for-sale list counts such a card for sale; it never keeps the previous card's
    // state, so showing and saving a card leaves its flag meaning what it did.
    void forSaleBoxFollowsTheStoredFlag_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("S\u00EC") << card::forSaleYes() << true;
        QTest::newRow("No") << card::forSaleNo() << false;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("si") << QStringLiteral("si") << true;
        // Capital "NO" is expected ticked, so only the exact stored No value clears the box.
        QTest::newRow("NO in capitals") << QStringLiteral("NO") << true;
    }
    void forSaleBoxFollowsTheStoredFlag()
    {
        QFETCH(QString, flag);
        QFETCH(bool, ticked);
        EditorFixture f;
        // Card 2 carries the flag; cards 1 and 3 have the opposite box, so a box left over
        // from the card before shows whichever way the arrows arrive.
        f.writeCards(3, [&](int i, card::CardRecord& r) {
            // For example, with flag "No" and ticked false, cards 1 and 3 get the Yes value and so
            // show a ticked box.
            r[card::InVendita] = i == 2 ? flag : (ticked ? card::forSaleNo() : card::forSaleYes());
        });
        f.click("cmdPrimo");
        // Card 2 is reached from card 1 here, and from card 3 by Last then Previous below, so both
        // neighbours' boxes come before it.
        f.click("cmdAvanti");
        QCOMPARE(f.forSale()->isChecked(), ticked);
        f.click("cmdUltimo");
        f.click("cmdIndietro");
        QCOMPARE(f.position(), QStringLiteral("2"));
        QCOMPARE(f.forSale()->isChecked(), ticked);
        // Nothing was typed, so no save question may appear while moving.
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // Each side loads on its own: a missing file shows that side's placeholder only.
    void photosLoadFrontAndBackIndependently()
    {
        EditorFixture f;
        f.writeCards(3);
        // Every card gets photos first, then the front of card 2 and the back of card 3 are
        // removed.
        f.writePhotos(1, Qt::red, Qt::blue);
        f.writePhotos(2, Qt::red, Qt::blue);
        f.writePhotos(3, Qt::red, Qt::blue);
        QVERIFY(QFile::remove(photo_files::frontPath(f.archiveName, QStringLiteral("2"))));
        QVERIFY(QFile::remove(photo_files::backPath(f.archiveName, QStringLiteral("3"))));

        f.click("cmdPrimo");
        QVERIFY(EditorFixture::looksLike(f.editor.frontPhoto(), Qt::red));
        QVERIFY(EditorFixture::looksLike(f.editor.backPhoto(), Qt::blue));
        f.click("cmdAvanti");
        // A missing side must equal the placeholder exactly, while a loaded JPEG is only compared
        // by colour.
        QCOMPARE(f.editor.frontPhoto(), f.frontPlaceholder());
        QVERIFY(EditorFixture::looksLike(f.editor.backPhoto(), Qt::blue));
        f.click("cmdAvanti");
        QVERIFY(EditorFixture::looksLike(f.editor.frontPhoto(), Qt::red));
        QCOMPARE(f.editor.backPhoto(), f.backPlaceholder());
    }

    void accessFailureChangesNothing_data()
    {
        QTest::addColumn<QString>("button");
        for (const char* b : {"cmdPrimo", "cmdIndietro", "cmdAvanti", "cmdUltimo"})
            QTest::newRow(b) << QString::fromLatin1(b);
    }
    void accessFailureChangesNothing()
    {
        QFETCH(QString, button);
        EditorFixture f;
        f.writeCards(3);
        f.writePhotos(2, Qt::red, Qt::blue);
        {
            CardArchive a(f.archive);
            // The sheet shows card 2 with its photos; the inner scope closes the archive before
            // the path is redirected.
            f.editor.showCard(a.read(2), 2);
        }
        // A folder where the archive file should be cannot be opened as a file.
        const QString blocked = f.folder.file(QStringLiteral("Bloccato.alb"));
        // mkpath makes a directory at the path where the archive file would be.
        QVERIFY(QDir().mkpath(blocked));
        f.editor.setArchive(blocked, f.archiveName);

        f.click(button.toLatin1());
        // The only notice is the access-failure error.
        QCOMPARE(f.notices.take(), QList<notices::Notice>({{notices::Kind::Error, notices::Buttons::OkCancel,
                                                            notices::accessFailureText()}}));
        // After the failed press the sheet still shows card 2's position, text and front photo.
        QCOMPARE(f.position(), QStringLiteral("2"));
        QCOMPARE(f.text(card::Denominazione), QStringLiteral("Giocatore 2"));
        QVERIFY(EditorFixture::looksLike(f.editor.frontPhoto(), Qt::red));
    }

    // Companion windows bring a card back through the card sheet interface.
    void showCardThroughTheSheetInterface()
    {
        EditorFixture f;
        // Photos exist for position 5 even though the archive holds no cards, since showCard takes
        // the record directly.
        f.writePhotos(5, Qt::green, Qt::yellow);
        CardSheet& sheet = f.editor;
        sheet.showCard(fixtures::card(5), 5);
        QCOMPARE(sheet.position(), QStringLiteral("5"));
        QCOMPARE(f.text(card::Denominazione), QStringLiteral("Giocatore 5"));
        QVERIFY(EditorFixture::looksLike(sheet.frontPhoto(), Qt::green));
        QVERIFY(EditorFixture::looksLike(sheet.backPhoto(), Qt::yellow));
        // The sheet reports the fixture's archive path and name through the interface.
        QCOMPARE(sheet.archivePath(), f.archive);
        QCOMPARE(sheet.archiveName(), f.archiveName);
    }
};

ALBUMERO_TEST(EditorNavigationTest)
#include "EditorNavigationTest.moc"
