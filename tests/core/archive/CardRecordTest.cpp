/*
 * Tests the fixed-size card record and the file made of such records. Each field is a length byte
 * followed by capacity bytes of Windows-1252 text, and the fields lie back to back to fill
 * kRecordSize bytes. encodeField and decodeField handle one field, and encodeRecord and
 * decodeRecord handle a whole card. CardArchive keeps records at 1-based positions, with record n
 * at byte (n - 1) * kRecordSize, and each case opens it on a file inside a TestProgramFolder.
 * Trailing bytes short of a whole record are not counted, and the next append writes over them;
 * appendAll either adds every card or puts the file back byte for byte.
 */
#include "core/archive/CardRecord.h"
#include "core/archive/CardArchive.h"
#include "support/FileSizeLimit.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTest>

using namespace card;

class CardRecordTest : public QObject
{
    Q_OBJECT

private slots:
    void fieldsLieEndToEnd()
    {
        int offset = 0;
        for (const auto& f : fields()) {
            QCOMPARE(f.offset, offset);
            // Each field takes its capacity plus one length byte, so the next offset follows
            // directly. The last field, Desc03, starts at 3304 and holds 250 bytes, so the total
            // is 3304 + 251 = 3555, the same kRecordSize that the archive tests' 14220 = 4 * 3555
            // shows.
            offset += f.capacity + 1;
        }
        QCOMPARE(offset, kRecordSize);
        // Absolute offsets catch a change of capacity or field order that would still add up to
        // kRecordSize.
        QCOMPARE(info(InVendita).offset, 2046);
        QCOMPARE(info(Desc03).offset, 3304);
    }

    void encodeField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QByteArray>("expected"); // length byte and text; zeros follow

        // "Sì" is two characters, S and ì, each one byte (0x53, 0xEC), so the length byte is 2 and
        // the 2-byte capacity is full.
        QTest::newRow("for sale yes") << QStringLiteral("S\u00EC") << 2 << QByteArray("\x02\x53\xEC", 3);
        QTest::newRow("for sale no") << QStringLiteral("No") << 2 << QByteArray("\x02\x4E\x6F", 3);
        QTest::newRow("e grave is E8") << QStringLiteral("caff\u00E8") << 250
                                       << QByteArray("\x05"
                                                     "caff\xE8");
        QTest::newRow("euro sign") << QStringLiteral("\u20AC") << 12 << QByteArray("\x01\x80", 2);
        QTest::newRow("blanks around removed") << QStringLiteral("  Juventus  ") << 50 << QByteArray("\x08Juventus");
        // The tab, CR and LF before the name and the \x01 after it are stripped, leaving 4
        // letters.
        QTest::newRow("controls around removed") << QStringLiteral("\t\r\nRoma\x01") << 50 << QByteArray("\x04Roma");
        // Five characters into capacity 4 keep the first four, and the length byte is 4, not 5.
        QTest::newRow("cut to capacity") << QStringLiteral("19701") << 4
                                         << QByteArray("\x04"
                                                       "1970");
        // Each character with no Windows-1252 byte becomes one '?', the emoji too even though it
        // is two UTF-16 units, so 4 characters are stored.
        QTest::newRow("outside cp1252") << QStringLiteral("a\u4E2Db\U0001F600") << 50
                                        << QByteArray("\x04"
                                                      "a?b?");
        // Empty text is a zero length byte followed by capacity zeros, 11 bytes in all.
        QTest::newRow("empty") << QString() << 10 << QByteArray(1, '\0');
    }

    void encodeField()
    {
        QFETCH(QString, text);
        QFETCH(int, capacity);
        QFETCH(QByteArray, expected);
        const QByteArray field = card::encodeField(text, capacity);
        // Every field is exactly capacity + 1 bytes whatever the text, and everything after the
        // stored text is zero.
        QCOMPARE(field.size(), capacity + 1);
        QCOMPARE(field.left(expected.size()), expected);
        QCOMPARE(field.mid(expected.size()), QByteArray(capacity + 1 - expected.size(), '\0'));
        // Decoding returns what was stored (trimmed, cut or with '?'), so the check decodes the
        // expected bytes rather than comparing with the typed text; empty text decodes to an empty
        // string.
        QCOMPARE(decodeField(field.constData(), capacity),
                 text.isEmpty() ? QString() : decodeField(expected.constData(), capacity));
    }

    void longNameKeepsItsFirst120Characters()
    {
        CardRecord r;
        r[Denominazione] = QString(130, u'x');
        const QByteArray bytes = encodeRecord(r);
        QCOMPARE(bytes.size(), kRecordSize);
        // Byte 0 is Denominazione's length byte, so that field starts the record, and 130
        // characters are cut to its capacity of 120.
        QCOMPARE(uchar(bytes[0]), uchar(120));
        QCOMPARE(decodeRecord(bytes.constData())[Denominazione], QString(120, u'x'));
    }

    void lengthByteAboveCapacityReadsCapacity()
    {
        // Every byte is 'A' (65), so each length byte reads 65; two of them are then set above
        // their field's capacity.
        QByteArray record(kRecordSize, 'A');
        record[info(Desc03).offset] = char(255); // last field: 255 > 250 would run past the record
        // Anno's 200 is held to its capacity of 4, so it reads "AAAA" instead of taking bytes from
        // the fields after it.
        record[info(Anno).offset] = char(200);
        const CardRecord r = decodeRecord(record.constData());
        QCOMPARE(r[Desc03], QString(250, u'A'));
        QCOMPARE(r[Anno], QStringLiteral("AAAA"));
    }

    void recordRoundTrip()
    {
        CardRecord r = fixtures::card(7);
        r[InVendita] = forSaleYes();
        r[Note] = QStringLiteral("Perfetta, però con un angolo piegato \u20AC");
        r[File02] = QStringLiteral("scansione.pdf");
        // The note mixes accented letters and the euro sign, all held by Windows-1252, so the
        // decoded card equals the encoded one.
        QCOMPARE(decodeRecord(encodeRecord(r).constData()), r);
    }
};
ALBUMERO_TEST(CardRecordTest)

