#include "gui/editor/EditorFixture.h"
#include "support/TestRegistry.h"

#include "core/text/Text.h"
#include "gui/start/Avvio.h"

#include <QDialog>
#include <QListView>
#include <QPushButton>
#include <QTimer>

// What the collector typed is never changed or thrown away without a word: letters the
// archive cannot hold are shown as they will be stored before the card is saved, and a
// command that replaces a changed sheet first asks whether to save it.
namespace {
using notices::Answer;

const QString kUnsaved =
    QStringLiteral("Le modifiche alla scheda non sono state salvate. Salvarle prima di continuare?");
const QString kRewritten =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kInserted = QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.");

notices::Notice unsavedQuestion()
{
    return {notices::Kind::Confirmation, notices::Buttons::YesNoCancel, kUnsaved};
}

// The stored text of field `f` of card `position` in the archive bytes.
QString storedField(const QByteArray& bytes, int position, card::Field f)
{
    const qsizetype start = qsizetype(position - 1) * card::kRecordSize;
    if (bytes.size() < start + card::kRecordSize)
        return QStringLiteral("<no card %1>").arg(position);
    return card::decodeRecordField(bytes.constData() + start, f);
}

// Types into a box as the collector does: a click in it, then a key for each character
// (letters outside ASCII arrive as a keyboard layout sends them: a key event with the text).
void typeInto(QLineEdit* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    box->end(false);
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(box, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Shows card `position` of the archive by the arrows, from a new sheet.
void showCardByArrows(EditorFixture& f, int position)
{
    f.click("cmdPrimo");
    for (int p = 1; p < position; ++p)
        f.click("cmdAvanti");
    QCOMPARE(f.position(), QString::number(position));
}
} // namespace

class EditorUnsavedTest : public QObject
{
    Q_OBJECT

private slots:
    // Saving a card whose texts hold letters the archive lacks asks first, listing each
    // changed field with the text as stored; Yes stores and shows those texts, No writes
    // nothing and leaves the sheet as typed.
    void lettersTheArchiveLacksAreAskedAbout_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("S\u00EC") << Answer::Yes;
        QTest::newRow("No") << Answer::No;
    }
    void lettersTheArchiveLacksAreAskedAbout()
    {
        QFETCH(Answer, answer);
        EditorFixture f;
        QVERIFY(f.active());
        const card::CardRecord base = fixtures::card(1);
        for (int i = 0; i < card::kSheetFieldCount; ++i)
            f.box(card::Field(i))->setText(base.values[i]);
        f.box(card::Denominazione)->clear();
        typeInto(f.box(card::Denominazione), QStringLiteral("Luka Modri\u0107"));
        f.box(card::Tipologia)->clear();
        typeInto(f.box(card::Tipologia), QStringLiteral("\u0141\u00F3d\u017A"));
        f.editor.setAttachment(1, QStringLiteral("ricevuta.pdf"), QStringLiteral("Acquisto da \u0106iro"));

        f.notices.answerNext(answer);
        QTest::mouseClick(f.find(QStringLiteral("cmdSalva")), Qt::LeftButton);
        const QList<notices::Notice> seen = f.notices.take();
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.first().kind, notices::Kind::Confirmation);
        QCOMPARE(seen.first().buttons, notices::Buttons::YesNo);
        const QString question = seen.first().text;
        QVERIFY2(
            question.contains(QStringLiteral("\nNome giocatore: Luka Modric\nSquadra: L\u00F3dz\nDescrizione 2\u00B0 "
                                             "file allegato: Acquisto da Ciro\n")),
            qPrintable(question));
        QVERIFY(!question.contains(QStringLiteral("Nazionalit")));

        if (answer == Answer::Yes) {
            QCOMPARE(seen.size(), 2);
            QCOMPARE(seen.at(1).text, kInserted);
            const QByteArray bytes = f.archiveBytes();
            QCOMPARE(bytes.size(), card::kRecordSize);
            QCOMPARE(bytes.mid(card::info(card::Denominazione).offset, 12), QByteArray("\x0BLuka Modric"));
            QCOMPARE(bytes.mid(card::info(card::Tipologia).offset, 5), QByteArray("\x04L\xF3"
                                                                                  "dz"));
            QCOMPARE(storedField(bytes, 1, card::Desc02), QStringLiteral("Acquisto da Ciro"));
            QCOMPARE(f.text(card::Denominazione), QStringLiteral("Luka Modric"));
            QCOMPARE(f.text(card::Tipologia), QStringLiteral("L\u00F3dz"));
            QCOMPARE(f.editor.attachmentDescription(1), QStringLiteral("Acquisto da Ciro"));
            QCOMPARE(f.position(), QStringLiteral("1"));
        } else {
            QCOMPARE(seen.size(), 1);
            QCOMPARE(f.archiveBytes(), QByteArray());
            QCOMPARE(f.text(card::Denominazione), QStringLiteral("Luka Modri\u0107"));
            QCOMPARE(f.position(), QString());
        }
    }

