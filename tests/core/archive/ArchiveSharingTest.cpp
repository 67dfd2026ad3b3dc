#include "core/archive/CardArchive.h"
#include "core/system/FileSafety.h"
#include "support/CoreGuards.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <thread>
#include <unistd.h>

using namespace card;
using namespace std::chrono_literals;

namespace {

// Another workstation in the middle of a save: it holds the writers' lock of the archive.
class OtherWriter
{
public:
    explicit OtherWriter(const QString& path) : m_file(path)
    {
        if (m_file.open(QIODevice::ReadWrite))
            m_locked = file_safety::lockForWriting(m_file, 0ms) == file_safety::Lock::Taken;
    }
    bool locked() const { return m_locked; }
    void finish()
    {
        file_safety::unlock(m_file);
        m_file.close();
    }

private:
    QFile m_file;
    bool m_locked = false;
};

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ArchiveSharingTest : public QObject
{
    Q_OBJECT

private slots:
    // Two workstations save 500 cards each into one archive at the same moment: every card
    // lands whole, in a position of its own, and each save was told the position it got.
    void twoProcessesAppendAtOnce()
    {
        constexpr int kEach = 500;
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Condiviso.alb"));
        const int firstCard[2] = {1, 10001};

        QProcess writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w].start(QStringLiteral(APPEND_CARDS_TOOL),
                             {path, QString::number(firstCard[w]), QString::number(kEach)});
            QVERIFY2(writers[w].waitForStarted(), qPrintable(writers[w].errorString()));
        }
        for (QProcess& w : writers) {
            QVERIFY(w.waitForReadyRead(30000));
            QCOMPARE(w.readLine(), QByteArray("ready\n"));
        }
        // QProcess keeps written data until it is asked to hand it over: both get it now.
        for (QProcess& w : writers)
            w.write("go\n");
        for (QProcess& w : writers)
            QVERIFY(w.waitForBytesWritten(30000));

