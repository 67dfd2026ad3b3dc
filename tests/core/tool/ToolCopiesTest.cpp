/*
 * Tests the tool's commands that make, list and restore safety copies of an album, plus packing a
 * whole collection into a zip and unpacking it. Each test builds a fresh Folder holding an album
 * of two cards, a numbering file and the two photos of card 2. Copies are then inspected through
 * Folder::copies, which reads the zip names in the copies folder. Some tests call album_copies
 * directly to take a copy or to force a copy to fail. cleanup clears that forced failure after
 * every test.
 */
#include "ToolTestKit.h"
#include "core/copies/AlbumCopies.h"
#include "support/CoreGuards.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace toolkit;

namespace {

// Semicolon-separated CSV with CRLF line ends: a header and two cards to import.
const QByteArray kCsv = "Player;Team;Country;Year;Code;Price\r\nRossi;Juventus;Italia;1990;C-1;1.50\r\n"
                        "Baggio;Milan;Italia;1991;C-2;2.50\r\n";

// A folder with the album "Calciatori" of two cards, its numbering and the photos of card 2.
struct Folder
{
    // dir is declared before album, so the temporary directory exists before album's initializer
    // asks it for a path.
    QTemporaryDir dir;
    QString album = dir.filePath("Calciatori.alb");
    Folder()
    {
        writeArchive(album, {cardOf("Zoff", "Juventus", "Italia", "1982", "Z-1", "10,00", "No"),
                             cardOf("Scirea", "Juventus", "Italia", "1982", "S-6", "8,00", "No")});
        // The numbering file is included so that pack and unpack are shown to carry it along with
        // the album.
        writeBytes(dir.filePath("Calciatori.numeri"), "1-640");
        QDir(dir.path()).mkpath("Foto_Figurine");
        // The A and B photos belong to card 2, so renumbering after a deletion can be observed.
        writeBytes(dir.filePath("Foto_Figurine/Calciatori_Foto_A_2.jpg"), "front");
        writeBytes(dir.filePath("Foto_Figurine/Calciatori_Foto_B_2.jpg"), "back");
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList copies() const
    {
        // Only zip files are listed, sorted by name, so a test with a single copy can use first().
        return QDir(dir.filePath(album_copies::kFolderName)).entryList({"*.zip"}, QDir::Files, QDir::Name);
    }
};

} // namespace

// pack, unpack, backups and restore, and the copy the tool's own import takes first.
class ToolCopiesTest : public QObject
{
    Q_OBJECT

private slots:
    // Clears any failure forced by a test, so it cannot make the copies of later tests fail.
    void cleanup() { album_copies::setFailureForTesting({}); }

    void importTakesACopyFirst()
    {
        // Fixing the clock makes the copy's file name and its listed time predictable: the time
        // appears with dashes in the name and in ISO form in the listing.
        FixedClock clock(QDateTime(QDate(2026, 12, 17), QTime(10, 42, 5)));
        Folder f;
        const QByteArray before = bytesOf(f.album);
        writeBytes(f.path("nuove.csv"), kCsv);
        QCOMPARE(run({"import-csv", f.album, f.path("nuove.csv")}).status, 0);
        QCOMPARE(f.copies(), QStringList{"Calciatori 2026-12-17 10-42-05 importazione.zip"});

        const Run listed = run({"backups", "Calciatori", "--folder", f.dir.path(), "--json"});
        QCOMPARE(listed.status, 0);
        const QJsonObject first = listed.json().array().first().toObject();
        QCOMPARE(first.value("operation").toString(), "importazione");
        // The copy was taken before the import, so it still holds the album's original two cards.
        QCOMPARE(first.value("cards").toInt(), 2);
        QCOMPARE(first.value("taken").toString(), "2026-12-17T10:42:05");

        const Run restored = run({"restore", "Calciatori", "Calciatori 2026-12-17 10-42-05 importazione.zip",
                                  "--folder", f.dir.path(), "--yes"});
        QVERIFY2(restored.status == 0, qPrintable(restored.err));
        QCOMPARE(bytesOf(f.album), before);
        // Restoring first saves the current state as a further copy, which the output names.
        QVERIFY(
            restored.out.contains("Lo stato di prima \u00E8 nella copia Calciatori 2026-12-17 10-42-05 ripristino"));
    }

