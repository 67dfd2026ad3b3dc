#include "core/export/ExportDocument.h"
#include "core/export/ExportGridModel.h"
#include "support/ExportFixtures.h"
#include "support/FileSizeLimit.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include "core/archive/CardArchive.h"
#include "core/system/FileSafety.h"

#include <QDir>
#include <QFile>
#include <QModelIndex>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using namespace export_fixtures;

namespace {

// Rows given directly, for documents that need no archive.
class ListRows : public export_document::Rows
{
public:
    std::vector<std::array<QString, export_document::kColumnCount>> rows;
    int size() const override { return int(rows.size()); }
    QString cell(int row, int column) const override { return rows[row][column]; }
};

QStringList pieces(const export_document::Rows& rows)
{
    QStringList out;
    export_document::forEachPiece(rows, [&](QStringView p) { out.append(p.toString()); });
    return out;
}

} // namespace

class ExportDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    void threeCardsByteForByte()
    {
        TestProgramFolder folder;
        const QString archive = folder.file(QStringLiteral("Calciatori 1970.alb"));
        writeArchive(archive, threeCards());
        ExportGridModel model;
        QVERIFY(model.load(archive));
        QCOMPARE(model.rows(), 3);

        const QStringList parts = pieces(model);
        QCOMPARE(parts.size(), 50 + 69 + 3);
        QCOMPARE(parts.at(27), QStringLiteral("<tr>"));
        QCOMPARE(parts.at(28), QStringLiteral("<td style=\"text-align: left; font-weight: bold;\" width=300>Nome "
                                              "giocatore</td>"));

        const QByteArray expected = readFile(QStringLiteral(TEST_DATA_DIR "/Export3Cards.xls"));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(export_document::document(model), expected);

        QVERIFY(export_document::writeFile(export_document::filePath(), model));
        QCOMPARE(export_document::filePath(), folder.file(QStringLiteral("Zuzavizu_Dararuza.xls")));
        const QByteArray written = readFile(export_document::filePath());
        QCOMPARE(written, expected);
        QVERIFY(!written.contains('\n') && !written.contains('\r'));
    }

    // The document is written from the stored bytes of the cards and from the texts of the
    // typed cells; it must be exactly the pieces above in Windows-1252, whatever the fields
    // hold: every byte value, & < > and line breaks, blanks at both ends, length bytes above
    // the capacity, and typed cells with characters the code page cannot hold.
    // An album of 9 000 cards is read in two parts and its document made by two threads, in
    // pieces of rows: each row must still come once, in its place, typed cells at the pieces'
    // edges included. Each card then carries its number at the start of its name.
    void storedBytesGiveTheDocumentOfThePieces_data()
    {
        QTest::addColumn<int>("cards");
        QTest::newRow("60 cards") << 60;
        QTest::newRow("9 000 cards, in parts") << 9000;
    }

    void storedBytesGiveTheDocumentOfThePieces()
    {
        QFETCH(int, cards);
        TestProgramFolder folder;
        const QString archive = folder.file(QStringLiteral("Misto.alb"));
        QRandomGenerator random(17);
        const QByteArray alphabet = QByteArray("a Z&<>\r\n\t\x01\xE0\x80\x81\xFF", 14);
        std::vector<QByteArray> drawn;
        for (int n = 0; n < 60; ++n) {
            QByteArray record(card::kRecordSize, '\0');
            for (const card::FieldInfo& f : card::fields()) {
                record[f.offset] = char(random.bounded(std::min(f.capacity + 3, 256)));
                for (int i = 1; i <= f.capacity; ++i)
                    record[f.offset + i] =
                        random.bounded(8) ? alphabet.at(random.bounded(alphabet.size())) : char(random.bounded(256));
            }
            drawn.push_back(record);
        }
        QByteArray bytes;
        for (int n = 0; n < cards; ++n) {
            QByteArray record = drawn[n % drawn.size()];
            if (cards > int(drawn.size())) {
                const card::FieldInfo& name = card::info(card::Denominazione);
                const QByteArray number = QByteArray::number(n + 1) + ' ';
                record.replace(name.offset + 1, number.size(), number);
                record[name.offset] = char(std::max<int>(uchar(record[name.offset]), number.size()));
            }
            bytes += record;
        }
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();

        ExportGridModel model;
        QVERIFY(model.load(archive));
        if (cards > int(drawn.size()))
            for (int row = 0; row < cards; ++row)
                QCOMPARE(model.text(row, 1).section(u' ', 0, 0), QString::number(row + 1));
        const auto expectedDocument = [&] { return card::toWindows1252(pieces(model).join(QString())); };
        QCOMPARE(export_document::document(model), expectedDocument());

        QVERIFY(model.setData(model.index(3, 2), QStringLiteral(" typed <&> \u0100 \u00e8\r\n"), Qt::EditRole));
        QVERIFY(model.setData(model.index(cards - 1, 21), QString(), Qt::EditRole));
        QVERIFY(model.setData(model.index(0, 9), QStringLiteral("1,00"), Qt::EditRole));
        QVERIFY(model.setData(model.index(7, 20), QString(70000, u'&'), Qt::EditRole)); // more than a block's room
        for (const int row : {2047, 2048, 4095, 4096})
            if (row < cards)
                QVERIFY(model.setData(model.index(row, 2), QStringLiteral("Riga %1").arg(row), Qt::EditRole));
        QCOMPARE(export_document::document(model), expectedDocument());
    }

    void emptyArchiveGivesTenEmptyRows()
    {
        TestProgramFolder folder;
        ExportGridModel model;
        QVERIFY(model.load(folder.file(QStringLiteral("Nuovo.alb")))); // created empty
        QCOMPARE(QFileInfo(folder.file(QStringLiteral("Nuovo.alb"))).size(), 0);
        QCOMPARE(model.rows(), 10);
        QCOMPARE(model.text(0, 0), QString()); // empty rows carry no number

        const QStringList parts = pieces(model);
        QCOMPARE(parts.size(), 50 + 23 * 10 + 3);
        const QByteArray doc = export_document::document(model);
        const QByteArray emptyCell = "<td style=\"text-align: left;\"></td>";
        const QByteArray emptyRow = "<tr>" + emptyCell.repeated(21) + "</tr>";
        QVERIFY(doc.endsWith("</tr>" + emptyRow.repeated(10) + "</table></body></html>"));
        QCOMPARE(doc.count("<tr>"), 11);
    }

    // Reading stops part-way (the file shrank, a read failed): the grid keeps a row for every
    // card counted, the unread ones empty, and the export carries them as empty rows.
    void failedReadKeepsEveryCountedRow()
    {
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Calciatori 1970.alb"));
        writeArchive(path, threeCards());
        CardArchive archive(path);
        ExportGridModel model;
        QVERIFY(!model.load({[] { return 5; },
                             [&](const CardArchive::PartReader& read) {
                                 read(0, 1, 3, archive);
                                 throw ArchiveError(QStringLiteral("read"));
                             }}));
        QCOMPARE(model.rows(), 5);
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.text(2, 0), QStringLiteral("3"));
        QCOMPARE(model.text(2, 1), QStringLiteral("Gigi Riva"));
        for (int column : {0, 1, 21})
            QCOMPARE(model.text(4, column), QString());
        const QByteArray doc = export_document::document(model);
        const QByteArray emptyCell = "<td style=\"text-align: left;\"></td>";
        QVERIFY(
            doc.endsWith("</tr>" + ("<tr>" + emptyCell.repeated(21) + "</tr>").repeated(2) + "</table></body></html>"));

        // Nothing counted: the ten empty rows of an empty archive.
        QVERIFY(!model.load({[]() -> int { throw ArchiveError(QStringLiteral("open")); }, [](const auto&) {}}));
        QCOMPARE(model.rows(), ExportGridModel::kEmptyRows);
    }

    // A large album is read in two parts at once. The second part's cards take their rows
    // only after a first part read whole: when the first stops short, its cards keep their
    // rows and every later row stays empty, so no card lands on another card's row.
    void cardsReadInTwoParts_data()
    {
        QTest::addColumn<int>("firstPartEnd");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("names");
        const QStringList all = {QStringLiteral("Giovanni Rivera"), QStringLiteral("Dino Zoff"),
                                 QStringLiteral("Gigi Riva")};
        QTest::newRow("both parts whole") << 2 << false << all;
        QTest::newRow("second part read, first cut short") << 1 << true << QStringList{all[0], QString(), QString()};
    }

    void cardsReadInTwoParts()
    {
        QFETCH(int, firstPartEnd);
        QFETCH(bool, fails);
        QFETCH(QStringList, names);
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Calciatori 1970.alb"));
        writeArchive(path, threeCards());
        CardArchive archive(path);
        ExportGridModel model;
        QCOMPARE(model.load({[] { return 3; },
                             [&](const CardArchive::PartReader& read) {
                                 read(1, 3, 3, archive); // the second part may end first
                                 read(0, 1, firstPartEnd, archive);
                                 if (fails)
                                     throw ArchiveError(QStringLiteral("read"));
                             }}),
                 !fails);
        QCOMPARE(model.rows(), 3);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(model.text(row, 1), names[row]);
    }

    // The grid shows the first cards while the whole album is read elsewhere and handed over:
    // with as many rows the texts come in and what was typed stays; when the album changed
    // meanwhile the grid is made anew and keeps what was typed on the rows still there.
    void wholeAlbumHandedOverAfterTheFirstRows()
    {
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Calciatori 1970.alb"));
        writeArchive(path, threeCards());
        ExportGridModel model;
        QVERIFY(model.loadFirst(path, 1));
        QCOMPARE(model.rows(), 3);
        QCOMPARE(model.cardCount(), 1);
        QCOMPARE(model.text(2, 1), QString());
        QVERIFY(model.setData(model.index(2, 2), QStringLiteral("Bologna"), Qt::EditRole));

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.adopt(ExportGridModel::read(ExportGridModel::archiveSource(path))));
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.cardCount(), 3);
        QCOMPARE(model.text(2, 1), QStringLiteral("Gigi Riva"));
        QCOMPARE(model.text(2, 2), QStringLiteral("Bologna"));

        // Two cards now, as another workstation left them.
        QVERIFY(QFile::remove(path));
        writeArchive(path, {threeCards()[0], threeCards()[2]});
        QVERIFY(model.setData(model.index(0, 2), QStringLiteral("Torino"), Qt::EditRole));
        QVERIFY(model.adopt(ExportGridModel::read(ExportGridModel::archiveSource(path))));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rows(), 2);
        QCOMPARE(model.text(1, 1), QStringLiteral("Gigi Riva"));
        QCOMPARE(model.text(0, 2), QStringLiteral("Torino"));
        QVERIFY(!export_document::document(model).contains("Bologna"));
    }

    void encodingAndEscapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("cell");
        QTest::newRow("a grave") << QStringLiteral("Nazionalit\u00e0") << QByteArray("Nazionalit\xe0");
        QTest::newRow("i grave") << QStringLiteral("S\u00ec") << QByteArray("S\xec");
        QTest::newRow("euro sign") << QStringLiteral("12 \u20ac") << QByteArray("12 \x80");
        QTest::newRow("less than") << QStringLiteral("a<b") << QByteArray("a&lt;b");
        QTest::newRow("markup") << QStringLiteral("<b>&nbsp;</b>") << QByteArray("&lt;b&gt;&amp;nbsp;&lt;/b&gt;");
        QTest::newRow("blanks trimmed") << QStringLiteral(" \t x y \r\n") << QByteArray("x y");
        QTest::newRow("outside 1252") << QStringLiteral("\u4e2d") << QByteArray("?");
        // The document is one line: a line break inside a note becomes a blank.
        QTest::newRow("line breaks inside")
            << QStringLiteral("riga 1\r\nriga 2\nriga 3\rfine") << QByteArray("riga 1  riga 2 riga 3 fine");
    }

    void encodingAndEscapes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, cell);
        ListRows rows;
        rows.rows.resize(1);
        rows.rows[0][19] = text; // the note column
        const QByteArray doc = export_document::document(rows);
        QVERIFY(doc.contains("<td style=\"text-align: left;\">" + cell +
                             "</td><td style=\"text-align: left;\"></td></tr>"));
        QVERIFY(!doc.contains('\n') && !doc.contains('\r'));
        // The header keeps its accent as one byte whatever the cells hold.
        QVERIFY(doc.contains("width=300>Nazionalit\xe0</td>"));
        QVERIFY(doc.contains("width=250>Rarit\xe0</td>"));
        QCOMPARE(pieces(rows).size(), 50 + 23 + 3);
    }

    void formulaCellsCarryTheTextFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("marked");
        QTest::newRow("sum") << "=1+1" << true;
        QTest::newRow("blanks before") << " \t=1+1 " << true;
        QTest::newRow("link") << "=HYPERLINK(\"http://x.it\";\"x\")" << true;
        QTest::newRow("plus") << "+39 02 123" << true;
        QTest::newRow("minus alone") << "-" << true;
        QTest::newRow("at") << "@SOMMA(A1)" << true;
        QTest::newRow("negative amount") << "-5,00" << false;
        QTest::newRow("amount") << "12,50" << false;
        QTest::newRow("sign inside") << "a=b" << false;
        QTest::newRow("apostrophe first") << "'=1" << false;
    }

    // A cell a spreadsheet would read as a formula carries the text number format (Excel's
    // and LibreOffice's), whether it comes from the stored bytes or was typed; every other
    // cell is written as before.
    void formulaCellsCarryTheTextFormat()
    {
        QFETCH(QString, text);
        QFETCH(bool, marked);
        const QByteArray plainCell = "<td style=\"text-align: left;\">";
        const QByteArray textCell = "<td style=\"text-align: left; mso-number-format:'\\@';\" sdnum=\"1040;0;@\">";
        ListRows rows;
        rows.rows.resize(1);
        rows.rows[0][0] = text;
        const QByteArray cell = card::toWindows1252(export_document::cellText(text)) + "</td>";
        const QByteArray doc = export_document::document(rows);
        QVERIFY(doc.contains("<tr>" + (marked ? textCell : plainCell) + cell));
        QCOMPARE(doc.count("sdnum"), marked ? 1 : 0);
        QCOMPARE(doc, card::toWindows1252(pieces(rows).join(QString())));

        TestProgramFolder folder;
        const QString archive = folder.file(QStringLiteral("Formule.alb"));
        card::CardRecord record = threeCards().front();
        record[card::Denominazione] = text;
        record[card::Catalogo] = text;
        writeArchive(archive, {record});
        ExportGridModel model;
        QVERIFY(model.load(archive));
        QVERIFY(model.setData(model.index(0, 14), text, Qt::EditRole)); // typed into "Posizione in album"
        const QByteArray stored = export_document::document(model);
        QCOMPARE(stored.count("sdnum"), marked ? 3 : 0);
        QCOMPARE(stored, card::toWindows1252(pieces(model).join(QString())));
    }

    void failedWriteKeepsThePreviousFile()
    {
        TestProgramFolder folder;
        ListRows rows;
        rows.rows.resize(2);
        const QString path = export_document::filePath();
        QVERIFY(export_document::writeFile(path, rows));
        const QByteArray before = readFile(path);

        // A folder that cannot take the temporary file: the target stays as it was.
        rows.rows.resize(5);
        {
            LockedFolder lock(folder.path());
            if (!lock.locked())
                QSKIP("cannot make the program folder refuse new files here (root without chattr)");
            QString error;
            QVERIFY(!export_document::writeFile(path, rows, &error));
            QVERIFY(!error.isEmpty());
        }
        QCOMPARE(readFile(path), before);
    }

    // The export a new one replaces is large, so it is held open across the rename and closed
    // afterwards on a thread of its own: that handle must still close, or every export would
    // keep the disk space of the one before.
    void replacedExportIsReleased()
    {
#ifndef Q_OS_LINUX
        QSKIP("the open handles are listed from /proc");
#endif
        TestProgramFolder folder;
        ListRows rows;
        rows.rows.resize(7000); // over 5 MB of empty cells
        const QString path = export_document::filePath();
        QVERIFY(export_document::writeFile(path, rows));
        const QString old = file_safety::identity(path);
        rows.rows[6999][0] = QStringLiteral("Ultima");
        QVERIFY(export_document::writeFile(path, rows));
        QVERIFY(file_safety::identity(path) != old);
        QVERIFY(readFile(path).contains("Ultima"));
        const auto heldDeleted = [&] {
            const QDir open(QStringLiteral("/proc/self/fd"));
            for (const QString& fd : open.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
                const QByteArray link = QFile::encodeName(open.filePath(fd));
                char target[4096];
                const ssize_t n = ::readlink(link.constData(), target, sizeof target);
                const QString name = QFile::decodeName(QByteArray(target, n > 0 ? int(n) : 0));
                if (name.startsWith(folder.path()) && name.endsWith(u" (deleted)"))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(!heldDeleted());
    }

    void fullDiskKeepsThePreviousFile_data()
    {
        QTest::addColumn<int>("rowCount");
        // A small document stays in the file's buffer until it is committed; a large one is
        // written at once. Either way the disk filling up must be seen.
        QTest::newRow("buffered") << 10;
        QTest::newRow("written at once") << 400;
    }

    void fullDiskKeepsThePreviousFile()
    {
        QFETCH(int, rowCount);
        TestProgramFolder folder;
        ListRows rows;
        rows.rows.resize(1);
        const QString path = export_document::filePath();
        QVERIFY(export_document::writeFile(path, rows));
        const QByteArray before = readFile(path);

        rows.rows.resize(rowCount);
        for (auto& row : rows.rows)
            row[0] = QStringLiteral("Giocatore");
        QVERIFY(export_document::document(rows).size() > 4096);
        bool written = true;
        {
            FileSizeLimit limit(4096);
            written = export_document::writeFile(path, rows);
        }
        QVERIFY(!written);
        QCOMPARE(readFile(path), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
    }

    void directoryInPlaceOfTheFile()
    {
        TestProgramFolder folder;
        QVERIFY(QDir().mkpath(export_document::filePath()));
        ListRows rows;
        QString error;
        QVERIFY(!export_document::writeFile(export_document::filePath(), rows, &error));
        QVERIFY(QFileInfo(export_document::filePath()).isDir());
        // Nothing is left behind next to it.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }
};
ALBUMERO_TEST(ExportDocumentTest)

#include "ExportDocumentTest.moc"
