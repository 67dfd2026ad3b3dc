/*
 * Tests attachment_folder, which keeps copies of attached files in Documenti_Allegati inside the
 * program folder. fileNameOf reduces a name from a card's record to its last part. copyPath finds
 * the copy for such a name without leaving the folder, and attach copies a chosen file in under a
 * free name, numbering it with numberedName when the name is taken. copyFile replaces a
 * destination with every byte of the source, or on failure leaves the destination and the folder
 * as they were and fills in an error message. Each case runs in a fresh TestProgramFolder, with
 * FileSizeLimit and FIFOs used to provoke failures and hangs.
 */
#include "core/attachments/AttachmentFolder.h"
#include "support/FifoWatchdog.h"
#include "support/FileSizeLimit.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
// Byte i is seed plus (i * 7) % 251: with seed 'a' (97), byte 1 is 104, 'h'. The cycle of 251 is
// not a power of two, so a chunk lost or repeated in a copy shows up as a difference.
QByteArray pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 % 251);
    return bytes;
}

using fixtures::readFile;
using fixtures::writeFile;

} // namespace

class AttachmentFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void namesFromARecordAreReducedToTheirFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "bio.pdf"
                               << "bio.pdf";
        QTest::newRow("blanks and controls") << " \tbio.pdf \r\n"
                                             << "bio.pdf";
        QTest::newRow("inner blank kept") << "scheda giocatore.pdf"
                                          << "scheda giocatore.pdf";
        QTest::newRow("parent folders") << "../../x"
                                        << "x";
        // Backslash separates parts just as slash does.
        QTest::newRow("parent folders, backslash") << "..\\..\\x"
                                                   << "x";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "passwd";
        QTest::newRow("windows absolute") << "C:\\Windows\\win.ini"
                                          << "win.ini";
        // A drive letter and colon with no separator after them is dropped as well.
        QTest::newRow("drive relative") << "c:win.ini"
                                        << "win.ini";
        QTest::newRow("network share") << "\\\\server\\share\\bio.pdf"
                                       << "bio.pdf";
        // Both separators count, and the blank that leads the last part is trimmed with the rest,
        // giving "c.pdf".
        QTest::newRow("mixed separators") << "a/b\\ c.pdf "
                                          << "c.pdf";
        // A name whose last part is "..", "." or nothing names no file, so the result is empty.
        QTest::newRow("parent alone") << ".."
                                      << "";
        QTest::newRow("ends in parent") << "a/.."
                                        << "";
        QTest::newRow("ends in dot") << "a\\."
                                     << "";
        QTest::newRow("ends in separator") << "documenti/"
                                           << "";
        QTest::newRow("blank") << "   "
                               << "";
    }

    void namesFromARecordAreReducedToTheirFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        QCOMPARE(attachment_folder::fileNameOf(name), fileName);
    }

    // The numbered name of a copy: the number before the extension, and the whole no longer
    // than a record's attachment field (250 characters), so the slot names the file it stands for.
    void numberedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("extension") << "ricevuta.txt" << 2 << "ricevuta (2).txt";
        QTest::newRow("two dots") << "scansione.fronte.jpg" << 3 << "scansione.fronte (3).jpg";
        QTest::newRow("no extension") << "LEGGIMI" << 2 << "LEGGIMI (2)";
        QTest::newRow("leading dot only") << ".profilo" << 2 << ".profilo (2)";
        // 246 a's plus ".pdf" make 250 characters. " (12)" adds 5, so 5 a's go: 241 + 5 + 4 = 250,
        // and the extension stays.
        QTest::newRow("long") << QString(246, u'a') + ".pdf" << 12 << QString(241, u'a') + " (12).pdf";
    }

    void numberedNames()
    {
        QFETCH(QString, name);
        QFETCH(int, n);
        QFETCH(QString, numbered);
        QCOMPARE(attachment_folder::numberedName(name, n), numbered);
        QVERIFY(numbered.size() <= 250);
    }

    // A FIFO in the folder under the chosen file's name is no copy to compare with: the file
    // goes under the next name, and nothing waits for the FIFO. A FIFO chosen to attach is
    // refused, even when its name is taken.
    // A name with characters that have no letter near is copied under a name every file
    // system takes, which the card's record holds as it is.
    void nameWithoutNearLettersTakesUnderscores()
    {
        TestProgramFolder folder;
        QTemporaryDir elsewhere;
        // The name holds two ideographs and a '?'; each of the three becomes '_' in "___.pdf", and
        // the extension is kept.
        const QString source = QDir(elsewhere.path()).filePath(QStringLiteral("\u6536\u636E?.pdf"));
        QVERIFY(writeFile(source, "ricevuta"));
        const std::optional<attachment_folder::Attached> attached = attachment_folder::attach(source);
        QVERIFY(attached);
        QCOMPARE(attached->name, QStringLiteral("___.pdf"));
        QCOMPARE(readFile(QDir(attachment_folder::folder()).filePath(attached->name)), QByteArray("ricevuta"));
    }

    void attachNeverWaitsOnAFifo()
    {
        TestProgramFolder program;
        QVERIFY(attachment_folder::ensureFolder());
        const QString planted = attachment_folder::folder() + QStringLiteral("/ricevuta.txt");
        // A FIFO is planted where the copy "ricevuta.txt" would go, so opening it for reading
        // would block until a writer appeared.
        QCOMPARE(::mkfifo(QFile::encodeName(planted).constData(), 0600), 0);
        const QString source = program.file(QStringLiteral("ricevuta.txt"));
        QVERIFY(writeFile(source, "ricevuta"));
        std::optional<attachment_folder::Attached> attached;
        // The call must come back within a second; hanging on the FIFO would fail the case.
        QVERIFY(returnsWithinASecond(planted, [&] { attached = attachment_folder::attach(source); }));
        QVERIFY(attached);
        QCOMPARE(attached->name, QStringLiteral("ricevuta (2).txt"));
        // Both flags are set: a new copy was made, and under a name other than the source's.
        QVERIFY(attached->created && attached->renamed);
        QCOMPARE(readFile(attachment_folder::folder() + QStringLiteral("/ricevuta (2).txt")), QByteArray("ricevuta"));

        const QString fifo = program.file(QStringLiteral("tubo/ricevuta.txt"));
        QVERIFY(QDir().mkpath(program.file(QStringLiteral("tubo"))));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Here the source itself is a FIFO, and attach refuses it without blocking on a read.
        QVERIFY(returnsWithinASecond(fifo, [&] { attached = attachment_folder::attach(fifo); }));
        QVERIFY(!attached);
        // QDir::System makes the FIFO show in the listing, so the comparison proves nothing was
        // added beyond the planted FIFO and the earlier copy.
        QCOMPARE(QDir(attachment_folder::folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList({"ricevuta (2).txt", "ricevuta.txt"}));
    }

    void copyPathStaysInTheFolder()
    {
        TestProgramFolder program;
        const QString folder = program.file(QStringLiteral("Documenti_Allegati"));
        QCOMPARE(attachment_folder::folder(), folder);
        // A file of that name beside the folder is never the one meant.
        QVERIFY(writeFile(program.file(QStringLiteral("x")), "outside"));
        // "../x" resolves to x inside the folder, not to the file x just written beside it.
        QCOMPARE(attachment_folder::copyPath(QStringLiteral("../x")), folder + QStringLiteral("/x"));
        // An absolute path is also reduced to its file name within the folder.
        QCOMPARE(attachment_folder::copyPath(program.file(QStringLiteral("x"))), folder + QStringLiteral("/x"));
        // Names that reduce to nothing give an empty path.
        QCOMPARE(attachment_folder::copyPath(QStringLiteral("..")), QString());
        QCOMPARE(attachment_folder::copyPath(QStringLiteral(" ")), QString());
    }

    void copyPathIgnoresTheCaseOfLetters()
    {
        TestProgramFolder program;
        QVERIFY(attachment_folder::ensureFolder());
        const QString folder = attachment_folder::folder();
        QVERIFY(writeFile(folder + QStringLiteral("/Bio.PDF"), "copy"));
        // An existing copy that differs only in a-z case is found and returned with its own
        // spelling.
        QCOMPARE(attachment_folder::copyPath(QStringLiteral("bio.pdf")), folder + QStringLiteral("/Bio.PDF"));
        // Only a to z fold: an accented capital is another letter.
        QVERIFY(writeFile(folder + QStringLiteral("/\u00C8.txt"), "copy"));
        // È and è do not fold together, so the path returned is è.txt, which does not exist.
        QCOMPARE(attachment_folder::copyPath(QStringLiteral("\u00E8.txt")), folder + QStringLiteral("/\u00E8.txt"));
        // A name with wildcard characters is a name, not a pattern.
        QCOMPARE(attachment_folder::copyPath(QStringLiteral("*.pdf")), folder + QStringLiteral("/*.pdf"));
    }

    void copyReplacesTheDestinationWithEveryByte()
    {
        TestProgramFolder program;
        QVERIFY(attachment_folder::ensureFolder());
        const QString source = program.file(QStringLiteral("bio.pdf"));
        const QString destination = attachment_folder::folder() + QStringLiteral("/bio.pdf");
        // Larger than one chunk of the copy, and not a multiple of it.
        const QByteArray bytes = pattern(700 * 1024 + 13, 'a');
        QVERIFY(writeFile(source, bytes));
        QVERIFY(writeFile(destination, "old copy"));
        QString error;
        QVERIFY(attachment_folder::copyFile(source, destination, &error));
        QCOMPARE(readFile(destination), bytes);
        // Only bio.pdf remains, so no partial or temporary file is left beside it.
        QCOMPARE(QDir(attachment_folder::folder()).entryList(QDir::Files), QStringList{QStringLiteral("bio.pdf")});
        QVERIFY(writeFile(source, QByteArray()));
        // An empty source leaves an empty destination, not the old content, and the error argument
        // may be omitted.
        QVERIFY(attachment_folder::copyFile(source, destination));
        QCOMPARE(QFileInfo(destination).size(), 0);
    }

    void copyOntoItselfKeepsTheFile()
    {
        TestProgramFolder program;
        QVERIFY(attachment_folder::ensureFolder());
        const QString path = attachment_folder::folder() + QStringLiteral("/bio.pdf");
        QVERIFY(writeFile(path, "the only original"));
        // isSameFile resolves the ".." in the second path and sees the same file.
        QVERIFY(attachment_folder::isSameFile(
            path, program.file(QStringLiteral("Documenti_Allegati/../Documenti_Allegati/bio.pdf"))));
        // Copying a file onto itself succeeds and keeps its content whole.
        QVERIFY(attachment_folder::copyFile(path, path));
        QCOMPARE(readFile(path), QByteArray("the only original"));
    }

    void failedCopyLeavesThePreviousCopyAndNoPart_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("disk full") << "disk full";
        QTest::newRow("source vanished") << "source vanished";
        QTest::newRow("destination is a folder") << "destination is a folder";
        QTest::newRow("read-only folder") << "read-only folder";
    }

    void failedCopyLeavesThePreviousCopyAndNoPart()
    {
        QFETCH(QString, failure);
        TestProgramFolder program;
        QVERIFY(attachment_folder::ensureFolder());
        const QString folder = attachment_folder::folder();
        QString source = program.file(QStringLiteral("bio.pdf"));
        const QString destination = folder + QStringLiteral("/bio.pdf");
        QVERIFY(writeFile(source, pattern(200 * 1024, 'b')));
        QVERIFY(writeFile(destination, "previous copy"));
        // The listing includes hidden entries, so a leftover temporary file would show.
        QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        QString error;
        // copied starts true so that a branch which never calls copyFile cannot pass the !copied
        // check.
        bool copied = true;
        if (failure == QLatin1String("disk full")) {
            // A 64 KiB cap, below the 200 KiB source, makes a write fail part-way while limit is
            // in scope.
            FileSizeLimit limit(64 * 1024);
            copied = attachment_folder::copyFile(source, destination, &error);
        } else if (failure == QLatin1String("source vanished")) {
            QVERIFY(QFile::remove(source));
            copied = attachment_folder::copyFile(source, destination, &error);
        } else if (failure == QLatin1String("destination is a folder")) {
            QVERIFY(QDir(folder).mkdir(QStringLiteral("scan.jpg")));
            // The listing is taken again after mkdir, so the new folder is part of what is
            // expected.
            before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            copied = attachment_folder::copyFile(source, folder + QStringLiteral("/scan.jpg"), &error);
            QVERIFY(QFileInfo(folder + QStringLiteral("/scan.jpg")).isDir());
        } else {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            // Writing a probe shows whether this user ignores the read-only right; copyFile is
            // tried only when the probe fails.
            const bool bypassed = writeFile(folder + QStringLiteral("/probe"), "x");
            if (!bypassed)
                copied = attachment_folder::copyFile(source, destination, &error);
            QFile::remove(folder + QStringLiteral("/probe"));
            // The write right is restored before QSKIP, which leaves the test function at once.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (bypassed)
                QSKIP("this user writes into read-only folders");
        }
        QVERIFY(!copied);
        QVERIFY(!error.isEmpty());
        // The previous copy is untouched and the folder holds the same entries as before.
        QCOMPARE(readFile(destination), QByteArray("previous copy"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
};
ALBUMERO_TEST(AttachmentFolderTest)

#include "AttachmentFolderTest.moc"
