/*
 * Tests the one-file pack and unpack of a whole album collection. ZIPs are built by hand with
 * libzip, each with a manifest listing every part's size and CRC-32, and some have their size
 * claims patched afterwards to pose as bombs or liars. Folders are snapshotted byte for byte
 * before and after each unpack, so a refused file must leave the folder exactly as it was. The
 * last test drives the replacement journal's stop hook through every step of an unpack, and
 * `cleanup` turns that hook off after each test so a stopped run cannot leak into the next one.
 */
#include "core/copies/CollectionFile.h"
#include "CopiesFixture.h"
#include "core/archive/ArchiveFolder.h"
#include "core/archive/ReplacementJournal.h"
#include "core/copies/Manifest.h"
#include "core/copies/ZipWriter.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

using namespace copies_fixture;

namespace {

// One entry of a ZIP file made by hand.
struct Part
{
    // Entry path inside the archive, stored as UTF-8; it may hold `..`, drive letters or
    // backslashes on purpose.
    QString name;
    QByteArray bytes;
    // When set, the entry is marked as a Unix symbolic link and `bytes` becomes the link's target.
    bool link = false;
};

// A collection file as another program could write it: the parts, and a manifest that names
// them (with `manifestOf` changing what it says first).
QByteArray zipOf(const QList<Part>& parts, const std::function<void(manifest::Manifest&)>& manifestOf = {})
{
    manifest::Manifest m;
    m.kind = manifest::kCollection;
    m.program = "Albumero";
    m.version = "1.0";
    m.album = "Calciatori 2026";
    for (const Part& p : parts) {
        // Each part is listed with its real size and a CRC-32 seeded with 0; the fourth member is
        // left empty.
        m.files.append({p.name, p.bytes.size(), zip_writing::crc32(0, p.bytes.constData(), p.bytes.size()), {}});
        // The card count comes from the album's size in whole records, so `cards(1, 2)` gives 2.
        if (p.name.endsWith(".alb"))
            m.cards = int(p.bytes.size() / card::kRecordSize);
    }
    // Runs after the honest listing but before serialisation, so a test can make the manifest
    // disagree with the parts.
    if (manifestOf)
        manifestOf(m);
    QList<Part> all = parts;
    // The manifest is added last, so it never lists itself among the files.
    all.append({manifest::kName, manifest::toJson(m)});

    zip_error_t error;
    zip_error_init(&error);
    // An in-memory buffer is the archive's target; `zip_source_keep` stops `zip_close` from
    // freeing it, so its bytes can still be read back afterwards.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_source_keep(target);
    for (const Part& p : all) {
        // The buffer is referenced, not copied, so `all` must outlive `zip_close`, which is where
        // the data is actually compressed and written.
        zip_source_t* s = zip_source_buffer(zip, p.bytes.constData(), zip_uint64_t(p.bytes.size()), 0);
        const zip_int64_t i = zip_file_add(zip, p.name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        if (p.link)
            zip_file_set_external_attributes(zip, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(0120777) << 16);
    }
    zip_close(zip);
    QByteArray out;
    zip_stat_t st;
    // The size is read only after `zip_close`, once the whole archive has been written into the
    // buffer.
    zip_source_stat(target, &st);
    zip_source_open(target);
    out.resize(qsizetype(st.size));
    zip_source_read(target, out.data(), st.size);
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return out;
}

// Gives the entry `name` the claim `size` in its local header and the central directory.
QByteArray withClaim(QByteArray zip, const QByteArray& name, quint32 size)
{
    // Writes `size` little-endian over four bytes, e.g. 1000 (0x3E8) becomes E8 03 00 00.
    const auto put = [&](qsizetype at) {
        for (int b = 0; b < 4; ++b)
            zip[at + b] = char((size >> (8 * b)) & 0xFF);
    };
    // In each local file header the name starts at offset 30 and the uncompressed size at 22; the
    // comparison checks only as many bytes as `name` has, so a longer name with the same start
    // also matches.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 1))
        if (zip.mid(at + 30, name.size()) == name)
            put(at + 22);
    // In central directory headers the name starts at 46 and the uncompressed size at 24; both
    // copies are patched so neither one tells the truth.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 1))
        if (zip.mid(at + 46, name.size()) == name)
            put(at + 24);
    return zip;
}

// Every file under a folder, with its bytes: hidden files and staging folders included.
QMap<QString, QByteArray> everything(const QString& root)
{
    QMap<QString, QByteArray> files;
    // Folders are listed too, so a stray empty folder left by an unpack counts as a change.
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), fixtures::readFile(path));
    }
    return files;
}

} // namespace

