#include "core/archive/PhotoFiles.h"
#include "support/FileSizeLimit.h"
#include "support/PhotoFixtures.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTest>

namespace {
const QString kAlbum = QStringLiteral("Album");

QImage filled(QColor colour, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

using photo_fixtures::detailed;
using photo_fixtures::encode;

using fixtures::readFile;
using fixtures::writeFile;

QString front(const QString& position = QStringLiteral("1"))
{
    return photo_files::frontPath(kAlbum, position);
}
QString back(const QString& position = QStringLiteral("1"))
{
    return photo_files::backPath(kAlbum, position);
}
} // namespace

class PhotoFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void namesFollowArchiveAndPosition()
    {
        TestProgramFolder folder;
        QCOMPARE(photo_files::backPath(QStringLiteral(" Calciatori 1970 "), QStringLiteral("3")),
                 folder.path() + QStringLiteral("Foto_Figurine/Calciatori 1970_Foto_B_3.jpg"));
        QCOMPARE(photo_files::frontPath(QStringLiteral("Calciatori 1970"), QStringLiteral(" 12\t")),
                 folder.path() + QStringLiteral("Foto_Figurine/Calciatori 1970_Foto_A_12.jpg"));
    }

    void writeCreatesTheFolderAndKeepsFullSize()
    {
        TestProgramFolder folder;
        const auto written = photo_files::write(kAlbum, QStringLiteral("1"), Photo(filled(Qt::red, {2000, 1500})),
                                               Photo(filled(Qt::blue)));
        QVERIFY(written.ok());
        const auto loaded = photo_files::load(kAlbum, QStringLiteral("1"));
        QCOMPARE(loaded.front.image().size(), QSize(2000, 1500));
        QCOMPARE(loaded.back.image().size(), QSize(40, 30));
        QVERIFY(qBlue(loaded.back.image().pixel(20, 15)) > 200);
        QVERIFY(QFile::exists(folder.file(QStringLiteral("Foto_Figurine/Album_Foto_A_1.jpg"))));
    }

    // A picture from elsewhere (a webcam frame, a bitmap) is stored at quality 95.
    void pictureFromElsewhereIsEncodedAtQuality95()
    {
        TestProgramFolder folder;
        const QImage frame = detailed({320, 240});
        QVERIFY(photo_files::write(kAlbum, QStringLiteral("1"), Photo(frame), Photo(frame)).ok());
        QCOMPARE(readFile(front()), encode(frame, "jpeg", 95));
        QVERIFY(readFile(front()) != encode(frame, "jpeg")); // not the toolkit's default quality
    }

    // A JPEG read and written again keeps its own bytes: loading a 4000 x 3000 photo and saving
    // it leaves a 4000 x 3000 file identical to the one loaded.
    void jpegKeepsItsOriginalBytes()
    {
        TestProgramFolder folder;
        const QByteArray original = encode(detailed({4000, 3000}), "jpeg", 88);
        const QString source = folder.file(QStringLiteral("scansione.jpg"));
        QVERIFY(writeFile(source, original));

        const Photo photo = Photo::read(source);
        QCOMPARE(photo.image().size(), QSize(4000, 3000));
        QVERIFY(photo_files::write(kAlbum, QStringLiteral("1"), photo, photo).ok());
        QCOMPARE(readFile(front()), original);
        QCOMPARE(readFile(back()), original);
        QCOMPARE(QImageReader(front()).size(), QSize(4000, 3000));
    }

    // A card loaded and saved again and again: its files never change after the first save.
    void repeatedSavesLeaveTheFilesAsTheyWere()
    {
        TestProgramFolder folder;
        QVERIFY(
            photo_files::write(kAlbum, QStringLiteral("1"), Photo(detailed({300, 200})), Photo(filled(Qt::blue))).ok());
        const QByteArray firstFront = readFile(front()), firstBack = readFile(back());
        for (int i = 0; i < 10; ++i) {
            const auto loaded = photo_files::load(kAlbum, QStringLiteral("1"));
            QVERIFY(photo_files::write(kAlbum, QStringLiteral("1"), loaded.front, loaded.back).ok());
        }
        QCOMPARE(readFile(front()), firstFront);
        QCOMPARE(readFile(back()), firstBack);
    }