    // Every command that replaces a changed sheet asks first. Yes saves as "Salva" does and
    // goes on, No goes on and drops the change, Annulla stays on the sheet as it was.
    void changedSheetAsksBeforeItIsReplaced_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("goesTo"); // the position after the command; "start" = start screen
        QTest::addColumn<Answer>("answer");
        const struct
        {
            const char* command;
            const char* goesTo;
        } commands[] = {
            {"cmdAvanti", "3"}, {"cmdIndietro", "1"}, {"cmdPrimo", "1"},      {"cmdUltimo", "3"},
            {"cmdNuovo", ""},   {"cmdEsci", "start"}, {"close box", "start"}, {"search list", "3"},
        };
        const struct
        {
            const char* name;
            Answer answer;
        } answers[] = {{"S\u00EC", Answer::Yes}, {"No", Answer::No}, {"Annulla", Answer::Cancel}};
        for (const auto& c : commands) {
            for (const auto& a : answers)
                QTest::addRow("%s, %s", c.command, a.name)
                    << QString::fromLatin1(c.command) << QString::fromLatin1(c.goesTo) << a.answer;
        }
    }
    void changedSheetAsksBeforeItIsReplaced()
    {
        QFETCH(QString, command);
        QFETCH(QString, goesTo);
        QFETCH(Answer, answer);
        EditorFixture f;
        QVERIFY(f.active());
        f.writeCards(3);
        showCardByArrows(f, 2);
        const QByteArray before = f.archiveBytes();
        typeInto(f.box(card::Note), QStringLiteral(" e firma"));
        const QString typed = f.text(card::Note);

        f.notices.answerNext(answer);
        if (command == QLatin1String("search list")) {
            f.bringFromSearch(QStringLiteral("Giocatore 3"), 3);
        } else if (command == QLatin1String("close box")) {
            f.editor.close();
        } else {
            QTest::mouseClick(f.find(command), Qt::LeftButton);
        }

        QList<notices::Notice> expected{unsavedQuestion()};
        if (answer == Answer::Yes)
            expected.append({notices::Kind::Information, notices::Buttons::OkCancel, kRewritten});
        QCOMPARE(f.notices.take(), expected);

        const QByteArray after = f.archiveBytes();
        if (answer == Answer::Yes) {
            QCOMPARE(storedField(after, 2, card::Note), text::trimmed(typed));
            QCOMPARE(after.size(), before.size());
            QCOMPARE(after.left(card::kRecordSize), before.left(card::kRecordSize));
        } else {
            QCOMPARE(after, before);
        }

        if (answer == Answer::Cancel) {
            QVERIFY(f.editor.isVisible());
            QCOMPARE(f.position(), QStringLiteral("2"));
            QCOMPARE(f.text(card::Note), typed);
            return;
        }
        if (goesTo == QLatin1String("start")) {
            QVERIFY(!f.editor.isVisible());
            QVERIFY(f.windows.startScreen().isVisible());
        } else {
            QCOMPARE(f.position(), goesTo);
            QVERIFY(f.text(card::Note) != typed);
        }
    }

    // Each kind of change counts: a box, the for-sale box, a photo, an attachment label.
    void everyKindOfChangeCounts_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("box") << "box";
        QTest::newRow("for-sale box") << "forSale";
        QTest::newRow("front photo") << "front";
        QTest::newRow("back photo") << "back";
        QTest::newRow("attachment label") << "attachment";
        QTest::newRow("value amount") << "value";
    }
    void everyKindOfChangeCounts()
    {
        QFETCH(QString, change);
        EditorFixture f;
        QVERIFY(f.active());
        f.writeCards(2);
        showCardByArrows(f, 1);
        if (change == QLatin1String("box"))
            typeInto(f.box(card::Luogo), QStringLiteral("x"));
        else if (change == QLatin1String("forSale"))
            QTest::mouseClick(f.forSale(), Qt::LeftButton, {}, QPoint(8, f.forSale()->height() / 2));
        else if (change == QLatin1String("front"))
            f.editor.setFrontPhoto(EditorFixture::filled(Qt::green));
        else if (change == QLatin1String("back"))
            f.editor.setBackPhoto(EditorFixture::filled(Qt::green));
        else if (change == QLatin1String("attachment"))
            f.editor.setAttachment(2, QStringLiteral("foto.png"), QString());
        else if (change == QLatin1String("value")) {
            QTest::mouseClick(f.box(card::Valore), Qt::LeftButton);
            QTest::keyClicks(f.box(card::Valore), QStringLiteral("7"));
        }
        f.notices.answerNext(Answer::Cancel);
        f.click("cmdAvanti");
        QCOMPARE(f.notices.take(), QList<notices::Notice>{unsavedQuestion()});
        QCOMPARE(f.position(), QStringLiteral("1"));
    }

    // A sheet only shown, only emptied, or just saved asks nothing; a value shown as stored
    // ("12,5") and the same amount after leaving the box ("12,50") are no change.
    void unchangedSheetAsksNothing()
    {
        EditorFixture f;
        QVERIFY(f.active());
        f.writeCards(3, [](int i, card::CardRecord& r) {
            if (i == 2)
                r[card::Valore] = QStringLiteral("12,5");
        });
        showCardByArrows(f, 2);
        QTest::mouseClick(f.box(card::Valore), Qt::LeftButton);
        QTest::keyClick(f.box(card::Valore), Qt::Key_Tab);
        QCOMPARE(f.text(card::Valore), QStringLiteral("12,50"));
        f.click("cmdUltimo");
        f.click("cmdNuovo");
        f.click("cmdPrimo");
        QCOMPARE(f.position(), QStringLiteral("1"));
        QVERIFY(f.notices.verifyNoneLeft());

        typeInto(f.box(card::Note), QStringLiteral(" bis"));
        f.click("cmdSalva");
        QCOMPARE(f.notices.takeTexts(), QStringList{kRewritten});
        f.click("cmdAvanti");
        QCOMPARE(f.position(), QStringLiteral("2"));
        f.click("cmdEsci");
        QVERIFY(!f.editor.isVisible());
        QVERIFY(f.notices.verifyNoneLeft());
    }

    // A new card typed and saved by Yes before "Ultima" is appended; the move then counts it.
    void newCardSavedByYesIsAppended()
    {
        EditorFixture f;
        QVERIFY(f.active());
        f.writeCards(2);
        const card::CardRecord typed = fixtures::card(7);
        for (int i = 0; i < card::kSheetFieldCount; ++i)
            f.box(card::Field(i))->setText(typed.values[i]);
        f.notices.answerNext(Answer::Yes);
        f.click("cmdUltimo");
        QCOMPARE(f.notices.take(),
                 (QList<notices::Notice>{unsavedQuestion(),
                                         {notices::Kind::Information, notices::Buttons::OkCancel, kInserted}}));
        QCOMPARE(f.archiveBytes().size(), 3 * card::kRecordSize);
        QCOMPARE(f.position(), QStringLiteral("3"));
        QCOMPARE(f.text(card::Denominazione), typed[card::Denominazione]);
    }

    // Yes with a save that cannot be done (a required field empty) stays on the sheet.
    void failedSaveStaysOnTheSheet()
    {
        EditorFixture f;
        QVERIFY(f.active());
        f.writeCards(2);
        showCardByArrows(f, 1);
        f.box(card::Tipologia)->clear();
        f.notices.answerNext(Answer::Yes);
        f.click("cmdAvanti");
        const QList<notices::Notice> seen = f.notices.take();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.at(0), unsavedQuestion());
        QCOMPARE(seen.at(1).kind, notices::Kind::Warning);
        QCOMPARE(f.position(), QStringLiteral("1"));
        QCOMPARE(f.text(card::Tipologia), QString());
    }
};
ALBUMERO_TEST(EditorUnsavedTest)

#include "EditorUnsavedTest.moc"
