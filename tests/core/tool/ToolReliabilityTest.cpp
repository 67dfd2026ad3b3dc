#include "ToolTestKit.h"
#include "core/archive/AppendJournal.h"
#include "core/formats/CardCsv.h"
#include "core/formats/CardImport.h"
#include "core/system/FileSafety.h"
#include "core/system/ProgramFolder.h"
#include "support/CoreGuards.h"
#include "support/FifoWatchdog.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace toolkit;
using namespace std::chrono_literals;
using fixtures::writeFile;

namespace {

std::vector<card::CardRecord> someCards(int n)
{
    std::vector<card::CardRecord> cards;
    for (int i = 1; i <= n; ++i)
        cards.push_back(cardOf(QStringLiteral("Giocatore %1").arg(i), "Squadra", "Italia", "1970",
                               QStringLiteral("C-%1").arg(i), "1,00", "No"));
    return cards;
}

// A folder mounted a second time at another place for as long as it lives (root only).
class BindMount
{
public:
    BindMount(const QString& folder, const QString& at) : m_at(at)
    {
        QDir().mkpath(at);
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), folder, at}) == 0;
    }
    ~BindMount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_at});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_at;
    bool m_mounted = false;
};

} // namespace

// The companion where files are not what they seem: the album reached by another path, a FIFO
// given as input, another writer that keeps the album, a file-size limit.
class ToolReliabilityTest : public QObject
{
    Q_OBJECT

private slots:
    void exportCsvRefusesTheAlbumUnderAnotherName_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::newRow("hard link") << "hard link";
        QTest::newRow("bind mount of its folder") << "bind mount";
    }

    // export-csv never writes the CSV over the album, however the CSV's path reaches it.
    void exportCsvRefusesTheAlbumUnderAnotherName()
    {
        QFETCH(QString, alias);
        TestProgramFolder folder;
        const QString album = program_folder::file(QStringLiteral("Album.alb"));
        writeArchive(album, someCards(5));
        const QByteArray before = bytesOf(album);

        QString csv;
        QTemporaryDir elsewhere;
        std::optional<BindMount> mount; // unmounted first, before the folders are removed
        if (alias == QLatin1String("hard link")) {
            csv = program_folder::file(QStringLiteral("Album.csv"));
            QCOMPARE(::link(QFile::encodeName(album).constData(), QFile::encodeName(csv).constData()), 0);
        } else {
            mount.emplace(folder.path(), elsewhere.filePath(QStringLiteral("vista")));
            if (!mount->mounted())
                QSKIP("a folder cannot be mounted a second time here (it needs the root user)");
            csv = elsewhere.filePath(QStringLiteral("vista/Album.alb"));
        }
        const Run r = run({"export-csv", album, csv});
        QCOMPARE(r.status, int(tool::UsageError));
        QVERIFY2(r.err.contains(QStringLiteral("non pu\u00F2 essere l'archivio stesso")), qPrintable(r.err));
        QCOMPARE(bytesOf(album), before);
    }

    // A FIFO given as the file to import is refused at once, as a file that cannot be read.
    void importOfAFifoReturnsAtOnce()
    {
        TestProgramFolder folder;
        const QString album = program_folder::file(QStringLiteral("Album.alb"));
        const QString fifo = program_folder::file(QStringLiteral("tubo.csv"));
        writeArchive(album, someCards(1));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);

        Run r;
        QVERIFY(returnsWithinASecond(fifo, [&] { r = run({"import-csv", album, fifo}); }));
        QCOMPARE(r.status, int(tool::BadArchiveOrFile));
        QVERIFY2(r.err.contains(QStringLiteral("il file non si pu\u00F2 leggere")), qPrintable(r.err));
    }

    // A writer that finds another one keeping the album past its patience gets the
    // access-failure message, with the reason, and appends nothing.
    void writerThatWaitsTooLongGetsTheAccessFailure()
    {
        TestProgramFolder folder;
        const QString album = program_folder::file(QStringLiteral("Album.alb"));
        const QString csv = program_folder::file(QStringLiteral("Nuove.csv"));
        writeArchive(album, someCards(2));
        QString document = card_csv::headerLine();
        for (const card::CardRecord& c : someCards(3))
            document += card_csv::cardLine(c);
        writeBytes(csv, document.toUtf8());
        const QByteArray before = bytesOf(album);

        WriterPatience patience(50ms);
        CardArchive other(album, CardArchive::Mode::ForWriting); // another workstation saving
        const Run r = run({"import-csv", album, csv});
        QCOMPARE(r.status, int(tool::BadArchiveOrFile));
        QVERIFY2(r.err.contains(QStringLiteral("il sistema non permette di accedere all'archivio")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("un'altra postazione sta scrivendo nell'archivio")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("Unknown error")), qPrintable(r.err));
        other.close();
        QCOMPARE(bytesOf(album), before);
    }

    // Under a file-size limit (ulimit -f) a write past it fails and is reported like a full
    // disk, with the file and the cause in Italian; the companion is not ended by the signal the
    // system sends by default, and the file written keeps what it held.
    void fileSizeLimitIsAFailedWrite_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("export-csv") << "export-csv";
        QTest::newRow("import-csv") << "import-csv";
    }
    void fileSizeLimitIsAFailedWrite()
    {
        QFETCH(QString, command);
        TestProgramFolder folder;
        const QString album = program_folder::file(QStringLiteral("Album.alb"));
        const QString csv = program_folder::file(QStringLiteral("Album.csv"));
        const bool exporting = command == QLatin1String("export-csv");
        writeArchive(album, someCards(exporting ? 200 : 1));
        if (exporting) {
            QVERIFY(writeFile(csv, "esportazione precedente"));
        } else {
            QString document = card_csv::headerLine();
            for (const card::CardRecord& c : someCards(50))
                document += card_csv::cardLine(c);
            writeBytes(csv, document.toUtf8());
        }
        const QByteArray albumBefore = bytesOf(album);
        const QByteArray csvBefore = bytesOf(csv);

        QProcess companion;
        companion.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL); // as a shell leaves it, whatever this test process does
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        companion.start(QStringLiteral(ALBUMERO_TOOL_PATH), {command, album, csv});
        QVERIFY(companion.waitForFinished(30000));
        const QString said = QString::fromUtf8(companion.readAllStandardError());
        QCOMPARE(companion.exitStatus(), QProcess::NormalExit);
        QVERIFY2(companion.exitCode() == int(tool::BadArchiveOrFile), qPrintable(said));
        QVERIFY2(said.contains(exporting ? QStringLiteral("il file non si pu\u00F2 scrivere")
                                         : QStringLiteral("nessuna scheda aggiunta all'archivio")),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("dimensione massima che il sistema permette")), qPrintable(said));
        QVERIFY2(said.contains(exporting ? QStringLiteral("Album.csv") : QStringLiteral("Album.alb")),
                 qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Unknown error")), qPrintable(said));
        QCOMPARE(bytesOf(csv), csvBefore);
        QCOMPARE(bytesOf(album), albumBefore);
    }

    // Control characters in what the companion prints (a card's name, a planted numbering file)
    // reach the terminal escaped, never raw; line breaks between lines stay.
    void controlCharactersArePrintedEscaped()
    {
        TestProgramFolder folder;
        const QString album = program_folder::file(QStringLiteral("Album.alb"));
        std::vector<card::CardRecord> cards = someCards(2);
        cards[0][card::Denominazione] = QStringLiteral("Rossi\x1B[2J");
        writeArchive(album, cards);
        QVERIFY(writeFile(program_folder::file(QStringLiteral("Album.numeri")), "1-5, \x1B]0;titolo\x07"));

        const Run search = run({"search", album});
        QCOMPARE(search.status, int(tool::Done));
        QVERIFY2(search.out.contains(QStringLiteral("Rossi\\x1b[2J")), qPrintable(search.out));
        const Run missing = run({"missing", album});
        for (const QString& printed : {search.out, search.err, missing.out, missing.err}) {
            for (QChar c : printed)
                QVERIFY2(c.unicode() >= 0x20 || c == u'\n' || c == u'\t', qPrintable(printed));
        }
        QCOMPARE(tool::printable(QStringLiteral("a\r\nb\rc\u202Ed\u0085")),
                 QStringLiteral("a\r\nb\\x0dc\\u202ed\\x85"));
    }

    // An import of more cards than a collection plausibly holds asks first on the error stream;
    // without a yes nothing is added.
    void largeImportAsksFirst()
    {
        TestProgramFolder folder;
        const QString album = program_folder::file(QStringLiteral("Album.alb"));
        const QString csv = program_folder::file(QStringLiteral("Ripetute.csv"));
        writeArchive(album, someCards(1));
        const QByteArray before = bytesOf(album);
        QString document = card_csv::headerLine();
        const QString row = card_csv::cardLine(someCards(1).front());
        for (int i = 0; i <= card_import::kAskAbove; ++i)
            document += row;
        writeBytes(csv, document.toUtf8());

        QString answers = QStringLiteral("n\n");
        QTextStream in(&answers);
        Run r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        r.status =
            tool::run({QStringLiteral("albumero-tool"), QStringLiteral("import-csv"), album, csv}, out, err, &in);
        out.flush();
        err.flush();
        QCOMPARE(r.status, int(tool::BadArchiveOrFile));
        QVERIFY2(r.err.contains(QStringLiteral("Il file porta %1 schede").arg(card_import::kAskAbove + 1)),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("nessuna scheda aggiunta")), qPrintable(r.err));
        QCOMPARE(bytesOf(album), before);
    }

    // A file that cannot be read is named with its cause in Italian, never the system's English.
    void readFailuresAreSaidInItalian_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing") << ""
                                 << "il file o la sua cartella non esiste";
        QTest::newRow("a folder") << "folder"
                                  << "al suo posto c'\u00E8 una cartella";
    }
    void readFailuresAreSaidInItalian()
    {
        QFETCH(QString, planted);
        QFETCH(QString, cause);
        TestProgramFolder folder;
        const QString album = program_folder::file(QStringLiteral("Album.alb"));
        const QString csv = program_folder::file(QStringLiteral("Nuove.csv"));
        writeArchive(album, someCards(1));
        if (planted == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(csv));
        const Run r = run({"import-csv", album, csv});
        QCOMPARE(r.status, int(tool::BadArchiveOrFile));
        QVERIFY2(r.err.contains(cause), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("Nuove.csv")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("No such file")), qPrintable(r.err));
    }

    // Every file the companion writes refuses a symbolic link in its place, dangling or not:
    // the link's target stays as it was, and a dangling link creates nothing.
    void writtenFilesRefuseLinks_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to a file elsewhere") << false;
        QTest::newRow("dangling link") << true;
    }
    void writtenFilesRefuseLinks()
    {
        QFETCH(bool, dangling);
        TestProgramFolder folder;
        QTemporaryDir elsewhere;
        const QString album = program_folder::file(QStringLiteral("Album.alb"));
        writeArchive(album, someCards(3));
        const QString target = elsewhere.filePath(QStringLiteral("vittima.csv"));
        if (!dangling)
            QVERIFY(writeFile(target, "da non toccare"));
        const QString planted = program_folder::file(QStringLiteral("piantato.csv"));
        QVERIFY(QFile::link(target, planted));

        const Run r = run({"export-csv", album, planted});
        QCOMPARE(r.status, int(tool::BadArchiveOrFile));
        QVERIFY2(r.err.contains(QStringLiteral("collegamento simbolico")), qPrintable(r.err));
        if (dangling)
            QVERIFY(!QFileInfo::exists(target));
        else
            QCOMPARE(bytesOf(target), QByteArray("da non toccare"));
        QVERIFY(QFileInfo(planted).isSymLink());
    }

    // A real companion killed at any moment of a large import leaves an album that the next
    // opening finds as it was before, or with every new card: never a part of the import, never
    // a cut record. The moments are spread over the time one whole import takes here.
    void killedImportIsWholeOrAbsent()
    {
        constexpr int kBefore = 7;
        constexpr int kNew = 30000;
        TestProgramFolder folder;
        const QString album = program_folder::file(QStringLiteral("Album.alb"));
        const QString csv = program_folder::file(QStringLiteral("Nuove.csv"));
        const QString journal = append_journal::pathOf(album);
        writeArchive(album, someCards(kBefore));
        const QByteArray before = bytesOf(album);
        QString document = card_csv::headerLine();
        const std::vector<card::CardRecord> cards = someCards(kNew);
        for (const card::CardRecord& c : cards)
            document += card_csv::cardLine(c);
        writeBytes(csv, document.toUtf8());
        const QByteArray lastRecord = card::encodeRecord(cards.back());

        // Starts the companion and returns once its append has begun (its journal is there),
        // with the time since the start; -1 when it ended before.
        auto startAppend = [&](QProcess& companion) -> qint64 {
            QElapsedTimer clock;
            clock.start();
            companion.start(QStringLiteral(ALBUMERO_TOOL_PATH), {QStringLiteral("import-csv"), album, csv});
            companion.waitForStarted();
            while (!QFileInfo::exists(journal)) {
                if (companion.state() == QProcess::NotRunning || companion.waitForFinished(0))
                    return -1;
                QThread::usleep(200);
            }
            return clock.elapsed();
        };

        // One whole import, to spread the kills over the time its append takes.
        qint64 appendTime = 0;
        {
            QProcess companion;
            QVERIFY(startAppend(companion) >= 0);
            QElapsedTimer clock;
            clock.start();
            while (QFileInfo::exists(journal))
                QThread::usleep(200);
            appendTime = std::max<qint64>(clock.elapsed(), 10);
            QVERIFY(companion.waitForFinished(60000));
            QCOMPARE(companion.exitCode(), 0);
            QCOMPARE(bytesOf(album).size(), qint64(kBefore + kNew) * card::kRecordSize);
        }

        int partsSeen[2] = {0, 0}; // kills that left the album before, and after, the import
        for (int k = 0; k <= 12; ++k) {
            writeBytes(album, before);
            QFile(album).resize(before.size());
            QProcess companion;
            if (startAppend(companion) < 0)
                QFAIL("the import ended before its append began");
            QThread::usleep(ulong(appendTime * 1000 * k / 10));
            ::kill(pid_t(companion.processId()), SIGKILL);
            companion.waitForFinished(10000);

            // A reader first, before any writer put anything back, then a writer.
            int counted[2] = {0, 0};
            for (int pass = 0; pass < 2; ++pass) {
                CardArchive opened(album, pass == 0 ? CardArchive::Mode::ReadOnly : CardArchive::Mode::ForWriting);
                counted[pass] = opened.count();
                opened.close();
            }
            const QByteArray after = bytesOf(album);
            const QByteArray tag = QByteArray("kill ") + QByteArray::number(k);
            QVERIFY2(counted[1] == kBefore || counted[1] == kBefore + kNew, tag.constData());
            QVERIFY2(counted[0] == counted[1], tag.constData());
            QVERIFY2(after.size() == qint64(counted[1]) * card::kRecordSize, tag.constData());
            QVERIFY2(after.left(before.size()) == before, tag.constData());
            if (counted[1] == kBefore + kNew)
                QVERIFY2(after.right(card::kRecordSize) == lastRecord, tag.constData());
            QVERIFY2(!QFileInfo::exists(journal), tag.constData());
            ++partsSeen[counted[1] == kBefore ? 0 : 1];
        }
        qInfo("kills that left the album as before: %d, with the whole import: %d", partsSeen[0], partsSeen[1]);
    }
};
ALBUMERO_TEST(ToolReliabilityTest)

#include "ToolReliabilityTest.moc"