    // A photo of more than the decoder's default 128 MiB (8160 x 6120, a 50-megapixel phone
    // photo) is shown, and written back bit for bit.
    void largePhotoIsDecodedAndKept()
    {
        TestProgramFolder folder;
        QVERIFY(QDir().mkpath(photo_files::folder()));
        QImage big(8160, 6120, QImage::Format_RGB32);
        big.fill(QColor(30, 90, 160));
        const QByteArray original = encode(big, "jpeg", 90);
        big = QImage();
        QVERIFY(!original.isEmpty());
        QVERIFY(writeFile(front(), original));

        const auto loaded = photo_files::load(kAlbum, QStringLiteral("1"));
        QCOMPARE(loaded.front.image().size(), QSize(8160, 6120));
        QVERIFY(photo_files::write(kAlbum, QStringLiteral("1"), loaded.front, Photo(filled(Qt::blue))).ok());
        QCOMPARE(readFile(front()), original);
    }

    // A photo file nobody can decode is written back as it was, never replaced by a picture.
    void undecodableFileSurvivesAWrite()
    {
        TestProgramFolder folder;
        QVERIFY(QDir().mkpath(photo_files::folder()));
        QByteArray cut = encode(detailed({200, 100}), "jpeg", 90);
        cut = "garbage" + cut.mid(7); // a damaged header: no decoder takes it
        QVERIFY(writeFile(front(), cut));

        const auto loaded = photo_files::load(kAlbum, QStringLiteral("1"));
        QVERIFY(!loaded.front.isDecoded());
        QVERIFY(loaded.front.image().isNull());
        QVERIFY(photo_files::write(kAlbum, QStringLiteral("1"), loaded.front, Photo(filled(Qt::blue))).ok());
        QCOMPARE(readFile(front()), cut);
    }

    // A file in another format under the .jpg name is a picture from elsewhere: stored as JPEG.
    void otherFormatIsStoredAsJpeg()
    {
        TestProgramFolder folder;
        QVERIFY(QDir().mkpath(photo_files::folder()));
        const QImage picture = detailed({64, 48});
        QVERIFY(writeFile(front(), encode(picture, "bmp")));
        const auto loaded = photo_files::load(kAlbum, QStringLiteral("1"));
        QVERIFY(loaded.front.isDecoded());
        QVERIFY(!loaded.front.hasOriginal());
        QVERIFY(photo_files::write(kAlbum, QStringLiteral("1"), loaded.front, loaded.front).ok());
        QCOMPARE(readFile(front()), encode(picture, "jpeg", 95));
    }

    void frontAndBackLoadIndependently()
    {
        TestProgramFolder folder;
        QVERIFY(photo_files::write(kAlbum, QStringLiteral("2"), Photo(filled(Qt::red)), Photo(filled(Qt::blue))).ok());
        QVERIFY(QFile::remove(back(QStringLiteral("2"))));
        auto loaded = photo_files::load(kAlbum, QStringLiteral("2"));
        QVERIFY(loaded.front.isDecoded()); // a missing back must not hide a real front
        QVERIFY(loaded.back.isEmpty());

        QVERIFY(photo_files::write(kAlbum, QStringLiteral("3"), Photo(filled(Qt::red)), Photo(filled(Qt::blue))).ok());
        QVERIFY(writeFile(front(QStringLiteral("3")), "not a picture"));
        loaded = photo_files::load(kAlbum, QStringLiteral("3"));
        QVERIFY(!loaded.front.isDecoded());
        QVERIFY(loaded.back.isDecoded());
    }

