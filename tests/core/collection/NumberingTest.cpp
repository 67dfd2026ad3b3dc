/*
 * Checks the album numbering: how one written position becomes a key, how a whole line of items
 * and ranges is read into ordered positions and sections, how a bad line is refused with the item,
 * row and column at fault, and how the numbering is kept in a file beside the album. Most tests
 * are data-driven: each *_data slot adds rows that QTest feeds one at a time, through QFETCH, to
 * the slot of the same name. A seeded random test checks that every typed line is either read and
 * reads back from its own compact text, or refused at a place that really holds the item. The file
 * tests create their files in a TestProgramFolder.
 */
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include "core/archive/ArchiveFolder.h"
#include "core/archive/Cp1252.h"
#include "core/collection/Numbering.h"
#include "core/system/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace collection;

namespace {

// Lists the key of each position in the order the numbering holds them, so a whole numbering can
// be compared with one QStringList.
QStringList keysOf(const Numbering& n)
{
    QStringList keys;
    for (const Position& p : n.positions())
        keys.append(p.key);
    return keys;
}

// "Numeri:5" for each section: its title and how many positions it has.
QStringList sectionsOf(const Numbering& n)
{
    QStringList out;
    for (const Section& s : n.sections())
        out.append(QStringLiteral("%1:%2").arg(s.title).arg(s.count));
    return out;
}

} // namespace

class NumberingTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a written position with its expected key: ASCII letters upper-cased, blanks
    // and tabs dropped even inside a number, and leading zeros removed only from the first run of
    // digits, so "a01b02" keeps the zero of "02".
    void positionKeys_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("key");

        QTest::newRow("letters and zeros") << "X01"
                                           << "X1";
        QTest::newRow("lower case and a blank") << "x 1"
                                                << "X1";
        QTest::newRow("blanks at the ends and tabs") << " \t12 "
                                                     << "12";
        QTest::newRow("no-break space") << "X\u00A01"
                                        << "X1";
        QTest::newRow("leading zeros of a plain number") << "007"
                                                         << "7";
        QTest::newRow("zero stays zero") << "000"
                                         << "0";
        QTest::newRow("zero before letters") << "0A"
                                             << "0A";
        QTest::newRow("suffix") << "1a"
                                << "1A";
        QTest::newRow("only the first number loses its zeros") << "a01b02"
                                                               << "A1B02";
        QTest::newRow("blanks inside a number") << "1 0"
                                                << "10";
        // The accented letter is not upper-cased, unlike the ASCII x in the rows above.
        QTest::newRow("accented letters keep their case") << "\u00E81"
                                                          << "\u00E81";
        QTest::newRow("no digits") << "Stemma"
                                   << "STEMMA";
        // An all-blank position gives the empty key.
        QTest::newRow("blank") << "  "
                               << "";
    }

    // The key of a text and of its stored bytes are the same.
    void positionKeys()
    {
        QFETCH(QString, written);
        QFETCH(QString, key);
        QCOMPARE(positionKey(written), key);
        // The no-break space and the accented letter are single bytes in CP-1252, so this also
        // checks the byte overload on non-ASCII input.
        QCOMPARE(positionKey(QByteArrayView(cp1252::encode(written))), key);
    }

    // Each row gives a line, the keys in the order the numbering must hold them, the sections as
    // title:count, and the compact text. Plain numbers come first in the section Numeri, with
    // suffixed numbers like 1A after them, then each letter prefix in the order first written.
    // Each range expands to one key per position.
    void lines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QString>("compact");

        QTest::newRow("one range") << "1-5" << QStringList{"1", "2", "3", "4", "5"} << QStringList{"Numeri:5"} << "1-5";
        QTest::newRow("prefixes in the order named, suffixes with the numbers")
            << "1-3, X1-X3, V1-V2, 1A, 1B" << QStringList{"1", "2", "3", "1A", "1B", "X1", "X2", "X3", "V1", "V2"}
            << QStringList{"Numeri:5", "X:3", "V:2"} << "1-3, 1A, 1B, X1-X3, V1-V2";
        QTest::newRow("numbers first whatever the order written")
            << "x01-x03; 1-2\n v1" << QStringList{"1", "2", "X1", "X2", "X3", "V1"}
            << QStringList{"Numeri:2", "X:3", "V:1"} << "1-2, X1-X3, V1";
        // Within a section positions sort by number, not by text, so 10 follows 5, and the compact
        // form joins 3, 4, 5 back into 3-5.
        QTest::newRow("positions sorted by number")
            << "5, 3, 4, 10" << QStringList{"3", "4", "5", "10"} << QStringList{"Numeri:4"} << "3-5, 10";
        // 1A-3A expands to 1A, 2A and 3A, which sort after the plain numbers but stay in Numeri: 3
        // plain plus 3 plus 1B gives Numeri:7.
        QTest::newRow("suffix ranges") << "1A-3A, 1-3, 1B" << QStringList{"1", "2", "3", "1A", "2A", "3A", "1B"}
                                       << QStringList{"Numeri:7"} << "1-3, 1A-3A, 1B";
        // A position without digits opens a section named by its key, and the bare "x" and X1
        // share section X, with X before X1.
        QTest::newRow("a position without digits")
            << "Stemma, 1-2, X1, x" << QStringList{"1", "2", "STEMMA", "X", "X1"}
            << QStringList{"Numeri:2", "STEMMA:1", "X:2"} << "1-2, STEMMA, X, X1";
        // Commas, semicolons and line breaks all separate items, and empty items between them are
        // skipped, not refused.
        QTest::newRow("empty items skipped") << ", 1-2,,; \n"
                                             << QStringList{"1", "2"} << QStringList{"Numeri:2"} << "1-2";
        QTest::newRow("blanks inside a range")
            << "X 1 - x 3" << QStringList{"X1", "X2", "X3"} << QStringList{"X:3"} << "X1-X3";
        QTest::newRow("a dash for the range sign")
            << "1\u20133" << QStringList{"1", "2", "3"} << QStringList{"Numeri:3"} << "1-3";
        QTest::newRow("a range of one") << "5-5" << QStringList{"5"} << QStringList{"Numeri:1"} << "5";
        QTest::newRow("zero") << "0-2" << QStringList{"0", "1", "2"} << QStringList{"Numeri:3"} << "0-2";
    }

    void lines()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, sections);
        QFETCH(QString, compact);
        NumberingFault fault;
        // parse returns no value for a refused line and fills fault, whose message is then printed
        // if a row here is refused.
        const std::optional<Numbering> n = Numbering::parse(line, &fault);
        QVERIFY2(n, qPrintable(fault.message));
        QCOMPARE(keysOf(*n), keys);
        QCOMPARE(sectionsOf(*n), sections);
        QCOMPARE(n->text(), compact);
        // indexOf must give each key's place in positions(), which is the order listed in the row,
        // and -1 for a key not in the numbering.
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(n->indexOf(keys[i]), i);
        QCOMPARE(n->indexOf(QStringLiteral("999")), -1);
        // Its own compact form reads back as the same numbering.
        const std::optional<Numbering> again = Numbering::parse(n->text());
        QVERIFY(again);
        QCOMPARE(keysOf(*again), keys);
    }

    // Each row names the refused item as written, its 1-based row and column, and the whole
    // Italian message. The column is where the item starts after the blanks before it: in "1-5,
    // 20-10" the comma is column 4, three blanks follow, so 20-10 starts at column 8.
    void faults_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");

        QTest::newRow("ends with other letters")
            << "1-10, X1-Y5"
            << "X1-Y5" << 1 << 7
            << "\"X1-Y5\" alla colonna 7: gli estremi di un intervallo hanno le stesse lettere, come in \"X1-X20\".";
        QTest::newRow("ends with other suffixes")
            << "1A-3B"
            << "1A-3B" << 1 << 1
            << "\"1A-3B\" alla colonna 1: gli estremi di un intervallo hanno le stesse lettere, come in \"X1-X20\".";
        QTest::newRow("descending")
            << "1-5,   20-10"
            << "20-10" << 1 << 8 << "\"20-10\" alla colonna 8: i numeri di un intervallo crescono, come in \"1-20\".";
        QTest::newRow("descending suffix range")
            << "3A-1A"
            << "3A-1A" << 1 << 1 << "\"3A-1A\" alla colonna 1: i numeri di un intervallo crescono, come in \"1-20\".";
        QTest::newRow("two range signs")
            << "1-2-3"
            << "1-2-3" << 1 << 1
            << "\"1-2-3\" alla colonna 1: un intervallo si scrive con un solo trattino, come \"1-20\".";
        QTest::newRow("an end missing") << "1-"
                                        << "1-" << 1 << 1
                                        << "\"1-\" alla colonna 1: all'intervallo manca un estremo, come in \"1-20\".";
        QTest::newRow("ends without numbers")
            << "A-B"
            << "A-B" << 1 << 1
            << "\"A-B\" alla colonna 1: gli estremi di un intervallo sono numeri, come in \"1-20\" o \"X1-X20\".";
        // A single range past 20000 positions is refused, and so is a line whose ranges add up
        // past it: 15000 plus 5001 is 20001.
        QTest::newRow("absurd size")
            << "1-999999999"
            << "1-999999999" << 1 << 1
            << "\"1-999999999\" alla colonna 1: una numerazione ha al massimo 20000 posizioni.";
        QTest::newRow("too many in all") << "1-15000, X1-X5001"
                                         << "X1-X5001" << 1 << 10
                                         << "\"X1-X5001\" alla colonna 10: una numerazione ha al massimo 20000 "
                                            "posizioni.";
        // Ten digits go past the nine-digit limit of a position number.
        QTest::newRow("number too long")
            << "1234567890"
            << "1234567890" << 1 << 1 << "\"1234567890\" alla colonna 1: un numero di posizione ha al massimo 9 cifre.";
        // Duplicates are found by key, so "05" clashes with 5 from 1-10, and the message names the
        // key 5, not the spelling.
        QTest::newRow("a position named twice")
            << "1-10, 05"
            << "05" << 1 << 7 << "\"05\" alla colonna 7: la posizione 5 \u00E8 gi\u00E0 nella numerazione.";
        // On the second line the row is 2 and the column counts from that line's start: in "
        // X1-X5; 8-12" the item 8-12 starts at column 10, and the message names the row too.
        QTest::newRow("overlapping ranges on the second line")
            << "1-10\n  X1-X5; 8-12"
            << "8-12" << 2 << 10
            << "\"8-12\" alla riga 2, colonna 10: la posizione 8 \u00E8 gi\u00E0 nella numerazione.";
        QTest::newRow("the same position in two spellings")
            << "X1, x 01"
            << "x 01" << 1 << 5 << "\"x 01\" alla colonna 5: la posizione X1 \u00E8 gi\u00E0 nella numerazione.";
        // A line of separators only is refused as empty, with an empty item at row 1, column 1.
        QTest::newRow("nothing") << " ,; \n "
                                 << "" << 1 << 1
                                 << "La numerazione \u00E8 vuota: scrivere le posizioni dell'album, come \"1-640, "
                                    "X1-X20\".";
    }

    void faults()
    {
        QFETCH(QString, line);
        QFETCH(QString, item);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, message);
        NumberingFault fault;
        QVERIFY(!Numbering::parse(line, &fault));
        QCOMPARE(fault.item, item);
        QCOMPARE(fault.line, row);
        QCOMPARE(fault.column, column);
        QCOMPARE(fault.message, message);
    }

    // Whatever is typed, a line is either read, and its compact form reads back the same, or
    // refused with its fault at the place the item really starts.
    void anyLineReadOrRefusedAtItsPlace()
    {
        // The alphabet mixes digits, blanks, both cases of letters, the en dash and every
        // separator, with '-' listed twice so it is drawn more often.
        static const QString alphabet = QStringLiteral("0123456789 xXaA--,;\n\u2013");
        // The fixed seed gives the same 3000 lines on every run, so a failing line can be
        // repeated.
        QRandomGenerator random(7);
        for (int round = 0; round < 3000; ++round) {
            QString line;
            const int length = random.bounded(1, 24);
            for (int i = 0; i < length; ++i)
                line += alphabet.at(random.bounded(alphabet.size()));
            NumberingFault fault;
            const std::optional<Numbering> n = Numbering::parse(line, &fault);
            if (n) {
                const std::optional<Numbering> again = Numbering::parse(n->text());
                QVERIFY2(again && keysOf(*again) == keysOf(*n), qPrintable(line));
                continue;
            }
            QVERIFY2(!fault.message.isEmpty(), qPrintable(line));
            if (fault.item.isEmpty())
                continue; // an empty line: no item to point at
            const QStringList lines = line.split(u'\n');
            QVERIFY2(fault.line >= 1 && fault.line <= lines.size(), qPrintable(line));
            QCOMPARE(lines[fault.line - 1].mid(fault.column - 1, fault.item.size()), fault.item);
        }
    }

    // proposedNumbering turns the highest number held into a range from 1: nothing held gives an
    // empty proposal, and a huge highest is capped at 20000, the most positions a numbering holds.
    void proposal_data()
    {
        QTest::addColumn<qint64>("highest");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("no number held") << qint64(0) << QString();
        QTest::newRow("highest held") << qint64(57) << "1-57";
        QTest::newRow("kept within the limit") << qint64(123456789) << "1-20000";
    }

    void proposal()
    {
        QFETCH(qint64, highest);
        QFETCH(QString, proposed);
        QCOMPARE(proposedNumbering(highest), proposed);
        // A non-empty proposal must itself be a line parse accepts.
        if (!proposed.isEmpty())
            QVERIFY(Numbering::parse(proposed));
    }

    // The numbering is kept in "<album>.numeri" as UTF-8, read back, replaced whole, and goes
    // with the album.
    void fileKeptAndDeletedWithTheAlbum()
    {
        TestProgramFolder folder;
        const QString archive = folder.file(QStringLiteral("Città 2024.alb"));
        QVERIFY(fixtures::writeFile(archive, QByteArray()));
        const QString file = folder.file(QStringLiteral("Città 2024.numeri"));
        // The numbering path is the archive's path with .numeri in place of .alb, compared after
        // QDir::cleanPath.
        QCOMPARE(numberingFilePath(archive), QDir::cleanPath(file));

        QString text;
        // Before any write the file is absent, which readNumberingFile reports as Missing, not as
        // a failure.
        QCOMPARE(readNumberingFile(archive, text), NumberingRead::Missing);

        const QString line = QStringLiteral("1-640, Città1-Città3, V1-V16");
        QString error;
        // The text is trimmed and stored as UTF-8 with one trailing line break, and reading gives
        // it back without the break.
        QVERIFY2(writeNumberingFile(archive, QStringLiteral("  ") + line + QStringLiteral("\n"), &error),
                 qPrintable(error));
        QCOMPARE(fixtures::readFile(file), (line + u'\n').toUtf8());
        QCOMPARE(readNumberingFile(archive, text), NumberingRead::Read);
        QCOMPARE(text, line);

        QVERIFY(writeNumberingFile(archive, QStringLiteral("1-10")));
        QCOMPARE(fixtures::readFile(file), QByteArray("1-10\n"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
                 QStringList({"Città 2024.alb", "Città 2024.numeri"})); // no temporary file left

        // A blank numbering removes the file: the album is back to the proposal.
        QVERIFY(writeNumberingFile(archive, QStringLiteral(" ")));
        QVERIFY(!QFile::exists(file));
        // Writing a blank numbering again, with no file left to remove, still succeeds.
        QVERIFY(writeNumberingFile(archive, QStringLiteral(" ")));

        QVERIFY(writeNumberingFile(archive, line));
        // removeAlbum takes the numbering file away with the archive and reports nothing left
        // behind.
        const archive_folder::Deletion done =
            archive_folder::removeAlbum(folder.path(), QStringLiteral("Città 2024.alb"));
        QVERIFY(done.archiveGone);
        QCOMPARE(done.left, QStringList());
        QVERIFY(!QFile::exists(file));
    }

    // A file the program cannot read as a regular file is a failure, never an empty numbering;
    // nothing is written through a link.
    void fileThatCannotBeUsed()
    {
        TestProgramFolder folder;
        const QString archive = folder.file(QStringLiteral("Album.alb"));
        // A folder where the numbering file should be makes the read Failed with a reason, not
        // Missing.
        QVERIFY(QDir().mkdir(folder.file(QStringLiteral("Album.numeri"))));
        QString text;
        QString error;
        QCOMPARE(readNumberingFile(archive, text, &error), NumberingRead::Failed);
        QVERIFY(!error.isEmpty());
        QVERIFY(QDir().rmdir(folder.file(QStringLiteral("Album.numeri"))));

        const QString outside = folder.file(QStringLiteral("altro.txt"));
        QVERIFY(fixtures::writeFile(outside, "fuori"));
        // With a link in the file's place the write fails, and the linked file keeps its content.
        QVERIFY(QFile::link(outside, folder.file(QStringLiteral("Album.numeri"))));
        QVERIFY(!writeNumberingFile(archive, QStringLiteral("1-10"), &error));
        QCOMPARE(fixtures::readFile(outside), QByteArray("fuori"));
    }
};
ALBUMERO_TEST(NumberingTest)

#include "NumberingTest.moc"