class CardArchiveTest : public QObject
{
    Q_OBJECT

private slots:
    void missingFileIsCreatedEmpty()
    {
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Nuovo.alb"));
        CardArchive archive(path);
        // Opening a path that does not exist creates an empty file instead of failing.
        QCOMPARE(archive.count(), 0);
        archive.close();
        QVERIFY(QFile::exists(path));
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    void appendAndRewriteLandAtTheirOffsets()
    {
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Calciatori 1970.alb"));
        {
            CardArchive archive(path);
            // append returns the 1-based position of the new record: 1 for the first card, 2 for
            // the second.
            QCOMPARE(archive.append(fixtures::card(1)), 1);
            QCOMPARE(archive.append(fixtures::card(2)), 2);
            archive.close();
        }
        QCOMPARE(QFileInfo(path).size(), 2 * kRecordSize);

        CardRecord changed = fixtures::card(2);
        changed[Tipologia] = QStringLiteral("Torino");
        {
            CardArchive archive(path);
            // rewrite replaces record 2 in place; the file size stays 2 * kRecordSize and record 1
            // is untouched.
            archive.rewrite(2, changed);
            QCOMPARE(archive.read(1), fixtures::card(1));
            QCOMPARE(archive.read(2), changed);
            archive.close();
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), 2 * kRecordSize);
        // Record 2 starts at kRecordSize, and its Tipologia field holds length byte 6 then
        // "Torino", 7 bytes.
        QCOMPARE(bytes.mid(kRecordSize + info(Tipologia).offset, 7), QByteArray("\x06Torino"));
    }

    void partialLastRecordIsIgnoredAndOverwritten()
    {
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Rotto.alb"));
        {
            CardArchive archive(path);
            for (int i = 1; i <= 3; ++i)
                archive.append(fixtures::card(i));
        }
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            // These 100 stray bytes stand for a record cut short after the three whole records.
            f.write(QByteArray(100, 'z'));
        }
        QCOMPARE(QFileInfo(path).size(), 3 * kRecordSize + 100);