        QMap<int, int> positionOfCard; // as each save reported it
        for (QProcess& w : writers) {
            QVERIFY(w.waitForFinished(120000));
            QVERIFY2(w.exitStatus() == QProcess::NormalExit && w.exitCode() == 0, w.readAllStandardError().constData());
            for (const QByteArray& line : w.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() == 2)
                    positionOfCard.insert(parts[0].toInt(), parts[1].toInt());
            }
        }
        QCOMPARE(positionOfCard.size(), 2 * kEach);

        QCOMPARE(QFileInfo(path).size(), qint64(2 * kEach) * kRecordSize);
        CardArchive archive(path);
        QCOMPARE(archive.count(), 2 * kEach);
        QSet<int> seen;
        int nextOfWriter[2] = {firstCard[0], firstCard[1]};
        archive.scan([&](int position, const char* bytes) {
            const CardRecord record = decodeRecord(bytes);
            const int n = record[Denominazione].section(u' ', 1).toInt();
            QVERIFY2(record == fixtures::card(n), qPrintable(QStringLiteral("position %1 is torn").arg(position)));
            QVERIFY(!seen.contains(n));
            seen.insert(n);
            QCOMPARE(positionOfCard.value(n), position);
            // Each workstation's cards keep the order in which it saved them.
            const int w = n >= firstCard[1] ? 1 : 0;
            QCOMPARE(n, nextOfWriter[w]);
            ++nextOfWriter[w];
        });
        QCOMPARE(seen.size(), 2 * kEach);
    }

    // While another workstation saves, a save here waits for it, and gives up with an error
    // (the access-failure notice) when the other keeps the archive too long; nothing of its
    // card is written. Readers go on reading meanwhile.
    void writerWaitsForTheOtherWriterReadersDoNot()
    {
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Occupato.alb"));
        {
            CardArchive archive(path);
            archive.append(fixtures::card(1));
            archive.close();
        }
        const QByteArray before = contentOf(path);
        WriterPatience patience(50ms);
        OtherWriter other(path);
        QVERIFY(other.locked());

        auto save = [&](auto write) {
            CardArchive archive(path);
            write(archive);
            archive.close();
        };
        QVERIFY_THROWS_EXCEPTION(ArchiveError, save([](CardArchive& a) { a.append(fixtures::card(2)); }));
        QVERIFY_THROWS_EXCEPTION(ArchiveError, save([](CardArchive& a) { a.rewrite(1, fixtures::card(3)); }));
        QVERIFY_THROWS_EXCEPTION(ArchiveError, CardArchive(path, CardArchive::Mode::ForWriting));
        QCOMPARE(contentOf(path), before);

        {
            CardArchive reader(path);
            QCOMPARE(reader.count(), 1);
            QCOMPARE(reader.read(1), fixtures::card(1));
            reader.close();
        }

        other.finish();
        CardArchive archive(path, CardArchive::Mode::ForWriting);
        QCOMPARE(archive.append(fixtures::card(2)), 2);
        archive.close();
        QCOMPARE(CardArchive(path).read(2), fixtures::card(2));
    }

    // The lock is given up when the save ends, whether it closes the archive or fails.
    void lockEndsWithTheAction()
    {
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Libero.alb"));
        {
            CardArchive archive(path, CardArchive::Mode::ForWriting);
            archive.append(fixtures::card(1));
            archive.close();
        }
        QVERIFY(OtherWriter(path).locked());
        {
            CardArchive archive(path);
            archive.append(fixtures::card(2));
            QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.rewrite(5, fixtures::card(5)));
        } // the action ended with the error; the destructor closed the file
        QVERIFY(OtherWriter(path).locked());
    }

    // A deletion on another workstation may put a new album in place of the old file while a
    // save here waits for the lock: the save then writes into the new album, and the old
    // file, which nobody reads any more, gets nothing.
    void writerWritesTheAlbumThatReplacedItsFileWhileItWaited()
    {
        TestProgramFolder folder;
        const QString path = folder.file(QStringLiteral("Sostituito.alb"));
        const QString oldFile = folder.file(QStringLiteral("vecchio"));
        QVERIFY(fixtures::writeFile(path, encodeRecord(fixtures::card(1)) + encodeRecord(fixtures::card(2))));
        QCOMPARE(::link(qPrintable(path), qPrintable(oldFile)), 0); // a second name of the old file
        const QByteArray oldBytes = contentOf(oldFile);

        OtherWriter other(path);
        QVERIFY(other.locked());
        CardArchive waiting(path); // opened on the old file
        int position = 0;
        QString failure;
        std::thread save([&] {
            try {
                position = waiting.append(fixtures::card(9)); // waits for the other writer
                waiting.close();
            } catch (const ArchiveError& e) {
                failure = QString::fromStdString(e.what());
            }
        });
        const QString fresh = folder.file(QStringLiteral("nuovo"));
        QVERIFY(fixtures::writeFile(fresh, encodeRecord(fixtures::card(3)) + encodeRecord(fixtures::card(4)) +
                                               encodeRecord(fixtures::card(5))));
        QVERIFY(file_safety::renameOver(fresh, path));
        other.finish();
        save.join();

        QCOMPARE(failure, QString());
        QCOMPARE(position, 4);
        QCOMPARE(contentOf(path), encodeRecord(fixtures::card(3)) + encodeRecord(fixtures::card(4)) +
                                      encodeRecord(fixtures::card(5)) + encodeRecord(fixtures::card(9)));
        QCOMPARE(contentOf(oldFile), oldBytes);
    }

    // An archive that is a symbolic link is refused: nothing is written through it, and a
    // dangling one does not create its target outside the program folder.
    void symbolicLinkIsNoArchive()
    {
        TestProgramFolder folder;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("Fuori.alb"));
        const QString link = folder.file(QStringLiteral("Collegamento.alb"));
        if (!QFile::link(target, link))
            QSKIP("this system cannot make symbolic links");

        QVERIFY_THROWS_EXCEPTION(ArchiveError, CardArchive{link});
        QVERIFY(!QFileInfo::exists(target));

        {
            CardArchive archive(target);
            archive.append(fixtures::card(1));
            archive.close();
        }
        const QByteArray before = contentOf(target);
        QVERIFY_THROWS_EXCEPTION(ArchiveError, CardArchive(link, CardArchive::Mode::ForWriting));
        QCOMPARE(contentOf(target), before);
    }
};
ALBUMERO_TEST(ArchiveSharingTest)

#include "ArchiveSharingTest.moc"
