#include "core/archive/PhotoFiles.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
QImage filled(QColor colour, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
} // namespace

class PhotoFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void namesFollowArchiveAndPosition()
    {
        TestProgramFolder folder;
        QCOMPARE(PhotoFiles::backPath(QStringLiteral(" Calciatori 1970 "), QStringLiteral("3")),
                 folder.path() + QStringLiteral("Foto_Figurine/Calciatori 1970_Foto_B_3.jpg"));
        QCOMPARE(PhotoFiles::frontPath(QStringLiteral("Calciatori 1970"), QStringLiteral(" 12\t")),
                 folder.path() + QStringLiteral("Foto_Figurine/Calciatori 1970_Foto_A_12.jpg"));
    }

    void writeCreatesTheFolderAndKeepsFullSize()
    {
        TestProgramFolder folder;
        const auto written = PhotoFiles::write(QStringLiteral("Album"), QStringLiteral("1"), filled(Qt::red, {2000, 1500}),
                                               filled(Qt::blue));
        QVERIFY(written.ok());
        const auto loaded = PhotoFiles::load(QStringLiteral("Album"), QStringLiteral("1"));
        QCOMPARE(loaded.front.size(), QSize(2000, 1500));
        QCOMPARE(loaded.back.size(), QSize(40, 30));
        QVERIFY(qBlue(loaded.back.pixel(20, 15)) > 200);
        QVERIFY(QFile::exists(folder.file(QStringLiteral("Foto_Figurine/Album_Foto_A_1.jpg"))));
    }

    void frontAndBackLoadIndependently()
    {
        TestProgramFolder folder;
        QVERIFY(PhotoFiles::write(QStringLiteral("Album"), QStringLiteral("2"), filled(Qt::red), filled(Qt::blue)).ok());
        QVERIFY(QFile::remove(PhotoFiles::backPath(QStringLiteral("Album"), QStringLiteral("2"))));
        auto loaded = PhotoFiles::load(QStringLiteral("Album"), QStringLiteral("2"));
        QVERIFY(!loaded.front.isNull()); // a missing back must not hide a real front
        QVERIFY(loaded.back.isNull());

        QVERIFY(PhotoFiles::write(QStringLiteral("Album"), QStringLiteral("3"), filled(Qt::red), filled(Qt::blue)).ok());
        QFile broken(PhotoFiles::frontPath(QStringLiteral("Album"), QStringLiteral("3")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        loaded = PhotoFiles::load(QStringLiteral("Album"), QStringLiteral("3"));
        QVERIFY(loaded.front.isNull());
        QVERIFY(!loaded.back.isNull());
    }

    void failedWriteKeepsThePreviousFile()
    {
        TestProgramFolder folder;
        QVERIFY(PhotoFiles::write(QStringLiteral("Album"), QStringLiteral("1"), filled(Qt::red), filled(Qt::blue)).ok());
        const QString front = PhotoFiles::frontPath(QStringLiteral("Album"), QStringLiteral("1"));
        const QByteArray before = [&] { QFile f(front); f.open(QIODevice::ReadOnly); return f.readAll(); }();

        // A null picture cannot be written: the result says so and the old file stays whole.
        const auto written = PhotoFiles::write(QStringLiteral("Album"), QStringLiteral("1"), QImage(), filled(Qt::green));
        QVERIFY(!written.front);
        QVERIFY(written.back);
        QFile f(front);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void folderThatCannotBeCreated()
    {
        TestProgramFolder folder;
        QFile blocker(folder.file(QStringLiteral("Foto_Figurine")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        const auto written = PhotoFiles::write(QStringLiteral("Album"), QStringLiteral("1"), filled(Qt::red), filled(Qt::blue));
        QVERIFY(!written.front && !written.back);
        const auto loaded = PhotoFiles::load(QStringLiteral("Album"), QStringLiteral("1"));
        QVERIFY(loaded.front.isNull() && loaded.back.isNull());
    }
};
ALBUMERO_TEST(PhotoFilesTest)

#include "PhotoFilesTest.moc"