        CardArchive archive(path);
        // count is the number of whole records: (3 * 3555 + 100) / 3555 = 3.
        QCOMPARE(archive.count(), 3);
        QCOMPARE(archive.append(fixtures::card(4)), 4);
        archive.close();
        // The fourth record starts at 3 * 3555 = 10665, on top of the stray bytes, so the file
        // ends at 4 * 3555 = 14220 with none of them left.
        QCOMPARE(QFileInfo(path).size(), 14220);
        CardArchive again(path);
        QCOMPARE(again.read(4), fixtures::card(4));
        // The raw bytes of record 4 begin with Denominazione: length byte 11, then "Giocatore 4".
        QCOMPARE(again.readRaw(4).left(12), QByteArray("\x0bGiocatore 4"));
    }

    // Many cards appended in one piece land after the last whole record; stopped half-way, or
    // failing on a full disk, the file is put back byte for byte, the incomplete record included.
    void appendAllIsOnePieceOrNothing_data()
    {
        QTest::addColumn<int>("stopAfter");    // records written when the progress says stop; 0: never
        QTest::addColumn<qint64>("diskLimit"); // bytes the file may reach; 0: no limit
        QTest::newRow("all appended") << 0 << qint64(0);
        QTest::newRow("stopped half-way") << 512 << qint64(0);
        // The cap leaves room for 300 whole records plus 100 bytes after the third record: 3 *
        // 3555 + 100 + 300 * 3555 = 1077265. The 301st appended record, written from byte 10665
        // onward, therefore fails part-way.
        QTest::newRow("disk full half-way") << 0 << qint64(3 * kRecordSize + 100 + 300 * kRecordSize);
    }

    void appendAllIsOnePieceOrNothing()
    {
        QFETCH(int, stopAfter);
        QFETCH(qint64, diskLimit);
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Molte.alb"));
        {
            CardArchive archive(path);
            for (int i = 1; i <= 3; ++i)
                archive.append(fixtures::card(i));
        }
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write(QByteArray(100, 'z'));
        }
        // The snapshot includes the 100 stray bytes, which a stopped or failed append must also
        // put back.
        const QByteArray before = fixtures::readFile(path);
        std::vector<CardRecord> cards;
        // Cards 4 to 1003, 1000 in all, so their positions continue after the three whole records.
        for (int i = 4; i <= 1003; ++i)
            cards.push_back(fixtures::card(i));

        QList<int> told;
        const auto progress = [&](int written) {
            told.append(written);
            // Returning false asks appendAll to stop; with stopAfter 512 that happens at the first
            // report of 512 or more.
            return stopAfter == 0 || written < stopAfter;
        };
        if (diskLimit > 0) {
            // limit is declared before archive, so the archive is destroyed, and closed, while the
            // cap still holds.
            const FileSizeLimit limit{rlim_t(diskLimit)};
            CardArchive archive(path);
            QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.appendAll(cards, progress));
            archive.close();
            QCOMPARE(fixtures::readFile(path), before);
            return;
        }
        CardArchive archive(path);
        const int first = archive.appendAll(cards, progress);
        archive.close();
        if (stopAfter > 0) {
            // A stopped append returns 0 instead of a position, and a last report equal to 512
            // shows that a report came at exactly that count.
            QCOMPARE(first, 0);
            QCOMPARE(told.last(), stopAfter);
            QCOMPARE(fixtures::readFile(path), before);
            return;
        }
        QCOMPARE(first, 4);
        QCOMPARE(told.last(), 1000);
        QVERIFY(told.size() > 1); // told as the blocks go, not once at the end
        // With no stop, the first new card is at 4 and the 100 stray bytes are written over,
        // leaving exactly 1003 records.
        QCOMPARE(QFileInfo(path).size(), 1003 * kRecordSize);
        CardArchive again(path);
        QCOMPARE(again.read(3), fixtures::card(3));
        QCOMPARE(again.read(4), fixtures::card(4));
        QCOMPARE(again.read(1003), fixtures::card(1003));
    }

    void scanVisitsEveryWholeRecordInOrder()
    {
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Molte.alb"));
        CardArchive archive(path);
        for (int i = 1; i <= 1100; ++i) // more than two blocks of the scan
            archive.append(fixtures::card(i));
        int seen = 0;
        // scan passes each whole record's 1-based position and raw bytes, and decodeRecordField
        // reads one field without decoding the whole card.
        archive.scan([&](int position, const char* record) {
            ++seen;
            QCOMPARE(position, seen);
            QCOMPARE(decodeRecordField(record, Denominazione), QStringLiteral("Giocatore %1").arg(position));
        });
        QCOMPARE(seen, 1100);
    }

    void failuresReachTheCaller()
    {
        TestProgramFolder folder;
        // A folder where the file should be cannot be opened as an archive.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Cartella.alb")));
        QVERIFY_THROWS_EXCEPTION(ArchiveError, CardArchive(folder.file(QStringLiteral("Cartella.alb"))));

        // Positions outside the archive are errors, not empty cards.
        const QString path = folder.file(QStringLiteral("Una.alb"));
        CardArchive archive(path);
        archive.append(fixtures::card(1));
        // With one record, both position 0 and position 2 throw; read never returns an empty card.
        QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.read(2));
        QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.read(0));
        // rewrite only replaces existing records, so position 2 throws even though append would
        // place the next card there.
        QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.rewrite(2, fixtures::card(2)));
    }

    // A write the disk cannot take (/dev/full answers every write with "no space left") is
    // an error for the caller, never a card reported as stored.
    void fullDiskWriteIsAnError()
    {
        const QString full = QStringLiteral("/dev/full");
        if (!QFileInfo::exists(full))
            QSKIP("no device that is always full on this system");
        // The lambda covers both append and close, so the failure counts whichever of the two
        // reports it.
        auto save = [&] {
            CardArchive archive(full);
            archive.append(fixtures::card(1));
            archive.close();
        };
        QVERIFY_THROWS_EXCEPTION(ArchiveError, save());
    }

    void readOnlyFileCannotBeOpened()
    {
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Sola lettura.alb"));
        {
            CardArchive(path).append(fixtures::card(1));
        }
        QFile::setPermissions(path, QFile::ReadOwner);
        // Some users can write whatever the permissions say; for them the open would succeed, so
        // the case is skipped.
        if (QFileInfo(path).isWritable())
            QSKIP("running with rights that ignore file permissions");
        QVERIFY_THROWS_EXCEPTION(ArchiveError, CardArchive{path});
    }
};
ALBUMERO_TEST(CardArchiveTest)

#include "CardRecordTest.moc"
