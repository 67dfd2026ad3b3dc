#include "ToolTestKit.h"
#include "core/system/FileSafety.h"
#include "core/system/ProgramFolder.h"
#include "core/formats/CardCsv.h"
#include "support/CoreGuards.h"
#include "support/FifoWatchdog.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QProcess>
#include <QTest>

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
        QVERIFY2(r.err.contains(QStringLiteral("another workstation")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("Unknown error")), qPrintable(r.err));
        other.close();
        QCOMPARE(bytesOf(album), before);
    }

    // Under a file-size limit (ulimit -f) a write past it fails and is reported like a full
    // disk; the companion is not ended by the signal the system sends by default.
    void fileSizeLimitIsAFailedWrite()
    {
        TestProgramFolder folder;
        const QString album = program_folder::file(QStringLiteral("Album.alb"));
        const QString csv = program_folder::file(QStringLiteral("Album.csv"));
        writeArchive(album, someCards(200));
        QVERIFY(writeFile(csv, "esportazione precedente"));

        QProcess companion;
        companion.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL); // as a shell leaves it, whatever this test process does
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        companion.start(QStringLiteral(ALBUMERO_TOOL_PATH), {QStringLiteral("export-csv"), album, csv});
        QVERIFY(companion.waitForFinished(30000));
        const QString said = QString::fromUtf8(companion.readAllStandardError());
        QCOMPARE(companion.exitStatus(), QProcess::NormalExit);
        QVERIFY2(companion.exitCode() == int(tool::BadArchiveOrFile), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("il file non si pu\u00F2 scrivere")), qPrintable(said));
        QCOMPARE(bytesOf(csv), QByteArray("esportazione precedente"));
    }
};
ALBUMERO_TEST(ToolReliabilityTest)

#include "ToolReliabilityTest.moc"
