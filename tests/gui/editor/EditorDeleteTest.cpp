#include "gui/editor/EditorFixture.h"
#include "support/TestRegistry.h"

#include "core/archive/CardDeletion.h"
#include "core/archive/PhotoFiles.h"

#include <QDir>

// "Elimina scheda" and what two workstations on one album see: a card leaves the archive
// only after the question, the later cards and their photos move up, and no save or deletion
// silently replaces what another workstation stored meanwhile.
namespace {
using notices::Answer;

const QString kRewritten =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kInserted = QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.");
const QString kUnsaved =
    QStringLiteral("Le modifiche alla scheda non sono state salvate. Salvarle prima di continuare?");

QString deleteQuestion(int number)
{
    return QStringLiteral("Eliminare dall'archivio la scheda n. %1 (Giocatore %2, Squadra %2)?\n\nLe sue foto "
                          "saranno eliminate con lei e le schede che la seguono saliranno di un numero.")
        .arg(number)
        .arg(number);
}

QString changedQuestion(int number, int storedCard)
{
    return QStringLiteral(
               "In archivio la scheda n. %1 non \u00E8 pi\u00F9 quella visualizzata: \u00E8 stata "
               "cambiata, oppure un'altra postazione ha eliminato delle schede. Ora contiene Giocatore "
               "%2 (Squadra %2).\n\nSostituirla con la scheda visualizzata?\n\nS\u00EC: la sostituisce.\nNo: "
               "salva la scheda visualizzata come nuova scheda in fondo all'archivio.\nAnnulla: non salva "
               "nulla.")
        .arg(number)
        .arg(storedCard);
}

QByteArray recordsOf(const QList<int>& cards, const card::CardRecord* last = nullptr)
{
    QByteArray bytes;
    for (int n : cards)
        bytes += card::encodeRecord(fixtures::card(n));
    if (last)
        bytes += card::encodeRecord(*last);
    return bytes;
}

// Each card's photos in a colour of its own.
QColor frontColour(int card)
{
    return QColor::fromHsv((card * 70) % 360, 200, 220);
}

// An album of `count` fixture cards with their photos, card `shown` on the sheet.
void albumWithCardShown(EditorFixture& f, int count, int shown)
{
    f.writeCards(count);
    for (int n = 1; n <= count; ++n)
        f.writePhotos(n, frontColour(n), Qt::gray);
    f.click("cmdPrimo");
    for (int p = 1; p < shown; ++p)
        f.click("cmdAvanti");
    QCOMPARE(f.position(), QString::number(shown));
}

// Another workstation at work on the same album.
void otherWorkstationRewrites(EditorFixture& f, int position, const card::CardRecord& record)
{
    CardArchive archive(f.archive, CardArchive::Mode::ForWriting);
    archive.rewrite(position, record);
    archive.close();
}

void clickOn(EditorFixture& f, const char* button)
{
    QTest::mouseClick(f.find(QLatin1String(button)), Qt::LeftButton);
}
} // namespace

class EditorDeleteTest : public QObject
{
    Q_OBJECT

private slots:
    // Sì deletes the card shown: the later cards move up with their photos, and the sheet
    // shows the card that took its number, the one before when it was the last, or an empty
    // sheet when none is left. No leaves everything.
    void deletesTheCardShown_data()
    {
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("shown");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<int>("shownAfter"); // the fixture card on the sheet afterwards; 0 for an empty sheet
        QTest::addColumn<QString>("position");

        QTest::newRow("first: the next takes its number") << 3 << 1 << Answer::Yes << QList<int>{2, 3} << 2 << "1";
        QTest::newRow("middle: the next takes its number") << 3 << 2 << Answer::Yes << QList<int>{1, 3} << 3 << "2";
        QTest::newRow("last: the one before shows") << 3 << 3 << Answer::Yes << QList<int>{1, 2} << 2 << "2";
        QTest::newRow("the only card: an empty sheet") << 1 << 1 << Answer::Yes << QList<int>{} << 0 << "";
        QTest::newRow("No keeps it") << 3 << 2 << Answer::No << QList<int>{1, 2, 3} << 2 << "2";
    }

