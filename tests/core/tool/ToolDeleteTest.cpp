/*
 * Drives the tool's delete command on an album of fixture cards, each with a front photo whose
 * content names its card. After each run, tests compare the archive with the records of the cards
 * that should remain and the front photos, read in number order, with the photos of those cards.
 * So they check both that records are removed and that the remaining photos are renumbered along
 * with their cards. Other tests cover the confirmation question, the trial run, JSON output, and
 * refusals that must leave the archive and photos untouched.
 */
#include "ToolTestKit.h"
#include "core/archive/PhotoFiles.h"
#include "core/system/ProgramFolder.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace toolkit;

namespace {

QString album()
{
    return program_folder::file(QStringLiteral("Album.alb"));
}

// The album of the fixture cards 1 to `count`, each with a front photo naming its card.
void makeAlbum(int count)
{
    std::vector<card::CardRecord> cards;
    for (int n = 1; n <= count; ++n)
        cards.push_back(fixtures::card(n));
    writeArchive(album(), cards);
    QDir().mkpath(photo_files::folder());
    for (int n = 1; n <= count; ++n)
        writeBytes(photo_files::frontPath(QStringLiteral("Album"), QString::number(n)),
                   "fronte " + QByteArray::number(n));
}

// The archive bytes expected when only these fixture cards remain, in the order given.
QByteArray albumOf(const QList<int>& cards)
{
    QByteArray bytes;
    for (int n : cards)
        bytes += card::encodeRecord(fixtures::card(n));
    return bytes;
}

// The fronts in the photo folder, in card order: the fixture card each one shows.
QByteArray fronts()
{
    QByteArray all;
    // Reads fronts 1, 2, 3 and so on until the first number with no file, joining their contents
    // with ';'; after card 3 of 6 is deleted, front 3 must hold "fronte 4".
    for (int n = 1; QFile::exists(photo_files::frontPath(QStringLiteral("Album"), QString::number(n))); ++n)
        all += bytesOf(photo_files::frontPath(QStringLiteral("Album"), QString::number(n))) + ';';
    return all;
}

QByteArray frontsOf(const QList<int>& cards)
{
    QByteArray all;
    for (int n : cards)
        all += "fronte " + QByteArray::number(n) + ';';
    return all;
}

} // namespace

