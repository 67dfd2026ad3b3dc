/*
 * Builds small archive files from card records of several kinds, writes them into the test's
 * program folder, and runs the companion's reading commands (stats, doubles, missing, search) on
 * them. Each data row pairs an archive kind with the expected `--json` output, and often the
 * printed text as well; the test slot compares both forms. `archiveBytes` is the single source of
 * an archive's bytes: `makeArchive` writes those bytes to disk, and `search` renders its expected
 * lines from the same bytes. A `TestProgramFolder` must be alive before `makeArchive` or
 * `program_folder::file` is called. A numbering file for an archive sits beside it as "Archivio
 * <kind>.numeri".
 */
#include "ToolTestKit.h"
#include "core/lists/SummaryLine.h"
#include "core/system/ProgramFolder.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace toolkit;

namespace {

// kYes and kNo are the last argument given to cardOf. In the expected stats, cards flagged kYes,
// "sì" or nothing count as for sale, and only kNo cards do not.
const QString kYes = QStringLiteral("S\u00EC");
const QString kNo = QStringLiteral("No");

// Takes the record by value and returns the changed copy, so the caller's record is untouched.
// These tests use card::Periodo as the album position that missing and doubles read.
card::CardRecord withPosition(card::CardRecord c, const QString& albumPosition)
{
    c[card::Periodo] = albumPosition;
    return c;
}

// The archives the reports are tried on, as file bytes.
QByteArray archiveBytes(const QString& kind)
{
    // Any kind with no branch below, such as "empty", leaves this empty and yields a zero-byte
    // archive.
    std::vector<card::CardRecord> cards;
    // Total value 12,50+3,00+1,5+12,50 = 29,50, with Cruyff as the one card without a value. Cards
    // 1 and 4 differ only in their flag. "P-70" and "p-70 " make a triple of code P-70.
    if (kind == QLatin1String("collection")) {
        cards = {
            withPosition(cardOf("Rivera", "Milan", "Italia", "1970", "P-70", "12,50", kYes), "1"),
            withPosition(cardOf("Zoff", "Juventus", "Italia", "1972", "J-72", "3,00", kNo), "2"),
            withPosition(cardOf("Riva", "Cagliari", "Italia", "1970", "p-70 ", "1,5", ""), "004"),
            withPosition(cardOf("Rivera", "Milan", "Italia", "1970", "P-70", "12,50", kNo), " 5 "),
            withPosition(cardOf("Cruyff", "Ajax", "Olanda", "1974", "A-74", "", kYes), "x7"),
        };
    } else if (kind == QLatin1String("windows1252")) {
        // Only A-Z fold: "Città" and "CITTà" are one team, "è-1" and "È-1" two codes.
        card::CardRecord first =
            cardOf("\u0160ime Vrsaljko", "Citt\u00E0 di Castello", "Cura\u00E7ao", "2001", "\u00E8-1", "5,00", kYes);
        first[card::Note] = QStringLiteral("\u20AC \u0081 \u017D");
        // The team is written in three letter cases and stats count it as one team. The codes
        // "è-1" (cards 1 and 3) and "È-1" stay apart.
        cards = {
            first,
            cardOf("\u00D1ico", "CITT\u00E0 DI CASTELLO", "Cura\u00E7ao", "2001", "\u00C8-1", "", kNo),
            cardOf("\u00C8ve", "citt\u00E0 di castello", "Cura\u00E7ao", "2001", "\u00E8-1", "2,50", "s\u00EC"),
        };
    } else if (kind == QLatin1String("overlong")) {
        // Every long field exceeds its room in the record. The expected stats show them cut on
        // encoding: the team becomes 50 T's, the year "1970" and the value 123456789012.
        cards = {
            cardOf(QString(130, u'N'), QString(60, u'T'), "Italia", "19701", QString(130, u'C'), "123456789012345",
                   kYes),
            cardOf("Raw", "", "Italia", "1999", "R", "", kNo),
        };
    } else if (kind == QLatin1String("novalue")) {
        // Four cards count as without a value: "", "abc", "0,00" and "". The total is 1000 +
        // (-2,5) = 997,50. The codes "a"/"A " and "b"/"B" form the two doubles, and the two empty
        // codes are left out.
        cards = {
            cardOf("Uno", "A", "X", "2000", "b", "", kNo),        cardOf("Due", "A", "X", "2000", "", "abc", kNo),
            cardOf("Tre", "A", "X", "2000", "", "0,00", kNo),     cardOf("Quattro", "A", "X", "2000", "B", "1e3", kNo),
            cardOf("Cinque", "A", "X", "2000", "a", "-2,5", kNo), cardOf("Sei", "A", "X", "2000", "A ", "", kNo),
        };
    } else if (kind == QLatin1String("album")) {
        // Positions as collectors write them: 1 twice, X2 three times, 3 once, one card without.
        for (const char* p : {"1", "01", "x 2", "X2", "X02", "3", ""})
            cards.push_back(withPosition(cardOf("N", "T", "P", "2000", "7", "", kNo), QString::fromLatin1(p)));
    } else if (kind == QLatin1String("numbers")) {
        // Every code here is "7". Only "012" gives a usable position (12), which is why the
        // missing tests over 9–13 report 9, 10, 11 and 13.
        for (const char* p : {"012", "12a", "99999999999999999999", "", "10 11"})
            cards.push_back(withPosition(cardOf("N", "T", "P", "2000", "7", "", kNo), QString::fromLatin1(p)));
    }
    // Records are laid back to back with nothing between them, so card n starts at
    // (n-1)*kRecordSize. `search` depends on this layout.
    QByteArray bytes;
    for (const card::CardRecord& c : cards)
        bytes += card::encodeRecord(c);
    if (kind == QLatin1String("overlong")) {
        // A length byte beyond the team's capacity of 50, as no writer of ours leaves it:
        // the reader takes the 50 characters the field has room for.
        const int team = card::kRecordSize + card::info(card::Tipologia).offset;
        // `team` indexes the team field of the second record ("Raw", whose team is empty). Its
        // first byte is set to 255 and the next 50 bytes to 'A', so stats expect a team of 50 A's
        // beside the 50 T's.
        bytes[team] = char(255);
        for (int i = 1; i <= 50; ++i)
            bytes[team + i] = 'A';
    }
    return bytes;
}

// An archive of the given kind in the test's program folder, by name.
QString makeArchive(const QString& kind)
{
    // "%1Archivio" has no separator between the two parts, so the result relies on
    // program_folder::path() already ending with one.
    const QString path = QStringLiteral("%1Archivio %2.alb").arg(program_folder::path(), kind);
    writeBytes(path, archiveBytes(kind));
    return path;
}

QJsonDocument parsed(const char* json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    // A malformed expected string only warns and returns a null document. The QCOMPARE against the
    // companion's JSON then fails and shows both sides.
    if (error.error != QJsonParseError::NoError)
        qWarning("bad expected JSON: %s", qPrintable(error.errorString()));
    return doc;
}

} // namespace

