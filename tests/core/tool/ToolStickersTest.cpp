/*
 * Tests albumero-tool's packets, swap and checklist-import commands, run in the same process
 * against a scratch program folder. Each test first creates a TestProgramFolder, so that
 * program_folder::file resolves inside it, and most then call makeAlbum to build the shared
 * fixture: four cards, a numbering, a checklist and a fixed year. Each test runs the tool through
 * run or runAnswering, checks the exit status and the printed text, and reads the album back with
 * cardsIn and positionAt. File sync is switched off around each test and restored afterwards.
 */
#include "ToolTestKit.h"
#include "core/collection/Checklist.h"
#include "core/collection/Numbering.h"
#include "core/formats/ColumnMatch.h"
#include "core/system/FileSafety.h"
#include "core/system/ProgramFolder.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace toolkit;

namespace {

// The path depends on the TestProgramFolder alive at the moment of the call, so call this only
// after the test has created one.
QString album()
{
    return program_folder::file(QStringLiteral("Album.alb"));
}

// Cards 1-4 hold positions 1, 2, 2, 5 of the numbering 1-20; the checklist names 1-10 and the
// year is fixed.
void makeAlbum()
{
    // Card i+1 gets position held[i]: 1, 2, 2, 5, so position 2 is already held twice and 3, 4 and
    // 6 onwards are missing.
    std::vector<card::CardRecord> cards;
    const QStringList held = {"1", "2", "2", "5"};
    for (int i = 0; i < held.size(); ++i) {
        card::CardRecord c = fixtures::card(i + 1);
        c[card::Periodo] = held[i];
        cards.push_back(c);
    }
    writeArchive(album(), cards);
    // The numbering 1-20 is what decides "Non dell'album": 99 is outside it, while 12 is inside
    // it.
    writeBytes(collection::numberingFilePath(album()), "1-20\n");
    std::vector<card::CardRecord> rows;
    // The checklist names only positions 1-10, so a sticker from 11 to 20 belongs to the album but
    // has no name, team or country to copy.
    for (int p = 1; p <= 10; ++p) {
        card::CardRecord r;
        r[card::Periodo] = QString::number(p);
        r[card::Denominazione] = QStringLiteral("Giocatore %1").arg(p);
        r[card::Tipologia] = QStringLiteral("Inter");
        r[card::Paese] = QStringLiteral("Italia");
        rows.push_back(r);
    }
    QVERIFY(collection::writeChecklistFile(
        album(),
        collection::checklistOf(rows, card::Periodo, {card::Denominazione, card::Tipologia, card::Paese}).checklist));
    // The fixed year fills Anno on recorded cards, since the checklist rows carry none.
    QVERIFY(column_match::saveFixedValues(album(), {{card::Anno, "2026"}}));
}

int cardsIn()
{
    // Relies on the archive holding only fixed-size records; four cards give 4 * kRecordSize
    // bytes.
    return int(QFileInfo(album()).size() / card::kRecordSize);
}

QString positionAt(int n)
{
    // n counts cards from 1, as the tool's messages do: after the swap, card 5 is the last of
    // five.
    CardArchive archive(album(), CardArchive::Mode::ReadOnly);
    const QString p = archive.read(n)[card::Periodo];
    archive.close();
    return p;
}

} // namespace