    void deletesTheCardShown()
    {
        QFETCH(int, cards);
        QFETCH(int, shown);
        QFETCH(Answer, answer);
        QFETCH(QList<int>, kept);
        QFETCH(int, shownAfter);
        QFETCH(QString, position);
        EditorFixture f;
        QVERIFY(f.active());
        albumWithCardShown(f, cards, shown);

        f.notices.answerNext(answer);
        clickOn(f, "cmdElimina");

        QList<notices::Notice> expected{
            {notices::Kind::Confirmation, notices::Buttons::YesNo, deleteQuestion(shown), Answer::No}};
        if (answer == Answer::Yes)
            expected.append({notices::Kind::Information, notices::Buttons::OkCancel,
                             QStringLiteral("La scheda n. %1 \u00E8 stata eliminata dall'archivio.").arg(shown)});
        QCOMPARE(f.notices.take(), expected);
        QCOMPARE(f.archiveBytes(), recordsOf(kept));
        for (int i = 0; i < kept.size(); ++i) {
            const photo_files::Loaded photos = photo_files::load(f.archiveName, QString::number(i + 1));
            QVERIFY2(EditorFixture::looksLike(photos.front.image(), frontColour(kept[i])),
                     qPrintable(QString::number(i)));
        }
        QVERIFY(!QFile::exists(photo_files::frontPath(f.archiveName, QString::number(kept.size() + 1))));
        QCOMPARE(f.position(), position);
        QCOMPARE(f.text(card::Denominazione),
                 shownAfter == 0 ? QString() : QStringLiteral("Giocatore %1").arg(shownAfter));
        if (shownAfter != 0)
            QVERIFY(EditorFixture::looksLike(f.editor.frontPhoto(), frontColour(shownAfter)));
        QCOMPARE(f.find(QStringLiteral("cmdElimina"))->isEnabled(), shownAfter != 0);
    }

    // The command is live for a shown card only: a click on a new sheet does nothing.
    void liveOnlyForAShownCard()
    {
        EditorFixture f;
        QVERIFY(f.active());
        f.writeCards(2);
        QVERIFY(!f.find(QStringLiteral("cmdElimina"))->isEnabled());
        clickOn(f, "cmdElimina");
        QVERIFY(f.notices.verifyNoneLeft());
        QCOMPARE(f.archiveBytes(), recordsOf({1, 2}));

        f.click("cmdUltimo");
        QVERIFY(f.find(QStringLiteral("cmdElimina"))->isEnabled());
        QCOMPARE(f.find(QStringLiteral("cmdElimina"))->toolTip(),
                 QStringLiteral("Elimina dall'archivio la scheda mostrata."));
        f.click("cmdNuovo");
        QVERIFY(!f.find(QStringLiteral("cmdElimina"))->isEnabled());
    }

    // A changed sheet is offered for saving before the deletion is asked: Annulla stops
    // everything, No drops the changes and goes on to the deletion's question.
    void changedSheetIsAskedAboutFirst_data()
    {
        QTest::addColumn<Answer>("unsavedAnswer");
        QTest::newRow("Annulla") << Answer::Cancel;
        QTest::newRow("No") << Answer::No;
    }

    void changedSheetIsAskedAboutFirst()
    {
        QFETCH(Answer, unsavedAnswer);
        EditorFixture f;
        QVERIFY(f.active());
        albumWithCardShown(f, 3, 2);
        f.box(card::Note)->setText(QStringLiteral("scambiata"));

        f.notices.answerNext(unsavedAnswer);
        f.notices.answerNext(Answer::Yes);
        clickOn(f, "cmdElimina");

        const QStringList seen = f.notices.takeTexts();
        QCOMPARE(seen.first(), kUnsaved);
        if (unsavedAnswer == Answer::Cancel) {
            QCOMPARE(seen.size(), 1);
            QCOMPARE(f.archiveBytes(), recordsOf({1, 2, 3}));
            QCOMPARE(f.text(card::Note), QStringLiteral("scambiata"));
            return;
        }
        QCOMPARE(seen.value(1), deleteQuestion(2));
        QCOMPARE(f.archiveBytes(), recordsOf({1, 3}));
    }

    // Another workstation changed the card shown, or deleted cards so that another card took
    // its number: saving asks, naming what the number holds now. Sì replaces it, No saves the
    // sheet as a new card at the end, Annulla writes nothing and keeps the sheet. A card
    // unchanged, or cards appended elsewhere, are saved without a question.
    void saveOverAnotherWorkstationsCard_data()
    {
        QTest::addColumn<QString>("elsewhere"); // what the other workstation did
        QTest::addColumn<Answer>("answer");

        QTest::newRow("changed, S\u00EC") << "changed" << Answer::Yes;
        QTest::newRow("changed, No") << "changed" << Answer::No;
        QTest::newRow("changed, Annulla") << "changed" << Answer::Cancel;
        QTest::newRow("moved by a deletion, S\u00EC") << "moved" << Answer::Yes;
        QTest::newRow("moved by a deletion, No") << "moved" << Answer::No;
        QTest::newRow("moved by a deletion, Annulla") << "moved" << Answer::Cancel;
        QTest::newRow("cards appended") << "appended" << Answer::Yes;
        QTest::newRow("nothing") << "" << Answer::Yes;
    }