// The reading commands on a table of archives: each by --json (what scripts read) and, where
// the text form has rules of its own, by the printed text.
class ToolReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void stats_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("expected");

        // Zero records give zero counts, "0,00" amounts and empty groupings, rather than an error.
        QTest::newRow("empty archive") << "empty" << QByteArray(R"({"cards":0,"total_value":"0,00",
            "without_value":0,"for_sale":0,"for_sale_value":"0,00","by_team":[],"by_country":[],"by_year":[]})");
        // "1,5" is read as an amount although not normalised; an empty flag is for sale by the
        // rule of the lists; equal counts follow the lists' order.
        QTest::newRow("collection") << "collection" << QByteArray(R"({"cards":5,"total_value":"29,50",
            "without_value":1,"for_sale":3,"for_sale_value":"14,00",
            "by_team":[["Milan",2],["Ajax",1],["Cagliari",1],["Juventus",1]],
            "by_country":[["Italia",4],["Olanda",1]],"by_year":[["1970",3],["1972",1],["1974",1]]})");
        // The two for-sale cards are the kYes card (5,00) and the lower-case "sì" card (2,50), so
        // for_sale_value equals total_value at 7,50.
        QTest::newRow("Windows-1252 letters") << "windows1252" << QByteArray(R"({"cards":3,"total_value":"7,50",
            "without_value":1,"for_sale":2,"for_sale_value":"7,50",
            "by_team":[["Città di Castello",3]],"by_country":[["Curaçao",3]],"by_year":[["2001",3]]})");
        // The grouping keys show the truncation: 50 A's from the patched length byte, 50 T's from
        // the cut team, and "19701" grouped as "1970".
        QTest::newRow("over-long fields") << "overlong" << QByteArray(R"({"cards":2,
            "total_value":"123456789012,00","without_value":1,"for_sale":1,"for_sale_value":"123456789012,00",
            "by_team":[["AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",1],
                       ["TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",1]],
            "by_country":[["Italia",2]],"by_year":[["1970",1],["1999",1]]})");
        // An empty value, an unreadable one and "0,00" (what the editor stores for a value never
        // typed) count as without a value; "1e3" and "-2,5" are amounts.
        QTest::newRow("cards without a value") << "novalue" << QByteArray(R"({"cards":6,"total_value":"997,50",
            "without_value":4,"for_sale":0,"for_sale_value":"0,00",
            "by_team":[["A",6]],"by_country":[["X",6]],"by_year":[["2000",6]]})");
    }

    // The archive is named only by "Archivio <kind>", with no folder or extension. The row expects
    // the companion to find it in the program folder, with nothing on the error stream.
    void stats()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, expected);
        TestProgramFolder folder;
        makeArchive(kind);
        const Run r = run({"stats", "Archivio " + kind, "--json"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.json(), parsed(expected));
    }

    // Given a full path, the text form echoes it with native separators and prefixes amounts with
    // the euro sign. The groups come in the same order as in the JSON.
    void statsText()
    {
        TestProgramFolder folder;
        const QString path = makeArchive("collection");
        const Run r = run({"stats", path});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QStringLiteral("Archivio: %1\n"
                                       "Schede: 5\n"
                                       "Valore totale: \u20AC 29,50\n"
                                       "Schede senza valore: 1\n"
                                       "Schede in vendita: 3, valore \u20AC 14,00\n"
                                       "\nPer squadra:\n  2  Milan\n  1  Ajax\n  1  Cagliari\n  1  Juventus\n"
                                       "\nPer nazionalit\u00E0:\n  4  Italia\n  1  Olanda\n"
                                       "\nPer anno di uscita:\n  3  1970\n  1  1972\n  1  1974\n")
                            .arg(QDir::toNativeSeparators(path)));
    }

    void doubles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("text");

        // An archive with no records still prints a sentence instead of an empty output.
        QTest::newRow("empty archive") << "empty" << QByteArray("[]")
                                       << QStringLiteral(
                                              "Nessun codice figurina \u00E8 presente pi\u00F9 di una volta.\n");
        // Card numbers are 1-based file positions. Cards 1, 3 and 4 share P-70 once A-Z case and
        // the trailing blank are ignored.
        QTest::newRow("case of A-Z and blanks ignored")
            << "collection" << QByteArray(R"([{"code":"P-70","count":3,"cards":[1,3,4]}])")
            << "P-70: 3 schede (schede n. 1, 3, 4)\n";
        // Only A-Z letters fold, so "È-1" (card 2) is not a double of "è-1".
        QTest::newRow("accented capitals are other codes")
            << "windows1252" << QByteArray(R"([{"code":"è-1","count":2,"cards":[1,3]}])")
            << QStringLiteral("\u00E8-1: 2 schede (schede n. 1, 3)\n");
        // The codes of 130 C's and "R" occur once each, so the output matches that of an empty
        // archive.
        QTest::newRow("over-long codes") << "overlong" << QByteArray("[]")
                                         << QStringLiteral(
                                                "Nessun codice figurina \u00E8 presente pi\u00F9 di una volta.\n");
        // Cards without a code are no doubles; the codes come in the order of the lists.
        QTest::newRow("sorted, empty codes left out")
            << "novalue" << QByteArray(R"([{"code":"a","count":2,"cards":[5,6]},{"code":"b","count":2,"cards":[1,4]}])")
            << "a: 2 schede (schede n. 5, 6)\nb: 2 schede (schede n. 1, 4)\n";
    }

    // The same archive is read twice, once for JSON and once for text, so both forms are checked
    // against one file.
    void doubles()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, expected);
        QFETCH(QString, text);
        TestProgramFolder folder;
        const QString path = makeArchive(kind);
        const Run json = run({"doubles", path, "--json"});
        QCOMPARE(json.status, 0);
        QCOMPARE(json.json(), parsed(expected));
        const Run plain = run({"doubles", path});
        QCOMPARE(plain.status, 0);
        QCOMPARE(plain.out, text);
    }

    void missing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty archive misses all")
            << "empty" << QStringList{"--from", "1", "--to", "5"} << QByteArray("[1,2,3,4,5]") << "1-5\n";
        // "004" and " 5 " hold 4 and 5; "x7" holds nothing.
        QTest::newRow("album positions") << "collection" << QStringList{"--from", "1", "--to", "8"}
                                         << QByteArray("[3,6,7,8]") << "3, 6-8\n";
        // Positions "1" and "2" are both held, so the text form says so in a sentence.
        QTest::newRow("nothing missing") << "collection" << QStringList{"--from", "1", "--to", "2"} << QByteArray("[]")
                                         << "Nessun numero mancante da 1 a 2.\n";
        // With --field Catalogo the codes are read instead: all are "7", so 7 is the only number
        // held in the range 6–8.
        QTest::newRow("card codes") << "numbers" << QStringList{"--from", "6", "--to", "8", "--field", "Catalogo"}
                                    << QByteArray("[6,8]") << "6, 8\n";
        // The fields also by the labels the collector reads, in any letter case.
        QTest::newRow("card codes by label")
            << "numbers" << QStringList{"--from", "6", "--to", "8", "--field", "Codice"} << QByteArray("[6,8]")
            << "6, 8\n";
        QTest::newRow("album positions by label")
            << "collection" << QStringList{"--from", "1", "--to", "8", "--field", "posizione"}
            << QByteArray("[3,6,7,8]") << "3, 6-8\n";
        // "012" holds 12; "12a", "10 11" and a number past any int hold nothing.
        QTest::newRow("leading zeros and non-numbers")
            << "numbers" << QStringList{"--from", "9", "--to", "13"} << QByteArray("[9,10,11,13]") << "9-11, 13\n";
        // A range may start at 0. A one-number range prints as that number alone.
        QTest::newRow("Windows-1252 archive")
            << "windows1252" << QStringList{"--from", "0", "--to", "0"} << QByteArray("[0]") << "0\n";
    }

    // The plain run checks only its printed text; the JSON run also checks the status and the
    // error stream.
    void missing()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, expected);
        QFETCH(QString, text);
        TestProgramFolder folder;
        const QString path = makeArchive(kind);
        const Run json = run(QStringList{"missing", path, "--json"} + options);
        QCOMPARE(json.err, QString());
        QCOMPARE(json.status, 0);
        QCOMPARE(json.json(), parsed(expected));
        const Run plain = run(QStringList{"missing", path} + options);
        QCOMPARE(plain.out, text);
    }

    // With a numbering file beside the album, missing and doubles follow the album's numbering;
    // without one, missing proposes 1 to the highest number held.
    void numberedAlbum_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("numbering"); // the numbering file's text; none when null
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("text");

        // The positions "1"/"01" read as 1 and "x 2"/"X2"/"X02" as X2, with 3 also held. Against
        // 1–4 and X1–X3 that leaves 2, 4, X1 and X3. Plain numbers come out as JSON numbers and
        // lettered positions as strings.
        QTest::newRow("mancolista of the numbering")
            << "album"
            << "1-4, X1-X3" << QStringList{"missing"} << QByteArray(R"([2,4,"X1","X3"])") << "2, 4, X1, X3\n";
        // spare is count−1. In the text, X2 carries "x2" for its two spares, while 1, with a
        // single spare, has no suffix.
        QTest::newRow("doppie of the numbering") << "album"
                                                 << "1-4, X1-X3" << QStringList{"doubles"}
                                                 << QByteArray(R"([{"position":1,"count":2,"spare":1,"cards":[1,2]},
                              {"position":"X2","count":3,"spare":2,"cards":[3,4,5]}])")
                                                 << "1, X2 x2\n";
        // Both positions of the numbering, 1 and X2, are held, so nothing is missing.
        QTest::newRow("nothing missing of the numbering")
            << "album"
            << "1, X2" << QStringList{"missing"} << QByteArray("[]") << "Nessuna posizione mancante.\n";
        // Position 3 is held only once, so this numbering has no doubles, even though the archive
        // has doubles elsewhere.
        QTest::newRow("no doubles in the numbering")
            << "album"
            << "3" << QStringList{"doubles"} << QByteArray("[]")
            << "Nessuna posizione della numerazione \u00E8 presente pi\u00F9 di una volta.\n";
        // The numbering applies to the card code when --field codice is given. Every code is "7",
        // so 5, 6 and 8 are missing.
        QTest::newRow("the numbering by card code")
            << "album"
            << "5-8" << QStringList{"missing", "--field", "codice"} << QByteArray("[5,6,8]") << "5-6, 8\n";
        // --from/--to override the X1–X3 numbering. Of 1–5, the positions 1 and 3 are held,
        // leaving 2, 4 and 5.
        QTest::newRow("the range given wins over the numbering")
            << "album"
            << "X1-X3" << QStringList{"missing", "--from", "1", "--to", "5"} << QByteArray("[2,4,5]") << "2, 4-5\n";
        // Without a numbering file the range ends at the highest plain number held, 3 here (X2 is
        // not a plain number), so only 2 is missing.
        QTest::newRow("no numbering: 1 to the highest number held")
            << "album" << QString() << QStringList{"missing"} << QByteArray("[2]") << "2\n";
        // Without a numbering file, doubles groups positions by how they read: "1"/"01" and "x
        // 2"/"X2"/"X02". It reports each group under its first card's spelling, as a string.
        QTest::newRow("no numbering: album positions held more than once")
            << "album" << QString() << QStringList{"doubles", "--field", "posizione"}
            << QByteArray(R"([{"position":"1","count":2,"cards":[1,2]},
                              {"position":"x 2","count":3,"cards":[3,4,5]}])")
            << "1: 2 schede (schede n. 1, 2)\nx 2: 3 schede (schede n. 3, 4, 5)\n";
    }

    // A null numbering writes no file, which is unlike an empty string. The archive path is
    // inserted right after the command name, before any options.
    void numberedAlbum()
    {
        QFETCH(QString, kind);
        QFETCH(QString, numbering);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expected);
        QFETCH(QString, text);
        TestProgramFolder folder;
        const QString path = makeArchive(kind);
        if (!numbering.isNull())
            writeBytes(program_folder::file("Archivio " + kind + ".numeri"), numbering.toUtf8());
        arguments.insert(1, path);
        const Run json = run(arguments + QStringList{"--json"});
        QCOMPARE(json.err, QString());
        QCOMPARE(json.status, 0);
        QCOMPARE(json.json(), parsed(expected));
        const Run plain = run(arguments);
        QCOMPARE(plain.out, text);
    }

    // A numbering file that cannot be used ends the command with its fault, nothing printed.
    void unusableNumbering_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("numbering");
        QTest::addColumn<QString>("message");
        // "1-10, " is six characters long, so the refused range "X1-Y5" starts at column 7.
        QTest::newRow("refused line") << "missing" << QByteArray("1-10, X1-Y5")
                                      << "\"X1-Y5\" alla colonna 7: gli estremi di un intervallo hanno le stesse "
                                         "lettere, come in \"X1-X20\".";
        // A file holding only a line break is treated as empty.
        QTest::newRow("empty file") << "doubles" << QByteArray("\n")
                                    << "La numerazione \u00E8 vuota: scrivere le posizioni dell'album, come \"1-640, "
                                       "X1-X20\".";
    }

    // The failure gives status 1 and prints nothing on standard output. The error line is
    // "albumero-tool: ", then the numbering file's native path, then the message.
    void unusableNumbering()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, numbering);
        QFETCH(QString, message);
        TestProgramFolder folder;
        const QString path = makeArchive("album");
        const QString file = program_folder::file("Archivio album.numeri");
        writeBytes(file, numbering);
        const Run r = run({command, path});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, "albumero-tool: " + QDir::toNativeSeparators(file) + ": " + message + "\n");
    }

    // Positions are 1-based card numbers, given in the order the command lists them.
    void search_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("criteria");
        QTest::addColumn<QList<int>>("positions"); // in list order

        QTest::newRow("empty archive") << "empty" << QStringList{} << QList<int>{};
        // Identical lines (cards 1 and 4) keep file order.
        QTest::newRow("no criterion lists every card") << "collection" << QStringList{} << QList<int>{5, 3, 1, 4, 2};
        // "RIV" matches Riva and both Riveras. They keep the order of the full listing: 3, then 1
        // and 4.
        QTest::newRow("A-Z case ignored")
            << "collection" << QStringList{"--Denominazione", "RIV"} << QList<int>{3, 1, 4};
        // All three criteria must hold, so Riva (team Cagliari) drops out.
        QTest::newRow("every criterion must match")
            << "collection" << QStringList{"--Denominazione", "riv", "--Tipologia", "mil", "--Anno", "1970"}
            << QList<int>{1, 4};
        // A criterion made only of blanks is ignored instead of matching nothing.
        QTest::newRow("a blank criterion takes no part")
            << "collection" << QStringList{"--Tipologia", "  ", "--Denominazione", "zoff"} << QList<int>{2};
        // No name starts with a blank before "riva", so nothing matches.
        QTest::newRow("a leading blank is part of the text")
            << "collection" << QStringList{"--Denominazione", " riva"} << QList<int>{};
        // "È" is not folded to "è", so only the name "Ève" (card 3) matches.
        QTest::newRow("accented capital is not folded")
            << "windows1252" << QStringList{"--Denominazione", "\u00C8"} << QList<int>{3};
        // The "C" of "Curaçao" folds and the "ç" matches as typed. "è-1" excludes card 2's "È-1".
        QTest::newRow("accented letters match as typed")
            << "windows1252" << QStringList{"--Paese", "cura\u00E7ao", "--Catalogo", "\u00E8-1"} << QList<int>{3, 1};
        // The name of 130 N's still matches after being cut to its field's room.
        QTest::newRow("over-long fields") << "overlong" << QStringList{"--Denominazione", "nnn"} << QList<int>{1};
        // The labels the collector reads name the same fields as the stems.
        QTest::newRow("by labels") << "collection" << QStringList{"--nome", "riv", "--squadra", "mil", "--anno", "1970"}
                                   << QList<int>{1, 4};
        QTest::newRow("labels and stems together")
            << "windows1252" << QStringList{"--nazionalita", "cura\u00E7ao", "--Catalogo", "\u00E8-1"}
            << QList<int>{3, 1};
        // Fields the search window has no box for.
        QTest::newRow("album position") << "collection" << QStringList{"--posizione", "5"} << QList<int>{4};
        // "12,5" matches the stored "12,50" as text, which picks both Rivera cards.
        QTest::newRow("value") << "collection" << QStringList{"--valore", "12,5"} << QList<int>{1, 4};
        // An option for a field that no card fills gives an empty result, not an error.
        QTest::newRow("role no card holds") << "collection" << QStringList{"--ruolo", "portiere"} << QList<int>{};
    }

    // The expected lines come from archiveBytes, the same bytes written to disk. Each record is
    // found at offset (p-1)*kRecordSize, so both the text and the JSON follow the listed order
    // exactly.
    void search()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, criteria);
        QFETCH(QList<int>, positions);
        TestProgramFolder folder;
        const QString path = makeArchive(kind);
        const QByteArray bytes = archiveBytes(kind);

        QString expectedText;
        QJsonArray expectedJson;
        for (int p : positions) {
            const QString line = summary::renderLine(bytes.constData() + qsizetype(p - 1) * card::kRecordSize);
            expectedText += line + QLatin1Char('\n');
            expectedJson.append(QJsonObject{{"card", p}, {"line", line}});
        }
        const Run plain = run(QStringList{"search", path} + criteria);
        QCOMPARE(plain.err, QString());
        QCOMPARE(plain.status, 0);
        QCOMPARE(plain.out, expectedText);
        const Run json = run(QStringList{"search", path, "--json"} + criteria);
        QCOMPARE(json.json(), QJsonDocument(expectedJson));
    }
};
ALBUMERO_TEST(ToolReportsTest)

#include "ToolReportsTest.moc"