    // A deletion's copy holds the photos it moves: restoring it puts cards and photos back.
    void deleteTakesACopyWithThePhotos()
    {
        Folder f;
        const QByteArray before = bytesOf(f.album);
        QCOMPARE(run({"delete", f.album, "1", "--yes"}).status, 0);
        // Deleting card 1 moves card 2 up to number 1, and its photo is renamed with it.
        QCOMPARE(bytesOf(f.path("Foto_Figurine/Calciatori_Foto_A_1.jpg")), QByteArray("front")); // card 2 moved up
        QCOMPARE(f.copies().size(), 1);
        QVERIFY(f.copies().first().endsWith(" eliminazione.zip"));
        QCOMPARE(run({"restore", f.album, f.copies().first(), "--yes"}).status, 0);
        QCOMPARE(bytesOf(f.album), before);
        // After the restore, the photos are back under number 2 and nothing is left under number
        // 1.
        QVERIFY(!QFileInfo::exists(f.path("Foto_Figurine/Calciatori_Foto_A_1.jpg")));
        QCOMPARE(bytesOf(f.path("Foto_Figurine/Calciatori_Foto_A_2.jpg")), QByteArray("front"));
        QCOMPARE(bytesOf(f.path("Foto_Figurine/Calciatori_Foto_B_2.jpg")), QByteArray("back"));
    }

    void importWithoutItsCopyAddsNothing()
    {
        Folder f;
        const QByteArray before = bytesOf(f.album);
        writeBytes(f.path("nuove.csv"), kCsv);
        // The forced failure makes the copy fail, so the import must stop before touching the
        // album.
        album_copies::setFailureForTesting("il disco \u00E8 pieno");
        const Run r = run({"import-csv", f.album, f.path("nuove.csv")});
        QCOMPARE(r.status, int(tool::BadArchiveOrFile));
        QVERIFY2(
            r.err.contains("la copia di sicurezza non \u00E8 stata scritta (il disco \u00E8 pieno); nessuna scheda "
                           "aggiunta all'archivio"),
            qPrintable(r.err));
        QCOMPARE(bytesOf(f.album), before);
    }

    // The whole collection through pack and unpack, byte for byte, and under a new name.
    void packAndUnpack()
    {
        Folder f;
        QTemporaryDir other;
        const QString zip = f.path("collezione.zip");
        const Run packed = run({"pack", f.album, zip, "--json"});
        QVERIFY2(packed.status == 0, qPrintable(packed.err));
        QCOMPARE(packed.json().object().value("photos").toInt(), 2);

        const Run unpacked = run({"unpack", zip, "--folder", other.path(), "--yes"});
        QVERIFY2(unpacked.status == 0, qPrintable(unpacked.err));
        // Every file of the collection must come back byte for byte in the other folder.
        for (const char* name : {"Calciatori.alb", "Calciatori.numeri", "Foto_Figurine/Calciatori_Foto_A_2.jpg",
                                    "Foto_Figurine/Calciatori_Foto_B_2.jpg"})
            QCOMPARE(bytesOf(QDir(other.path()).filePath(name)), bytesOf(f.path(name)));

        // A second unpack into the same folder is refused because an album of that name already
        // exists there.
        const Run again = run({"unpack", zip, "--folder", other.path(), "--yes"});
        QCOMPARE(again.status, int(tool::BadArchiveOrFile));
        QVERIFY(again.err.contains("esiste gi\u00E0 un archivio di nome \"Calciatori\""));

        // Unpacking under a new name also renames the photos to the new album's prefix.
        QCOMPARE(run({"unpack", zip, "Scambi", "--folder", other.path(), "--yes"}).status, 0);
        QCOMPARE(bytesOf(QDir(other.path()).filePath("Foto_Figurine/Scambi_Foto_B_2.jpg")), QByteArray("back"));
    }