    void saveOverAnotherWorkstationsCard()
    {
        QFETCH(QString, elsewhere);
        QFETCH(Answer, answer);
        EditorFixture f;
        QVERIFY(f.active());
        albumWithCardShown(f, 3, 2);
        f.box(card::Note)->setText(QStringLiteral("scambiata"));
        card::CardRecord sheet = fixtures::card(2);
        sheet[card::Note] = QStringLiteral("scambiata");

        QList<int> stored = {1, 2, 3};
        int storedAtTwo = 0;
        if (elsewhere == QLatin1String("changed")) {
            otherWorkstationRewrites(f, 2, fixtures::card(20));
            stored = {1, 20, 3};
            storedAtTwo = 20;
        } else if (elsewhere == QLatin1String("moved")) {
            QVERIFY(card_deletion::deleteCards(f.archive, {1}).deleted);
            stored = {2, 3};
            storedAtTwo = 3;
        } else if (elsewhere == QLatin1String("appended")) {
            CardArchive archive(f.archive);
            archive.append(fixtures::card(4));
            archive.close();
            stored = {1, 2, 3, 4};
        }
        const bool asked = storedAtTwo != 0;

        f.notices.answerNext(answer);
        clickOn(f, "cmdSalva");

        QStringList expected;
        if (asked)
            expected.append(changedQuestion(2, storedAtTwo));
        QByteArray after = recordsOf(stored);
        QString position = QStringLiteral("2");
        if (!asked || answer == Answer::Yes) {
            after = recordsOf(stored.mid(0, 1)) + card::encodeRecord(sheet) + recordsOf(stored.mid(2));
            expected.append(kRewritten);
        } else if (answer == Answer::No) {
            after = recordsOf(stored, &sheet);
            position = QString::number(stored.size() + 1);
            expected.append(kInserted);
        }
        QCOMPARE(f.notices.takeTexts(), expected);
        QCOMPARE(f.archiveBytes(), after);
        QCOMPARE(f.position(), position);
        QCOMPARE(f.text(card::Note), QStringLiteral("scambiata"));
        if (answer != Answer::Cancel) {
            // The sheet is the stored card now: saving again asks nothing.
            clickOn(f, "cmdSalva");
            QCOMPARE(f.notices.takeTexts(), QStringList{kRewritten});
        }
    }

    // The same check guards the deletion: a card changed elsewhere since it was shown is
    // deleted only when the collector agrees to delete what the number holds now.
    void deletionOfACardChangedElsewhereAsksAgain_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("S\u00EC") << Answer::Yes;
        QTest::newRow("No") << Answer::No;
    }

    void deletionOfACardChangedElsewhereAsksAgain()
    {
        QFETCH(Answer, answer);
        EditorFixture f;
        QVERIFY(f.active());
        albumWithCardShown(f, 3, 2);
        otherWorkstationRewrites(f, 2, fixtures::card(20));

        f.notices.answerNext(Answer::Yes);
        f.notices.answerNext(answer);
        clickOn(f, "cmdElimina");

        const QList<notices::Notice> seen = f.notices.take();
        QVERIFY(seen.size() >= 2);
        QCOMPARE(seen.at(1).defaultAnswer, std::optional<Answer>(Answer::No));
        QVERIFY2(seen.at(1).text.contains(QStringLiteral("Ora contiene Giocatore 20 (Squadra 20).\n\nEliminare la "
                                                         "scheda che l'archivio contiene ora?")),
                 qPrintable(seen.at(1).text));
        QCOMPARE(f.archiveBytes(), answer == Answer::Yes ? recordsOf({1, 3}) : recordsOf({1, 20, 3}));
    }

    // A photo that cannot be moved is named, and the album stays as it was.
    void photoThatCannotMoveIsNamed()
    {
        EditorFixture f;
        QVERIFY(f.active());
        albumWithCardShown(f, 3, 1);
        const QString inTheWay = photo_files::backPath(f.archiveName, QStringLiteral("3"));
        QVERIFY(QFile::remove(inTheWay));
        QVERIFY(QDir().mkpath(inTheWay + QStringLiteral("/x")));
        const QByteArray before = f.archiveBytes();

        f.notices.answerNext(Answer::Yes);
        clickOn(f, "cmdElimina");

        const QList<notices::Notice> seen = f.notices.take();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(1).kind, notices::Kind::Error);
        QCOMPARE(seen.at(1).text, QStringLiteral("Attenzione: la foto \"Calciatori 1970_Foto_B_3.jpg\" non si pu\u00F2 "
                                                 "spostare n\u00E9 eliminare, perci\u00F2 nessuna scheda \u00E8 stata "
                                                 "eliminata.\n\nAccertarsi di possedere i privilegi di scrittura nella "
                                                 "cartella Foto_Figurine."));
        QCOMPARE(f.archiveBytes(), before);
        QCOMPARE(f.position(), QStringLiteral("1"));
        QVERIFY(EditorFixture::looksLike(photo_files::load(f.archiveName, QStringLiteral("2")).front.image(),
                                         frontColour(2)));
    }
};
ALBUMERO_TEST(EditorDeleteTest)

#include "EditorDeleteTest.moc"
