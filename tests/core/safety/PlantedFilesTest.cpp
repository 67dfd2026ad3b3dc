#include "core/system/FileSafety.h"
#include "core/system/ProgramFolder.h"
#include "core/access/PasswordStore.h"
#include "core/archive/CardArchive.h"
#include "core/archive/Photo.h"
#include "core/archive/PhotoFiles.h"
#include "core/attachments/AttachmentFolder.h"
#include "core/export/ExportDocument.h"
#include "support/AppTestKit.h"
#include "support/FifoWatchdog.h"
#include "support/PhotoFixtures.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using fixtures::readFile;
using fixtures::writeFile;

namespace {

// What can stand in the folder in place of a file the program reads.
enum class Planted
{
    Fifo,   // a named pipe without a writer: a plain open waits for one for ever
    Folder, // a folder of the file's name
};

bool plant(Planted kind, const QString& path)
{
    QFile::remove(path);
    if (kind == Planted::Folder)
        return QDir().mkpath(path);
    return mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
}

// The export rows of a few cards, without a grid.
class TwoRows : public export_document::Rows
{
public:
    int size() const override { return 2; }
    QString cell(int row, int column) const override { return QStringLiteral("r%1c%2").arg(row).arg(column); }
};

} // namespace

// Files that someone with write access to the shared program folder can leave there: FIFOs,
// folders and symbolic links in place of the files the program reads and writes, and other
// names for the same file.
class PlantedFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void readersNeverWait_data()
    {
        QTest::addColumn<Planted>("kind");
        QTest::newRow("FIFO") << Planted::Fifo;
        QTest::newRow("folder") << Planted::Folder;
    }

    // Every file read from the folder is opened without waiting and refused unless it is a
    // regular file: each reader then does what it does with a damaged or missing file.
    void readersNeverWait()
    {
        QFETCH(Planted, kind);
        TestProgramFolder folder;
        const QString album = folder.file(QStringLiteral("Tubo.alb"));
        const QString photo = photo_files::backPath(QStringLiteral("Tubo"), QStringLiteral("1"));
        const QString settings = folder.file(QStringLiteral("unins000.dll"));
        QVERIFY(QDir().mkpath(photo_files::folder()));
        QVERIFY(plant(kind, album));
        QVERIFY(plant(kind, photo));
        QVERIFY(plant(kind, settings));

        for (auto mode : {CardArchive::Mode::ReadOnly, CardArchive::Mode::Read, CardArchive::Mode::ForWriting}) {
            bool refused = false;
            QVERIFY(returnsWithinASecond(album, [&] {
                try {
                    CardArchive archive(album, mode);
                } catch (const ArchiveError&) {
                    refused = true;
                }
            }));
            QVERIFY(refused);
        }

        Photo back;
        QVERIFY(returnsWithinASecond(photo, [&] { back = Photo::read(photo); }));
        QVERIFY(back.isEmpty()); // a missing photo: the placeholder is shown

        bool damaged = false;
        QVERIFY(returnsWithinASecond(settings, [&] {
            try {
                password_store::matches(QStringLiteral("albumero"));
            } catch (const password_store::ReadError&) {
                damaged = true;
            }
        }));
        QVERIFY(damaged);

        bool copied = true;
        const QString copy = attachment_folder::copyPath(QStringLiteral("tubo.txt"));
        QVERIFY(attachment_folder::ensureFolder());
        QVERIFY(returnsWithinASecond(photo, [&] { copied = attachment_folder::copyFile(photo, copy); }));
        QVERIFY(!copied);
        QVERIFY(!QFileInfo::exists(copy));
    }

    void writesNeverFollowALink_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("dangling");
        for (const char* what : {"photo", "export", "settings", "attachment", "attachment, other letter case"}) {
            QTest::addRow("%s, link to a file", what) << QString::fromLatin1(what) << false;
            QTest::addRow("%s, dangling link", what) << QString::fromLatin1(what) << true;
        }
    }

    // A symbolic link planted in place of a file the program writes is refused: the write
    // fails as a full disk would, the link's target is neither changed nor created, and the
    // link stays as it was.
    void writesNeverFollowALink()
    {
        QFETCH(QString, what);
        QFETCH(bool, dangling);
        TestProgramFolder folder;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("bersaglio"));
        const QByteArray before("dati di un altro file");
        if (!dangling)
            QVERIFY(writeFile(target, before));
        QVERIFY(writeFile(folder.file(QStringLiteral("unins000.dll")), app_test::shippedSettings()));
        QVERIFY(QDir().mkpath(photo_files::folder()));
        QVERIFY(attachment_folder::ensureFolder());
        const QString source = folder.file(QStringLiteral("ricevuta.txt"));
        QVERIFY(writeFile(source, "ricevuta"));

        QString link;
        if (what == QLatin1String("photo"))
            link = photo_files::backPath(QStringLiteral("Album"), QStringLiteral("1"));
        else if (what == QLatin1String("export"))
            link = export_document::filePath();
        else if (what == QLatin1String("settings"))
            link = folder.file(QStringLiteral("unins000.dll"));
        else if (what == QLatin1String("attachment"))
            link = attachment_folder::folder() + QStringLiteral("/ricevuta.txt");
        else
            link = attachment_folder::folder() + QStringLiteral("/RICEVUTA.TXT");
        QFile::remove(link);
        if (!QFile::link(target, link))
            QSKIP("this system cannot make symbolic links");

        bool written = true;
        if (what == QLatin1String("photo")) {
            const Photo picture(photo_fixtures::detailed(QSize(40, 30)));
            const photo_files::WriteResult result =
                photo_files::write(QStringLiteral("Album"), QStringLiteral("1"), picture, picture);
            QVERIFY(result.front);
            written = result.back;
            QVERIFY(!photo_files::saveAs(picture, link));
        } else if (what == QLatin1String("export")) {
            written = export_document::writeFile(link, TwoRows());
        } else if (what == QLatin1String("settings")) {
            try {
                password_store::store(QStringLiteral("nuova"));
            } catch (const password_store::WriteError&) {
                written = false;
            }
        } else {
            // The record names the file in its own letter case; the folder's name that
            // matches it without regard to case is the one written to.
            QCOMPARE(attachment_folder::copyPath(QStringLiteral("Ricevuta.txt")), link);
            written = attachment_folder::copyFile(source, attachment_folder::copyPath(QStringLiteral("Ricevuta.txt")));
        }
        QVERIFY(!written);
        QVERIFY(QFileInfo(link).isSymLink());
        if (dangling)
            QVERIFY(!QFileInfo::exists(target));
        else
            QCOMPARE(readFile(target), before);
    }

    // Two paths are the same file when the system says so, however they spell it: a hard
    // link is the file itself, two different files with the same bytes are not.
    void sameFileIsTheSystemsIdentity()
    {
        TestProgramFolder folder;
        const QString album = folder.file(QStringLiteral("Album.alb"));
        const QString alias = folder.file(QStringLiteral("alias/copia.csv"));
        const QString twin = folder.file(QStringLiteral("gemello.alb"));
        QVERIFY(writeFile(album, "schede"));
        QVERIFY(writeFile(twin, "schede"));
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("alias"))));
        QCOMPARE(::link(QFile::encodeName(album).constData(), QFile::encodeName(alias).constData()), 0);

        QVERIFY(file_safety::sameFile(album, alias));
        QVERIFY(file_safety::sameFile(album, folder.file(QStringLiteral("alias/../Album.alb"))));
        QVERIFY(attachment_folder::isSameFile(alias, album));
        QVERIFY(!file_safety::sameFile(album, twin));
        QVERIFY(!file_safety::sameFile(album, folder.file(QStringLiteral("assente.alb"))));
    }

    // An album whose length says more than 2^31 - 1 records (a sparse file of terabytes) is
    // refused with an error, never counted modulo 2^32 (which would have the next card written
    // over card 6); one of exactly 2^31 - 1 records is counted and takes no more.
    void hugeSparseAlbumIsRefusedNotWrapped_data()
    {
        QTest::addColumn<qint64>("records");
        QTest::addColumn<bool>("counted");
        QTest::newRow("2^32 + 5 records") << (qint64(1) << 32) + 5 << false;
        QTest::newRow("2^31 records") << (qint64(1) << 31) << false;
        QTest::newRow("2^31 - 1 records") << (qint64(1) << 31) - 1 << true;
    }

    void hugeSparseAlbumIsRefusedNotWrapped()
    {
        QFETCH(qint64, records);
        QFETCH(bool, counted);
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Enorme.alb"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (!file.resize(records * card::kRecordSize))
                QSKIP("this file system does not hold a sparse file of this length");
        }
        const qint64 size = QFileInfo(path).size();
        {
            CardArchive archive(path);
            if (counted)
                QCOMPARE(archive.count(), int(records));
            else
                QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.count());
            QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.append(fixtures::card(1)));
        }
        QCOMPARE(QFileInfo(path).size(), size);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(card::kRecordSize * 8), QByteArray(card::kRecordSize * 8, '\0')); // no card written in
    }
};
ALBUMERO_TEST(PlantedFilesTest)

#include "PlantedFilesTest.moc"