    void unpackRefusesADamagedFile()
    {
        Folder f;
        QTemporaryDir other;
        const QString zip = f.path("collezione.zip");
        QCOMPARE(run({"pack", f.album, zip}).status, 0);
        QByteArray bytes = bytesOf(zip);
        // XOR with 0x55 flips bits in one byte a third of the way into the zip, damaging it.
        bytes[bytes.size() / 3] = char(bytes[bytes.size() / 3] ^ 0x55);
        writeBytes(zip, bytes);
        const Run r = run({"unpack", zip, "--folder", other.path(), "--yes"});
        QCOMPARE(r.status, int(tool::BadArchiveOrFile));
        QVERIFY2(r.err.contains("nulla \u00E8 stato scritto"), qPrintable(r.err));
        // The target folder stays empty, so a damaged file leaves nothing partly written.
        QVERIFY(QDir(other.path()).isEmpty());
    }

    // Without --yes the question goes to the error stream; an answer other than sì changes nothing.
    void restoreAsksFirst()
    {
        Folder f;
        const QByteArray before = bytesOf(f.album);
        // The copy is taken directly, then the album is doubled, so a restore would be visible as
        // a change back.
        QVERIFY(album_copies::take(f.album, album_copies::Operation::Import).ok());
        writeBytes(f.album, before + before);
        QProcess companion;
        companion.start(QStringLiteral(ALBUMERO_TOOL_PATH), {"restore", f.album, f.copies().first()});
        QVERIFY(companion.waitForStarted());
        // Any answer other than yes must cancel. Closing the write channel gives the tool end of
        // input after the answer.
        companion.write("n\n");
        companion.closeWriteChannel();
        QVERIFY(companion.waitForFinished(30000));
        QCOMPARE(companion.exitCode(), int(tool::BadArchiveOrFile));
        QVERIFY(QString::fromUtf8(companion.readAllStandardError()).contains("Riportare l'archivio"));
        // The album still holds the doubled bytes, so nothing was restored.
        QCOMPARE(bytesOf(f.album), before + before);
    }

    // A deleted album's copies are still listed, and restore brings it back.
    void deletedAlbumComesBack()
    {
        Folder f;
        const QByteArray before = bytesOf(f.album);
        QVERIFY(album_copies::take(f.album, album_copies::Operation::AlbumDeletion, 1).ok());
        // With the album file gone, only its copies are left for backups and restore to find.
        QVERIFY(QFile::remove(f.album));
        const Run listed = run({"backups", "Calciatori", "--folder", f.dir.path()});
        QCOMPARE(listed.status, 0);
        QVERIFY(listed.out.contains("Eliminazione dell'archivio  2 schede"));
        QCOMPARE(run({"restore", "Calciatori", f.copies().first(), "--folder", f.dir.path(), "--yes"}).status, 0);
        QCOMPARE(bytesOf(f.album), before);
    }

    void commandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        // Each row lacks a required argument or has one too many, so the tool exits with the usage
        // status.
        QTest::newRow("unpack without a file") << QStringList{"unpack"} << int(tool::UsageError);
        QTest::newRow("unpack with too much") << QStringList{"unpack", "a.zip", "B", "C"} << int(tool::UsageError);
        QTest::newRow("restore without a copy") << QStringList{"restore", "Calciatori"} << int(tool::UsageError);
        QTest::newRow("pack without a file") << QStringList{"pack", "Calciatori"} << int(tool::UsageError);
    }
    void commandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QCOMPARE(run(arguments).status, status);
    }
};

ALBUMERO_TEST(ToolCopiesTest)
#include "ToolCopiesTest.moc"