    // Nothing to write: the result says so and the old file stays whole.
    void emptyPhotoKeepsThePreviousFile()
    {
        TestProgramFolder folder;
        QVERIFY(photo_files::write(kAlbum, QStringLiteral("1"), Photo(filled(Qt::red)), Photo(filled(Qt::blue))).ok());
        const QByteArray before = readFile(front());
        const auto written = photo_files::write(kAlbum, QStringLiteral("1"), Photo(), Photo(filled(Qt::green)));
        QVERIFY(!written.front);
        QVERIFY(written.back);
        QCOMPARE(readFile(front()), before);
    }

    // A disk that fills up during the write: the previous photo stays whole, no temporary
    // file is left behind, and the caller learns that the photo was not written.
    void fullDiskKeepsThePreviousFile()
    {
        TestProgramFolder folder;
        QVERIFY(photo_files::write(kAlbum, QStringLiteral("1"), Photo(filled(Qt::red)), Photo(filled(Qt::blue))).ok());
        const QByteArray frontBefore = readFile(front()), backBefore = readFile(back());
        const Photo large(detailed({800, 600}));
        QVERIFY(large.toJpeg().size() > 64 * 1024);
        photo_files::WriteResult written;
        bool savedAs = true;
        {
            FileSizeLimit limit(16 * 1024);
            written = photo_files::write(kAlbum, QStringLiteral("1"), large, large);
            savedAs = photo_files::saveAs(large, front());
        }
        QVERIFY(!written.front && !written.back && !savedAs);
        QCOMPARE(readFile(front()), frontBefore);
        QCOMPARE(readFile(back()), backBefore);
        QCOMPARE(QDir(photo_files::folder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void folderThatCannotBeCreated()
    {
        TestProgramFolder folder;
        QVERIFY(writeFile(folder.file(QStringLiteral("Foto_Figurine")), {})); // a file where the folder should be
        const auto written =
            photo_files::write(kAlbum, QStringLiteral("1"), Photo(filled(Qt::red)), Photo(filled(Qt::blue)));
        QVERIFY(!written.front && !written.back);
        const auto loaded = photo_files::load(kAlbum, QStringLiteral("1"));
        QVERIFY(loaded.front.isEmpty() && loaded.back.isEmpty());
    }

    // Saving a photo to a file of the collector's choice: encoded by the extension.
    void saveAsEncodesByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fromJpeg");
        QTest::addColumn<QByteArray>("format"); // what the file must hold; empty: no file
        QTest::newRow("jpeg photo to .jpg: its bytes") << "copia.jpg" << true << QByteArray("original");
        QTest::newRow("jpeg photo to .JPEG: its bytes") << "copia.JPEG" << true << QByteArray("original");
        QTest::newRow("frame to .jpg: quality 95") << "copia.jpg" << false << QByteArray("jpeg95");
        QTest::newRow("jpeg photo to .png") << "copia.png" << true << QByteArray("png");
        QTest::newRow("frame to .bmp") << "copia.bmp" << false << QByteArray("bmp");
        QTest::newRow("unknown extension") << "copia.xyz" << true << QByteArray();
    }
    void saveAsEncodesByExtension()
    {
        QFETCH(QString, name);
        QFETCH(bool, fromJpeg);
        QFETCH(QByteArray, format);
        TestProgramFolder folder;
        const QImage picture = detailed({120, 90});
        const QByteArray original = encode(picture, "jpeg", 80);
        Photo photo(picture);
        if (fromJpeg) {
            QVERIFY(writeFile(folder.file(QStringLiteral("sorgente.jpg")), original));
            photo = Photo::read(folder.file(QStringLiteral("sorgente.jpg")));
        }
        const QString target = folder.file(name);
        QCOMPARE(photo_files::saveAs(photo, target), !format.isEmpty());
        if (format.isEmpty()) {
            QVERIFY(!QFile::exists(target));
        } else if (format == "original") {
            QCOMPARE(readFile(target), original);
        } else if (format == "jpeg95") {
            QCOMPARE(readFile(target), encode(picture, "jpeg", 95));
        } else {
            QImageReader reader(target);
            QCOMPARE(reader.format(), format);
            QCOMPARE(reader.size(), QSize(120, 90));
        }
    }
};
ALBUMERO_TEST(PhotoFilesTest)

#include "PhotoFilesTest.moc"