// The whole collection in one file: packed and unpacked byte for byte, hostile files refused
// with nothing written, never half unpacked.
class CollectionFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Resets the stop hook so a failing stop test cannot make later tests throw `Stopped`.
    void cleanup() { replacement_journal::setStopAfterStepForTesting(0); }

    void roundTripIsByteForByte()
    {
        Album a(3);
        QDir(a.dir()).mkpath("Documenti_Allegati");
        QVERIFY(fixtures::writeFile(QDir(a.dir()).filePath("Documenti_Allegati/ricevuta.pdf"), "%PDF ricevuta"));
        QVERIFY(fixtures::writeFile(QDir(a.dir()).filePath("Documenti_Allegati/altro.txt"), "not named"));
        // A fourth card with no photos; its two attachment names test case-insensitive matching
        // and a missing file.
        card::CardRecord withFile = fixtures::card(4);
        withFile[card::File01] = "Ricevuta.PDF"; // named in another letter case
        withFile[card::File02] = "perduto.doc";  // not in the folder
        QVERIFY(fixtures::writeFile(a.path, fixtures::readFile(a.path) + card::encodeRecord(withFile)));
        const auto before = state(a.dir());

        const QString zip = QDir(a.dir()).filePath("collezione.zip");
        const collection_file::Packed packed = collection_file::pack(a.path, zip);
        QVERIFY2(packed.done, qPrintable(packed.reason));
        QCOMPARE(packed.cards, 4);
        // Two photos for each of the three fixture cards; card 4 has none.
        QCOMPARE(packed.photos, 6);
        // Only `ricevuta.pdf` goes in: it is matched to `Ricevuta.PDF` regardless of case, and
        // `altro.txt` is named by no card.
        QCOMPARE(packed.attachments, 1);
        QCOMPARE(packed.missingAttachments, QStringList{"perduto.doc"});

        QTemporaryDir other;
        const collection_file::Unpacked same = collection_file::unpack(zip, other.path());
        QVERIFY2(same.done, qPrintable(same.reason));
        auto expected = before;
        // The unnamed attachment was not packed, so it cannot come back.
        expected.remove("Documenti_Allegati/altro.txt");
        QCOMPARE(state(other.path()), expected);

        // Under another name its photos take that name; the attachment already there is reused.
        const collection_file::Unpacked renamed = collection_file::unpack(zip, other.path(), "Scambi");
        QVERIFY2(renamed.done, qPrintable(renamed.reason));
        QCOMPARE(fixtures::readFile(QDir(other.path()).filePath("Scambi.alb")), fixtures::readFile(a.path));
        QCOMPARE(fixtures::readFile(QDir(other.path()).filePath("Foto_Figurine/Scambi_Foto_B_3.jpg")),
                 QByteArray("retro 3"));
        // The existing identical attachment is reused, not copied under a numbered name.
        QCOMPARE(QDir(QDir(other.path()).filePath("Documenti_Allegati")).entryList(QDir::Files),
                 QStringList{"ricevuta.pdf"});

        // A name taken is never replaced.
        const auto now = everything(other.path());
        // Differs from "Scambi" only in letter case and is still refused, with the folder left
        // unchanged.
        const collection_file::Unpacked taken = collection_file::unpack(zip, other.path(), "scambi");
        QVERIFY(!taken.done);
        QVERIFY(taken.nameTaken);
        QCOMPARE(everything(other.path()), now);
    }

    // A different document under the same name is never written over: the cards name it anew.
    void differentAttachmentTakesANumberedName()
    {
        Album a(0);
        QDir(a.dir()).mkpath("Documenti_Allegati");
        QVERIFY(fixtures::writeFile(QDir(a.dir()).filePath("Documenti_Allegati/ricevuta.pdf"), "mine"));
        card::CardRecord withFile = fixtures::card(1);
        withFile[card::File01] = "ricevuta.pdf";
        QVERIFY(fixtures::writeFile(a.path, card::encodeRecord(withFile)));
        const QString zip = QDir(a.dir()).filePath("collezione.zip");
        QVERIFY(collection_file::pack(a.path, zip).done);

        QTemporaryDir other;
        QDir(other.path()).mkpath("Documenti_Allegati");
        // Same name in another case but different bytes, so the packed file must not land on it.
        QVERIFY(fixtures::writeFile(QDir(other.path()).filePath("Documenti_Allegati/RICEVUTA.pdf"), "theirs"));
        const collection_file::Unpacked u = collection_file::unpack(zip, other.path());
        QVERIFY2(u.done, qPrintable(u.reason));
        QCOMPARE(fixtures::readFile(QDir(other.path()).filePath("Documenti_Allegati/RICEVUTA.pdf")),
                 QByteArray("theirs"));
        QCOMPARE(fixtures::readFile(QDir(other.path()).filePath("Documenti_Allegati/ricevuta (2).pdf")),
                 QByteArray("mine"));
        CardArchive archive(u.archivePath);
        // The unpacked card is rewritten to point at the numbered copy.
        QCOMPARE(archive.read(1)[card::File01], "ricevuta (2).pdf");
    }

    void hostileFileIsRefusedWithNothingWritten_data()
    {
        QTest::addColumn<QByteArray>("zip");
        // Two records, matching the card count the manifest derives.
        const QByteArray album = cards(1, 2);
        const Part good{"Calciatori 2026.alb", album};
        QTest::newRow("parent folder") << zipOf({good, {"../fuori.alb", "x"}});
        QTest::newRow("inside then out") << zipOf({good, {"Foto_Figurine/../../fuori.jpg", "x"}});
        QTest::newRow("absolute name") << zipOf({good, {"/tmp/fuori.alb", "x"}});
        QTest::newRow("drive name") << zipOf({good, {"C:/fuori.alb", "x"}});
        QTest::newRow("backslashes") << zipOf({good, {"..\\fuori.alb", "x"}});
        QTest::newRow("a link") << zipOf({good, {"Foto_Figurine/Calciatori 2026_Foto_A_1.jpg", "/etc/passwd", true}});
        QTest::newRow("a file of no album") << zipOf({good, {"programma.exe", "MZ"}});
        QTest::newRow("another album's photo") << zipOf({good, {"Foto_Figurine/Altro_Foto_A_1.jpg", "x"}});
        // Flipping the lowest bit makes the checksum wrong while everything else stays consistent.
        QTest::newRow("a checksum that differs") << zipOf({good}, [](manifest::Manifest& m) { m.files[0].crc ^= 1; });
        QTest::newRow("a size that differs") << zipOf({good}, [](manifest::Manifest& m) { m.files[0].size -= 1; });
        // Drops the `.numeri` entry from the listing; the manifest's own entry is not there yet to
        // be dropped.
        QTest::newRow("a file the manifest leaves out")
            << zipOf({good, {"Calciatori 2026.numeri", "1-10"}}, [](manifest::Manifest& m) { m.files.removeLast(); });
        QTest::newRow("no album") << zipOf({{"Calciatori 2026.numeri", "1-10"}});
        QTest::newRow("a copy, not a collection")
            << zipOf({good}, [](manifest::Manifest& m) { m.kind = manifest::kCopy; });
        // Both the entry and the manifest's album name climb out of the folder, so only the name
        // check itself can refuse it.
        QTest::newRow("an album name that leaves the folder")
            << zipOf({{"../x.alb", album}}, [](manifest::Manifest& m) { m.album = "../x"; });
        // A bomb: a few kilobytes that claim gigabytes.
        const QByteArray zeros(4 * 1024 * 1024, '\0');
        // 4 MiB of zeros compresses to a few kilobytes; the manifest and both headers all claim 4
        // 000 000 000 bytes, so they agree and only a size limit can refuse it.
        QTest::newRow("a bomb") << withClaim(zipOf({good, {"Documenti_Allegati/zeri.bin", zeros}},
                                                   [](manifest::Manifest& m) { m.files[1].size = 4000000000LL; }),
                                             "Documenti_Allegati/zeri.bin", 4000000000u);
        // An entry that unpacks to more than it claims.
        QTest::newRow("longer than it claims")
            << withClaim(zipOf({good, {"Documenti_Allegati/lungo.txt", QByteArray(100000, 'a')}},
                               [](manifest::Manifest& m) {
                                   // The claim and its CRC fit the first 1000 bytes, so only
                                   // reading past the claimed length exposes the extra 99 000.
                                   m.files[1].size = 1000;
                                   m.files[1].crc = zip_writing::crc32(0, QByteArray(1000, 'a').constData(), 1000);
                               }),
                         "Documenti_Allegati/lungo.txt", 1000);
        // Starts with a local header signature but is not an archive.
        QTest::newRow("not a zip") << QByteArray("PK\x03\x04 just a few bytes");
    }
    void hostileFileIsRefusedWithNothingWritten()
    {
        QFETCH(QByteArray, zip);
        QTemporaryDir source;
        const QString path = QDir(source.path()).filePath("ostile.zip");
        QVERIFY(fixtures::writeFile(path, zip));
        QTemporaryDir folder;
        // A second album already in the folder makes any change to it visible.
        QVERIFY(fixtures::writeFile(QDir(folder.path()).filePath("Altro.alb"), cards(1, 1)));
        const auto before = everything(folder.path());
        // Empty bytes would be passed as an empty path rather than as a file.
        const collection_file::Unpacked u = collection_file::unpack(zip.isEmpty() ? QString() : path, folder.path());
        QVERIFY(!u.done);
        QVERIFY(!u.reason.isEmpty());
        QCOMPARE(everything(folder.path()), before);
        // Checks the places a traversal entry would reach: beside the source file and the absolute
        // `/tmp` path.
        QVERIFY(!QFileInfo::exists(QDir(source.path()).filePath("fuori.alb")));
        QVERIFY(!QFileInfo::exists("/tmp/fuori.alb"));
    }

    void everyStopPointOfAnUnpack()
    {
        Album a(3);
        const QString zip = QDir(a.dir()).filePath("collezione.zip");
        QVERIFY(collection_file::pack(a.path, zip).done);
        QTemporaryDir expectedFolder;
        // An unpack run without stops gives the only full result that is acceptable.
        QVERIFY(collection_file::unpack(zip, expectedFolder.path()).done);
        const auto after = state(expectedFolder.path());
        for (int stop = 1;; ++stop) {
            QTemporaryDir folder;
            // The hook throws `Stopped` after step `stop`, as a kill at that point would, and each
            // step count gets a fresh folder.
            replacement_journal::setStopAfterStepForTesting(stop);
            bool finished = false;
            try {
                finished = collection_file::unpack(zip, folder.path()).done;
            } catch (const replacement_journal::Stopped&) {
            }
            replacement_journal::setStopAfterStepForTesting(0);
            // The next opening: the album list, then the album when it is listed.
            const QString album = QDir(folder.path()).filePath(a.name + ".alb");
            // Like the program, the album is opened only if the folder listing shows it, which
            // lets the journal finish or undo.
            if (archive_folder::archiveFileNames(folder.path()).contains(a.name + ".alb"))
                openAgain(album);
            const auto found = state(folder.path());
            // A stop may leave nothing or the full result, never a mix.
            QVERIFY2(found.isEmpty() || found == after, qPrintable(QStringLiteral("stopped after step %1").arg(stop)));
            // The first count that lets the unpack finish is past its last step.
            if (finished)
                break;
            // Caps the loop in case a stop hook never lets the unpack finish.
            QVERIFY(stop < 100);
        }
    }
};

ALBUMERO_TEST(CollectionFileTest)
#include "CollectionFileTest.moc"