// albumero-tool packets and swap: the preview, the question, a trial run, JSON, refusals.
class ToolStickersTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { file_safety::setSyncForTesting(false); }
    void cleanup() { file_safety::setSyncForTesting(true); }

    void packets_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("cards"); // in the album afterwards
        QTest::addColumn<QString>("said");

        // In "3 4 4", 3 and 4 are new and the second 4 is a double; 99 lies outside 1-20. Three
        // stickers are recorded, so the album grows from 4 to 7 cards.
        QTest::newRow("recorded after yes") << QStringList{"packets", "Album", "3 4 4", "99"} << "s" << 0 << 7
                                            << "Nuove (2): 3-4\nDoppie (1): 4\nNon dell'album: 99\nRegistrate 3 "
                                               "figurine in ";
        // An empty answer is taken as no: status 1 and the album keeps its 4 cards.
        QTest::newRow("no answer") << QStringList{"packets", "Album", "3"} << "" << 1 << 4 << "";
        // Position 1 is already held, so both copies of "1 x2" count as doubles; with --yes, 2
        // cards are appended, giving 6.
        QTest::newRow("--yes") << QStringList{"packets", "Album", "1 x2", "--yes"} << "" << 0 << 6
                               << "Doppie (2): 1 x2\nRegistrate 2 figurine";
        // The range form "dal 6 al 8" expands to 6-8; a trial run prints the preview and writes
        // nothing.
        QTest::newRow("trial run") << QStringList{"packets", "Album", "dal 6 al 8", "--dry-run"} << "" << 0 << 4
                                   << "Nuove (3): 6-8\nProva: nessuna figurina registrata.\n";
        // 12 is in the numbering but not in the checklist, so the required fields are missing and
        // nothing is written.
        QTest::newRow("no name for 12") << QStringList{"packets", "Album", "12", "--yes"} << "" << 1 << 4
                                        << "Nuove (1): 12\nPer 1 figurina mancano campi";
        // Status 2 when no given number belongs to the album, before any question is asked.
        QTest::newRow("nothing of the album") << QStringList{"packets", "Album", "abc 99"} << "" << 2 << 4 << "";
    }

    void packets()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(int, cards);
        QFETCH(QString, said);
        TestProgramFolder folder;
        makeAlbum();
        const Run r = runAnswering(arguments, answer);
        QVERIFY2(r.status == status, qPrintable(r.err));
        QCOMPARE(cardsIn(), cards);
        QVERIFY2(said.isEmpty() || r.out.startsWith(said), qPrintable(r.out));
        // A backup zip is expected only in the rows where cards were added.
        if (cards > 4)
            QCOMPARE(QDir(folder.file("Copie_di_sicurezza")).entryList({"* pacchetti.zip"}).size(), 1);
    }

    void packetsJson()
    {
        TestProgramFolder folder;
        makeAlbum();
        // 3 is new, 2 is a double and X9 is unknown; the two recorded stickers become cards 5 and
        // 6 after the four existing ones.
        const Run r = run({"packets", "Album", "3 2 X9", "--yes", "--json"});
        QCOMPARE(r.status, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(o["new"].toArray(), (QJsonArray{QJsonObject{{"position", 3}, {"count", 1}}}));
        QCOMPARE(o["doubles"].toArray(), (QJsonArray{QJsonObject{{"position", 2}, {"count", 1}}}));
        QCOMPARE(o["unknown"].toArray(), QJsonArray{"X9"});
        QCOMPARE(o["appended_cards"].toArray(), (QJsonArray{5, 6}));
    }

    // A swap deletes the copies given added last, never the only one, and appends those received.
    void swap()
    {
        TestProgramFolder folder;
        makeAlbum();
        // Giving 2 deletes card 3, the later copy of position 2, leaving 1, 2, 5. Receiving 3 and
        // 6 appends cards 4 and 5. The only copy of 1 is not named, so nothing else changes.
        const Run r = runAnswering({"swap", "Album", "--dato", "2, 1", "--ricevuto", "3 6"}, "s");
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.err.contains(u"Date (1): 2."), qPrintable(r.err));
        QVERIFY2(r.out.contains(u"eliminata la scheda n. 3, aggiunte le schede n. 4-5."), qPrintable(r.out));
        QCOMPARE(cardsIn(), 5);
        QCOMPARE(positionAt(2), u"2");
        QCOMPARE(positionAt(3), u"5");
        QCOMPARE(positionAt(4), u"3");
        QCOMPARE(positionAt(5), u"6");
        QCOMPARE(QDir(folder.file("Copie_di_sicurezza")).entryList({"* scambio.zip"}).size(), 1);
    }

    // A sticker collector's list of the album ("Numero, Giocatore, Squadra...") becomes its
    // checklist, no card added; the packets recorded afterwards take their fields from it, and an
    // album without a numbering takes the checklist's positions.
    void checklistImported()
    {
        TestProgramFolder folder;
        writeArchive(album(), {});
        const QString list = folder.file("elenco.csv");
        writeBytes(list, "Numero;Giocatore;Squadra;Nazione;Ruolo\n1;Lautaro;Inter;Argentina;Attaccante\n"
                         "2;Barella;Inter;Italia;Centrocampista\n2;Ancora;Inter;Italia;\n;Nessuno;;;\n"
                         "X1;Scudetto;Inter;Italia;\n");
        // Five data rows give three positions: the second row for 2 is dropped because the first
        // wins, the row with no position is ignored, and X1 counts as a position. No card is
        // added.
        const Run r = run({"import-csv", "Album", list, "--elenco"});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.out.startsWith(u"Elenco dell'album: 3 posizioni (Nome giocatore, Squadra, Nazionalit\u00E0, "
                                  u"Ruolo in campo), scritto in "),
                 qPrintable(r.out));
        QVERIFY(r.err.contains(u"la posizione 2 compare pi\u00F9 volte: vale la prima riga"));
        QVERIFY(r.err.contains(u"1 riga senza posizione, ignorata"));
        QCOMPARE(cardsIn(), 0);
        // Gives the album a fixed year so that the packets below can fill Anno.
        writeBytes(column_match::choicesPath(album()), "=Anno\t2026\n");

        // The album has no numbering file, so 2 and X1 are accepted because the checklist lists
        // them.
        const Run packets = run({"packets", "Album", "2 X1", "--yes"});
        QVERIFY2(packets.status == 0, qPrintable(packets.err));
        QCOMPARE(cardsIn(), 2);
        CardArchive archive(album(), CardArchive::Mode::ReadOnly);
        const card::CardRecord second = archive.read(1);
        archive.close();
        // Fields come from the checklist: Ruolo lands in Sicurezza, and the position is also
        // written as the code (Catalogo).
        QCOMPARE(second[card::Denominazione], u"Barella");
        QCOMPARE(second[card::Sicurezza], u"Centrocampista");
        QCOMPARE(second[card::Anno], u"2026");
        QCOMPARE(second[card::Catalogo], u"2");

        // A file without a position column is refused, and the checklist stays.
        writeBytes(list, "Giocatore;Squadra\nRossi;Roma\n");
        // Without a position column the import fails with status 1 and leaves the earlier
        // checklist of 3 positions in place.
        QCOMPARE(run({"import-csv", "Album", list, "--elenco"}).status, 1);
        collection::Checklist kept;
        QCOMPARE(collection::readChecklistFile(album(), kept), collection::NumberingRead::Read);
        QCOMPARE(kept.size(), 3);
    }

    // A sticker collector's spreadsheet: a title above the header, "Numero" as the position and
    // the code, the nationality from the checklist (or --fisso), the year from --fisso.
    void stickerSpreadsheetImported_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("country"); // of the card of position 3, which the checklist names
        QTest::addColumn<QString>("outside"); // of position 15, which it does not

        QTest::newRow("year and nationality fixed: the checklist wins where it speaks")
            << QStringList{"--fisso", "Anno di uscita=2026", "--fisso", "nazionalita=Brasile"} << 0 << "Italia"
            << "Brasile";
        // Position 15 is outside the checklist and no nationality is fixed, so its card would lack
        // a country: status 1.
        QTest::newRow("no nationality for 15") << QStringList{"--fisso", "Anno=2026"} << 1 << "" << "";
        QTest::newRow("no year") << QStringList{"--fisso", "Nazione=Brasile"} << 1 << "" << "";
        // A --fisso naming no field is a usage error, status 2.
        QTest::newRow("a field that is none") << QStringList{"--fisso", "Colore=rosso"} << 2 << "" << "";
    }

    void stickerSpreadsheetImported()
    {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, country);
        QFETCH(QString, outside);
        TestProgramFolder folder;
        makeAlbum();
        // With the album's fixed year removed, the year must come from --fisso.
        QFile::remove(column_match::choicesPath(album())); // no fixed values of the album
        const QString file = folder.file("mie.csv");
        writeBytes(file, "La mia collezione 2026\n\nNumero;Giocatore;Squadra;Ruolo;Valore\n3;Rossi;Inter;Portiere;1,50\n"
                         "15;Verdi;Milan;Attaccante;\n");
        const Run r = run(QStringList{"import-csv", "Album", file, "--yes"} + options);
        QVERIFY2(r.status == status, qPrintable(r.err));
        // A refused import writes nothing, so the album keeps its four cards.
        if (status != 0) {
            QCOMPARE(cardsIn(), 4);
            return;
        }
        QVERIFY2(r.err.contains(u"intestazione alla riga 3: la riga 1, sopra di essa, non \u00E8 importata"),
                 qPrintable(r.err));
        QCOMPARE(cardsIn(), 6);
        CardArchive archive(album(), CardArchive::Mode::ReadOnly);
        const card::CardRecord third = archive.read(5);
        const card::CardRecord fifteenth = archive.read(6);
        archive.close();
        QCOMPARE(third[card::Periodo], u"3");
        QCOMPARE(third[card::Catalogo], u"3");
        QCOMPARE(third[card::Anno], u"2026");
        QCOMPARE(third[card::Paese], country);
        QCOMPARE(third[card::Denominazione], u"Rossi"); // the file's own column wins over the checklist
        QCOMPARE(fifteenth[card::Paese], outside);
    }

    void swapRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");

        // "1, 5" names only single copies, which a swap never deletes, so there is nothing to do.
        QTest::newRow("nothing named") << QStringList{"swap", "Album"} << 2;
        QTest::newRow("only copies given") << QStringList{"swap", "Album", "--dato", "1, 5", "--yes"} << 2;
        QTest::newRow("answer no") << QStringList{"swap", "Album", "--dato", "2"} << 1;
        QTest::newRow("trial run") << QStringList{"swap", "Album", "--dato", "2", "--dry-run"} << 0;
    }

    void swapRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        TestProgramFolder folder;
        makeAlbum();
        const QByteArray before = bytesOf(album());
        // "no" answers any question. The album's bytes must match in every case, including the
        // trial run that exits with 0.
        const Run r = runAnswering(arguments, "no");
        QVERIFY2(r.status == status, qPrintable(r.err));
        QCOMPARE(bytesOf(album()), before);
    }
};

ALBUMERO_TEST(ToolStickersTest)

#include "ToolStickersTest.moc"