// albumero-tool delete: card numbers and ranges, the question, a trial run, JSON, refusals.
class ToolDeleteTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the numbers passed, the fixture cards that remain, and the message expected,
    // with %A for the album path.
    void deletesCards_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<QString>("said");

        QTest::newRow("one card") << QStringList{"3"} << QList<int>{1, 2, 4, 5, 6}
                                  << "Eliminata 1 scheda da %A (scheda n. 3); l'archivio ha ora 5 schede.\n";
        QTest::newRow("a range and a number")
            << QStringList{"2-4", "6"} << QList<int>{1, 5}
            << "Eliminate 4 schede da %A (schede n. 2-4, 6); l'archivio ha ora 2 schede.\n";
        // Repeated and overlapping numbers count once: 5, 4-5 and 5-5 delete cards 4 and 5 only.
        QTest::newRow("repeated and overlapping") << QStringList{"5", "4-5", "5-5"} << QList<int>{1, 2, 3, 6}
                                                  << "Eliminate 2 schede da %A (schede n. 4-5); l'archivio ha ora 4 "
                                                     "schede.\n";
        QTest::newRow("every card") << QStringList{"1-6"} << QList<int>{}
                                    << "Eliminate 6 schede da %A (schede n. 1-6); l'archivio ha ora 0 schede.\n";
    }

    void deletesCards()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QList<int>, kept);
        QFETCH(QString, said);
        TestProgramFolder folder;
        makeAlbum(6);

        // The album is named without path or extension; --yes skips the question.
        const Run r = run(QStringList{"delete", "Album"} + numbers + QStringList{"--yes"});

        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, said.replace("%A", QDir::toNativeSeparators(album())));
        QCOMPARE(bytesOf(album()), albumOf(kept));
        QCOMPARE(fronts(), frontsOf(kept));
    }

    // Without --yes the question goes to the error stream and only "s" (or "sì") deletes.
    void asksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");

        QTest::newRow("s") << "s" << true;
        QTest::newRow("Sì") << "S\u00EC" << true;
        QTest::newRow("n") << "n" << false;
        QTest::newRow("no answer") << "" << false;
    }

    // The question names the card by its number, player and team, and the default answer is no, so
    // an empty answer deletes nothing and exits with status 1.
    void asksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        TestProgramFolder folder;
        makeAlbum(3);
        const QByteArray before = bytesOf(album());

        const Run r = runAnswering({"delete", "Album", "2"}, answer);

        QVERIFY2(
            r.err.startsWith("Eliminare dall'archivio la scheda n. 2 (Giocatore 2, Squadra 2)?\nLe sue foto "
                             "saranno eliminate con lei e le schede che la seguono saliranno di un numero. [s/N] "),
            qPrintable(r.err));
        QCOMPARE(r.status, deleted ? 0 : 1);
        QCOMPARE(bytesOf(album()), deleted ? albumOf({1, 3}) : before);
        if (!deleted)
            QVERIFY2(r.err.contains("nessuna scheda eliminata"), qPrintable(r.err));
    }

    void trialRunAndJson()
    {
        TestProgramFolder folder;
        makeAlbum(4);
        const QByteArray before = bytesOf(album());

        // A trial run asks the question on the output stream, listing each card, then says nothing
        // was deleted; the archive stays as it was.
        const Run trial = run({"delete", "Album", "1", "3-4", "--dry-run"});
        QCOMPARE(trial.status, 0);
        QCOMPARE(trial.out,
                 QString("Eliminare dall'archivio 3 schede: n. 1 (Giocatore 1, Squadra 1), n. 3 (Giocatore "
                         "3, Squadra 3), n. 4 (Giocatore 4, Squadra 4)?\nProva: nessuna scheda eliminata.\n"));
        QCOMPARE(bytesOf(album()), before);

        const Run json = run({"delete", "Album", "3-4", "--yes", "--json"});
        QCOMPARE(json.status, 0);
        const QJsonObject o = json.json().object();
        QCOMPARE(o.value("cards").toArray(), (QJsonArray{3, 4}));
        QCOMPARE(o.value("deleted").toInt(), 2);
        QCOMPARE(o.value("dry_run").toBool(), false);
        // The JSON output has no "position" field.
        QVERIFY(!json.out.contains("position"));
        QCOMPARE(bytesOf(album()), albumOf({1, 2}));
    }

    void refuses_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // %A the album, %P the photo folder

        // Argument errors such as a missing number, a word, zero or a reversed range exit with
        // status 2; faults found in the album or its photos exit with status 1.
        QTest::newRow("no number") << QStringList{} << 2 << "albumero-tool: manca il numero di scheda";
        QTest::newRow("not a number") << QStringList{"due"} << 2
                                      << "albumero-tool: \"due\" non \u00E8 un numero di scheda n\u00E9 un intervallo "
                                         "come 12-15";
        QTest::newRow("zero") << QStringList{"0"} << 2
                              << "albumero-tool: \"0\" non \u00E8 un numero di scheda n\u00E9 un intervallo come 12-15";
        QTest::newRow("range reversed") << QStringList{"3-2"} << 2
                                        << "albumero-tool: \"3-2\" non \u00E8 un numero di scheda n\u00E9 un "
                                           "intervallo come 12-15";
        // One number past the end refuses the whole command, even the valid card 1.
        QTest::newRow("past the end, with a good one")
            << QStringList{"1", "4-9"} << 1
            << "albumero-tool: %A: l'archivio ha 4 schede: la scheda n. 9 non c'\u00E8; nessuna scheda eliminata";
        QTest::newRow("a photo that cannot move")
            << QStringList{"1"} << 1
            << "albumero-tool: %PAlbum_Foto_B_3.jpg: la foto non si pu\u00F2 spostare n\u00E9 eliminare; nessuna "
               "scheda eliminata";
    }

    void refuses()
    {
        QFETCH(QStringList, numbers);
        QFETCH(int, status);
        QFETCH(QString, message);
        TestProgramFolder folder;
        makeAlbum(4);
        // Puts a non-empty folder where card 3's back photo would be; deleting card 1 must shift
        // that photo down, so the test expects a refusal that names it and changes nothing.
        QDir().mkpath(photo_files::backPath(QStringLiteral("Album"), QStringLiteral("3")) + QStringLiteral("/x"));
        const QByteArray before = bytesOf(album());
        const QByteArray photosBefore = fronts();

        const Run r = run(QStringList{"delete", "Album"} + numbers + QStringList{"--yes"});

        QCOMPARE(r.status, status);
        message.replace("%A", QDir::toNativeSeparators(album()))
            .replace("%P", QDir::toNativeSeparators(photo_files::folder() + QLatin1Char('/')));
        QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
        QCOMPARE(bytesOf(album()), before);
        QCOMPARE(fronts(), photosBefore);
    }
};
ALBUMERO_TEST(ToolDeleteTest)

#include "ToolDeleteTest.moc"
