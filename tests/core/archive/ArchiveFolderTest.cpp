/*
 * Tests archive_folder and photo_files on files built in a TestProgramFolder. isSafeName accepts
 * or refuses archive names. archiveFileNames lists .alb files, leaving out links, unsafe or
 * overlong names and duplicate spellings. nameFits measures a name in bytes against the file
 * system, with the longest photo suffix added. createEmpty makes an empty archive but never
 * overwrites one or follows a link. removeAlbum deletes an archive with its own photos in
 * Foto_Figurine and its side files, and returns a Deletion telling whether the archive went and
 * which photos were left.
 */
#include "core/archive/ArchiveFolder.h"
#include "core/archive/PhotoFiles.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/Undeletable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class ArchiveFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void nameRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        // A leading dot is allowed; "." and ".." are not.
        QTest::newRow("plain") << "Calciatori 1970" << true;
        QTest::newRow("accents and a leading dot") << QString::fromUtf8(".Élite àè") << true;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("tab") << "a\tb" << false;
        // DEL and C1 controls are refused, just as ASCII controls are.
        QTest::newRow("DEL") << QString("a") + QChar(127) << false;
        QTest::newRow("C1 control") << QString("a") + QChar(0x85) << false;
        // "°" and "ç" are refused while "É", "à" and "è" pass, so the rule does not follow the
        // script alone.
        QTest::newRow("degree sign") << QString::fromUtf8("n°1") << false;
        QTest::newRow("c cedilla") << QString::fromUtf8("Françoise") << false;
        // Invisible format characters are refused: the override, the zero-width space, a byte
        // order mark inside the name and the soft hyphen.
        QTest::newRow("right-to-left override") << QString::fromUtf8("Figurine\u202Egpj.alb") << false;
        QTest::newRow("zero-width space") << QString::fromUtf8("Coppa\u200BItalia") << false;
        QTest::newRow("byte order mark inside") << QString::fromUtf8("Coppa\uFEFF1970") << false;
        QTest::newRow("soft hyphen") << QString::fromUtf8("Cal\u00ADciatori") << false;
        // CJK characters and emoji outside the Basic Multilingual Plane are accepted.
        QTest::newRow("CJK") << QString::fromUtf8("足球 1970") << true;
        QTest::newRow("emoji") << QString::fromUtf8("Mondiali \U0001F3C6\u26BD") << true;
    }

    void nameRules()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(archive_folder::isSafeName(name), safe);
    }

    // A symbolic link is no archive: not listed, whether it points to an archive file of
    // another folder or to nothing; and a dangling one keeps its name taken, so a creation
    // never makes its target outside the folder.
    void symbolicLinksAreNotListed()
    {
        TestProgramFolder folder;
        // The link targets live in a temporary directory outside the program folder.
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("Fuori.alb"));
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        {
            QFile f(folder.file(QStringLiteral("Vero.alb")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        if (!QFile::link(target, folder.file(QStringLiteral("Collegamento.alb"))))
            QSKIP("this system cannot make symbolic links");
        // This link is left dangling: Manca.alb is never created.
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("Manca.alb")), folder.file(QStringLiteral("Rotto.alb"))));

        QCOMPARE(archive_folder::archiveFileNames(folder.path()), QStringList{QStringLiteral("Vero.alb")});
        // The dangling link still takes its name, and the check ignores case.
        QVERIFY(archive_folder::nameTaken(folder.path(), QStringLiteral("rotto.alb")));
        QVERIFY(!archive_folder::createEmpty(folder.file(QStringLiteral("Rotto.alb")), nullptr));
        // The refused creation must not have made the link's target outside the folder.
        QVERIFY(!QFileInfo::exists(elsewhere.filePath(QStringLiteral("Manca.alb"))));
    }

    void listLeavesOutNamesTheCreationWouldRefuse_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("listed");
        // With ".alb" added the archive name itself is exactly nameLimit characters long, but it
        // leaves no room for the photo suffix.
        const QString longName = QString(archive_folder::nameLimit(QDir::tempPath()) - 4, u'a') + ".alb";
        QTest::newRow("right-to-left override")
            << QStringList{QString::fromUtf8("x\u202Egnp.alb"), "Vero.alb"} << QStringList{"Vero.alb"};
        // The literal is split so that "b" is not read as part of the \x01 escape, which would
        // turn it into \x1b.
        QTest::newRow("control character") << QStringList{"a\x01"
                                                          "b.alb",
                                                          "a\tb.alb", "Vero.alb"}
                                           << QStringList{"Vero.alb"};
        // Once the extension is removed, each name has a blank at its start or end, so none is
        // listed.
        QTest::newRow("blanks around the name")
            << QStringList{" spazio .alb", "spazio .alb", " spazio.alb"} << QStringList{};
        QTest::newRow("blank name") << QStringList{".alb", " .alb", "Vero.alb"} << QStringList{"Vero.alb"};
        QTest::newRow("too long for its photo files") << QStringList{longName, "Vero.alb"} << QStringList{"Vero.alb"};
        // The three files give one archive name, and the one spelt ".alb" exactly is listed.
        QTest::newRow("spelt exactly wins") << QStringList{"X.ALB", "X.alb", "X.Alb"} << QStringList{"X.alb"};
        QTest::newRow("blanks around lose") << QStringList{" spazio .alb", "spazio.alb"} << QStringList{"spazio.alb"};
        // With no exact spelling, a single one is still listed: here "Y.ALB".
        QTest::newRow("no exact spelling: one of them") << QStringList{"Y.Alb", "Y.ALB"} << QStringList{"Y.ALB"};
        // A different case in the name itself makes a separate archive; in the expected list the
        // capitals come first.
        QTest::newRow("other letter case is another name")
            << QStringList{"coppa.alb", "COPPA.alb"} << QStringList{"COPPA.alb", "coppa.alb"};
    }

    // A file whose archive name the creation window would refuse is not listed (it would show
    // as another name: "x\u202Egnp.alb" shows as "xbla.png"), and of files that give one archive
    // name, and so share their photo files, one alone is listed. The files stay on disk.
    void listLeavesOutNamesTheCreationWouldRefuse()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, listed);
        TestProgramFolder folder;
        for (const QString& name : files)
            QVERIFY2(fixtures::writeFile(folder.file(name), "x"), qPrintable(name));
        QCOMPARE(archive_folder::archiveFileNames(folder.path()), listed);
        for (const QString& name : files)
            QVERIFY(QFileInfo::exists(folder.file(name)));
    }

    // A name fits when the archive and its photo files up to position 999999 can all be
    // created; the limit is in bytes, so accented letters count double in UTF-8.
    void nameLengthFollowsTheFileSystem_data()
    {
        QTest::addColumn<int>("ascii");
        QTest::addColumn<int>("accented");
        QTest::addColumn<bool>("fits");
        // The room is the name limit less the 18 characters of the longest photo suffix: a limit
        // of 255 leaves 237.
        const int room = archive_folder::nameLimit(QDir::tempPath()) - int(strlen("_Foto_A_999999.jpg"));
        QTest::newRow("longest plain name") << room << 0 << true;
        QTest::newRow("one more") << room + 1 << 0 << false;
        QTest::newRow("250 characters") << 250 << 0 << false;
        // "è" takes two bytes in UTF-8, so room/2 accents plus room - 2*(room/2) plain letters
        // fill exactly `room` bytes. With a room of 237 that is 118 accents and 1 letter; the next
        // row adds one letter, making 238.
        QTest::newRow("accents at the limit") << room - 2 * (room / 2) << room / 2 << true;
        QTest::newRow("one accent too many") << room - 2 * (room / 2) + 1 << room / 2 << false;
        QTest::newRow("short") << 20 << 5 << true;
    }
    void nameLengthFollowsTheFileSystem()
    {
        QFETCH(int, ascii);
        QFETCH(int, accented);
        QFETCH(bool, fits);
        TestProgramFolder folder;
        const QString name = QString(ascii, u'a') + QString(accented, QChar(0xE8));
        QCOMPARE(archive_folder::nameFits(folder.path(), name), fits);
        if (!fits)
            return;
        // What is accepted can really be created.
        QString error;
        // The accepted name must really work, both as an archive and as the longest back-side
        // photo name.
        QVERIFY2(archive_folder::createEmpty(folder.file(name + QStringLiteral(".alb")), &error), qPrintable(error));
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("Foto_Figurine"))));
        QFile photo(folder.file(QStringLiteral("Foto_Figurine/") + name + QStringLiteral("_Foto_B_999999.jpg")));
        QVERIFY2(photo.open(QIODevice::WriteOnly), qPrintable(photo.errorString()));
    }

    // An existing archive, in whatever letter case, is never emptied by a creation.
    void creationNeverEmptiesAnArchive()
    {
        TestProgramFolder folder;
        const QString existing = folder.file(QStringLiteral("Coppa.alb"));
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The 3555 bytes make any emptying of the file show in its size.
            f.write(QByteArray(3555, 'x'));
        }
        QVERIFY(archive_folder::nameTaken(folder.path(), QStringLiteral("COPPA.ALB")));
        QString error;
        QVERIFY(!archive_folder::createEmpty(existing, &error));
        // The refusal message is in Italian, begins with this phrase and names the file.
        QVERIFY2(error.startsWith(QStringLiteral("Impossibile creare il file")) && error.contains("Coppa.alb"),
                 qPrintable(error));
        QCOMPARE(QFile(existing).size(), 3555);

        QVERIFY(archive_folder::createEmpty(folder.file(QStringLiteral("Nuovo.alb")), &error));
        QCOMPARE(QFile(folder.file(QStringLiteral("Nuovo.alb"))).size(), 0);
        QVERIFY(archive_folder::remove(folder.file(QStringLiteral("Nuovo.alb"))));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("Nuovo.alb"))));
    }

    // Deleting an album deletes its photo files, exactly those named after it, and its side
    // files; the files of an album whose name only begins with its name stay.
    void deletingAnAlbumDeletesItsPhotosAndSideFiles()
    {
        TestProgramFolder folder;
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("Foto_Figurine"))));
        // A photo belongs to the album when A or B and any run of digits follow its name, leading
        // zeros included.
        const QStringList album = {"Prova_Foto_A_1.jpg", "Prova_Foto_B_1.jpg", "Prova_Foto_A_123456.jpg",
                                   "Prova_Foto_B_007.jpg"};
        // These belong to other albums whose names start with "Prova", or they break the pattern:
        // a wrong side letter, missing or non-digit numbers, another extension, a sign or a
        // lower-case side.
        const QStringList others = {
            "Prova_Foto_A_Foto_A_1.jpg", // album "Prova_Foto_A"
            "Prova_Foto_A_Foto_B_2.jpg", // album "Prova_Foto_A"
            "Prova 2_Foto_A_1.jpg",      // album "Prova 2"
            "XProva_Foto_A_1.jpg",       "Prova_Foto_C_1.jpg",     "Prova_Foto_A_.jpg",   "Prova_Foto_A_1a.jpg",
            "Prova_Foto_A_1.jpeg",       "Prova_Foto_A_1.jpg.bak", "Prova_Foto_A_-1.jpg", "Prova_Foto_a_1.jpg",
        };
        for (const QString& name : album + others)
            QVERIFY(fixtures::writeFile(folder.file(QStringLiteral("Foto_Figurine/") + name), "jpeg"));
        // Prova.txt has no extension that is passed in, so only the .numeri side file counts
        // besides the archive.
        for (const char* name : {"Prova.alb", "Prova_Foto_A.alb", "Prova.numeri", "Prova_Foto_A.numeri", "Prova.txt"})
            QVERIFY(fixtures::writeFile(folder.file(QLatin1String(name)), "file"));

        const archive_folder::Deletion done =
            archive_folder::removeAlbum(folder.path(), QStringLiteral("Prova.alb"), {QStringLiteral(".numeri")});
        QVERIFY(done.archiveGone);
        // Nothing was left, so the list of remaining photos is empty.
        QCOMPARE(done.left, QStringList());
        QStringList expected = others;
        expected.sort();
        QCOMPARE(QDir(folder.file(QStringLiteral("Foto_Figurine"))).entryList(QDir::Files, QDir::Name), expected);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
                 QStringList({"Prova.txt", "Prova_Foto_A.alb", "Prova_Foto_A.numeri"}));
        for (const QString& name : album)
            QVERIFY(photo_files::isPhotoFileOf(name, QStringLiteral("Prova")));
        QVERIFY(!photo_files::isPhotoFileOf(QStringLiteral("Prova_Foto_A_Foto_A_1.jpg"), QStringLiteral("Prova")));
        // A photo name is matched against the whole album name, so this one belongs to
        // "Prova_Foto_A" and not to "Prova".
        QVERIFY(photo_files::isPhotoFileOf(QStringLiteral("Prova_Foto_A_Foto_A_1.jpg"), QStringLiteral("Prova_Foto_A")));
    }

    // An archive that stays keeps its photos; a photo that stays is named.
    void whatCannotBeDeletedIsTold()
    {
        TestProgramFolder folder;
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("Foto_Figurine"))));
        const QString front = folder.file(QStringLiteral("Foto_Figurine/Prova_Foto_A_1.jpg"));
        const QString back = folder.file(QStringLiteral("Foto_Figurine/Prova_Foto_B_1.jpg"));
        QVERIFY(fixtures::writeFile(front, "front"));
        QVERIFY(fixtures::writeFile(back, "back"));

        // The archive's name belongs to a folder holding a file: it cannot be removed as a file.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Prova.alb")));
        QVERIFY(fixtures::writeFile(folder.file(QStringLiteral("Prova.alb/dentro")), "x"));
        archive_folder::Deletion done = archive_folder::removeAlbum(folder.path(), QStringLiteral("Prova.alb"));
        QVERIFY(!done.archiveGone);
        QVERIFY(QFile::exists(front) && QFile::exists(back));
        // The directory is cleared away so the archive can be written as a file below.
        QVERIFY(QDir(folder.file(QStringLiteral("Prova.alb"))).removeRecursively());

        // The back photo cannot be deleted (the photo folder may become read-only for that);
        // the rest of the album goes all the same.
        QVERIFY(QFile::remove(front));
        QVERIFY(fixtures::writeFile(folder.file(QStringLiteral("Prova.alb")), "archive"));
        QVERIFY(fixtures::writeFile(folder.file(QStringLiteral("Prova.numeri")), "side"));
        {
            // While `stuck` exists, the test expects this photo to stay undeletable; where holds()
            // is false the test is skipped.
            Undeletable stuck(back);
            if (!stuck.holds())
                QSKIP("no way to keep a file from being deleted here");
            done = archive_folder::removeAlbum(folder.path(), QStringLiteral("Prova.alb"), {QStringLiteral(".numeri")});
        }
        QVERIFY(done.archiveGone);
        // The photo left behind is named relative to the program folder, in native separators.
        QCOMPARE(done.left, QStringList{QDir::toNativeSeparators(QStringLiteral("Foto_Figurine/Prova_Foto_B_1.jpg"))});
        QVERIFY(QFile::exists(back));
        // The side file is still removed even though a photo stayed.
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("Prova.numeri"))));
    }
};

ALBUMERO_TEST(ArchiveFolderTest)
#include "ArchiveFolderTest.moc"
