/*
 * End-to-end tests of the command-line tool, driven through the run helper, whose Run result
 * carries the exit status, both output streams and the output parsed as JSON. They cover how an
 * archive argument is resolved and where, through refusals whose status, first error line and
 * `--help` hint are checked, up to help text and the real installed binary. Each test builds its
 * own program folder through TestProgramFolder or a QTemporaryDir. Many tests snapshot archive
 * bytes before the run so they can assert that a refused command leaves every file untouched.
 */
#include "ToolTestKit.h"
#include "core/system/ProgramFolder.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace toolkit;

// The command line: how an archive is named, usage errors (status 2), bad archives and files
// (status 1), the help of every command, and the installed program itself.
class ToolCommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row names the same kind of archive in a different way. The count of cards it reports
    // shows which file was opened: 2 for Calciatori, 1 for ciclisti.
    void namesAnArchive_data()
    {
        QTest::addColumn<QStringList>("arguments"); // after the command; %F is the other folder
        QTest::addColumn<int>("cards");

        QTest::newRow("name in the program folder") << QStringList{"Calciatori"} << 2;
        // The bare name is matched against Calciatori.alb regardless of letter case.
        QTest::newRow("name in another letter case") << QStringList{"CALCIATORI"} << 2;
        QTest::newRow("path to the file") << QStringList{"%P/Calciatori.alb"} << 2;
        QTest::newRow("path, extension in capitals") << QStringList{"%F/ciclisti.ALB"} << 1;
        // `--folder` moves the lookup of a bare name to another directory, and the name still
        // matches ciclisti.ALB despite the different case of both the name and the extension.
        QTest::newRow("name in the folder of --folder") << QStringList{"Ciclisti", "--folder", "%F"} << 1;
    }

    void namesAnArchive()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, cards);
        TestProgramFolder folder;
        QTemporaryDir other;
        writeArchive(program_folder::file("Calciatori.alb"), {fixtures::card(1), fixtures::card(2)});
        writeArchive(other.filePath("ciclisti.ALB"), {fixtures::card(3)});
        // `%P/` is replaced by the program folder path with no separator added, so that path must
        // already end in one. For example, `%P/Calciatori.alb` becomes the folder path followed
        // directly by Calciatori.alb.
        for (QString& a : arguments)
            a.replace("%F", other.path()).replace("%P/", program_folder::path());
        // `--json` makes the card count readable from the output object instead of parsing text.
        const Run r = run(QStringList{"stats"} + arguments + QStringList{"--json"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.json().object().value("cards").toInt(), cards);
    }

    // Status 2 rows are usage mistakes caught from the arguments alone. Status 1 rows get past
    // parsing but fail on the file system.
    void refuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // the first line on the error stream; %P is the program folder

        QTest::newRow("no command") << QStringList{} << 2 << "albumero-tool: manca il comando";
        QTest::newRow("unknown command") << QStringList{"statistiche", "Album"} << 2
                                         << "albumero-tool: comando sconosciuto: statistiche";
        QTest::newRow("no archive") << QStringList{"stats"} << 2 << "albumero-tool: manca l'archivio";
        QTest::newRow("no file") << QStringList{"export-csv", "Album"} << 2 << "albumero-tool: manca il file";
        QTest::newRow("one argument too many")
            << QStringList{"stats", "Album", "altro"} << 2 << "albumero-tool: argomento di troppo: altro";
        QTest::newRow("unknown option") << QStringList{"stats", "Album", "--csv"} << 2
                                        << "albumero-tool: opzione sconosciuta: --csv";
        QTest::newRow("option of another command")
            << QStringList{"stats", "Album", "--dry-run"} << 2 << "albumero-tool: opzione sconosciuta: --dry-run";
        QTest::newRow("value missing") << QStringList{"missing", "Album", "--from"} << 2
                                       << "albumero-tool: manca il valore dopo --from";
        QTest::newRow("range missing") << QStringList{"missing", "Album", "--from", "1"} << 2
                                       << "albumero-tool: manca l'opzione --to";
        // A non-numeric bound is reported with the offending text quoted.
        QTest::newRow("range not a number") << QStringList{"missing", "Album", "--from", "uno", "--to", "5"} << 2
                                            << "albumero-tool: --from vuole un numero intero non negativo, non \"uno\"";
        QTest::newRow("range reversed") << QStringList{"missing", "Album", "--from", "9", "--to", "5"} << 2
                                        << "albumero-tool: --from 9 viene dopo --to 5";
        // The range 0 to 2000000000 is refused because it covers more than 1000000 numbers.
        QTest::newRow("range too wide") << QStringList{"missing", "Album", "--from", "0", "--to", "2000000000"} << 2
                                        << "albumero-tool: l'intervallo da 0 a 2000000000 supera 1000000 numeri";
        QTest::newRow("field not searchable")
            << QStringList{"missing", "Album", "--from", "1", "--to", "5", "--field", "Note"} << 2
            << "albumero-tool: --field vale posizione (Periodo) oppure codice (Catalogo), non \"Note\"";
        QTest::newRow("folder with a path") << QStringList{"stats", "x/Album.alb", "--folder", "y"} << 2
                                            << "albumero-tool: --folder vale solo con il nome di un archivio, non con "
                                               "il percorso \"x/Album.alb\"";
        // `%P` here is followed directly by the file name, so the CSV target resolves to the
        // archive's own path.
        QTest::newRow("export over the archive itself")
            << QStringList{"export-csv", "Album", "%PAlbum.alb"} << 2
            << "albumero-tool: il file CSV non pu\u00F2 essere l'archivio stesso: %PAlbum.alb";
        // A bare name is resolved inside the program folder, so the message reports the full path
        // built from `%P`.
        QTest::newRow("archive name not found")
            << QStringList{"stats", "Nessuno"} << 1 << "albumero-tool: %PNessuno.alb: archivio non trovato";
        QTest::newRow("archive path not found")
            << QStringList{"doubles", "%PNessuno.alb"} << 1 << "albumero-tool: %PNessuno.alb: archivio non trovato";
        // Cartella.alb exists, but refuses creates it as a directory, so it has the archive
        // extension without being a file.
        QTest::newRow("archive is a folder") << QStringList{"search", "%PCartella.alb"} << 1
                                             << "albumero-tool: %PCartella.alb: non \u00E8 un file di archivio";
        QTest::newRow("CSV file not found") << QStringList{"import-csv", "Album", "%Pmanca.csv"} << 1
                                            << "albumero-tool: %Pmanca.csv: il file non si pu\u00F2 leggere";
    }

    void refuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        TestProgramFolder folder;
        // Album.alb exists so that rows naming it get past archive lookup and fail on the later
        // check the row is about.
        writeArchive(program_folder::file("Album.alb"), {fixtures::card(1)});
        QDir(program_folder::path()).mkdir("Cartella.alb");
        // This snapshot lets the test prove that no refusal rewrites the archive.
        const QByteArray before = bytesOf(program_folder::file("Album.alb"));
        // Expected messages use native separators, the form the tool prints, while the arguments
        // keep the raw path.
        const QString programFolder = QDir::toNativeSeparators(program_folder::path());
        for (QString& a : arguments)
            a.replace("%P", program_folder::path());

        const Run r = run(arguments);
        QCOMPARE(r.status, status);
        QCOMPARE(r.out, QString());
        // Only the first line is compared exactly; anything after it, such as the help hint, may
        // follow.
        QVERIFY2(r.err.startsWith(message.replace("%P", programFolder)), qPrintable(r.err));
        // Every usage error must also point the user to `--help`.
        if (status == 2)
            QVERIFY2(r.err.contains("--help\" mostra"), qPrintable(r.err));
        QCOMPARE(bytesOf(program_folder::file("Album.alb")), before);
        // A name that was not found must not cause an empty archive to be created under it.
        QVERIFY(!QFile::exists(program_folder::file("Nessuno.alb")));
    }

    // Only an .alb file or an album's name is an archive: a CSV or a photo given in its place is
    // refused before anything is read or written, whether given by path or by bare name.
    void refusesWhatIsNotAnAlbum_data()
    {
        QTest::addColumn<QStringList>("arguments"); // %D/ is the folder holding the files
        QTest::addColumn<QString>("given");         // the ARCHIVE the message names

        QTest::newRow("import into a CSV")
            << QStringList{"import-csv", "%D/copia.csv", "%D/nuove.csv"} << "%D/copia.csv";
        QTest::newRow("import into a CSV named bare")
            << QStringList{"import-csv", "copia.csv", "nuove.csv"} << "copia.csv";
        QTest::newRow("stats of a photo") << QStringList{"stats", "%D/foto.jpg"} << "%D/foto.jpg";
        QTest::newRow("stats of a photo named bare") << QStringList{"stats", "FOTO.JPG"} << "FOTO.JPG";
        QTest::newRow("export from a CSV")
            << QStringList{"export-csv", "%D/copia.csv", "%D/uscita.csv"} << "%D/copia.csv";
        QTest::newRow("path with no extension") << QStringList{"doubles", "%D/Album"} << "%D/Album";
    }

    void refusesWhatIsNotAnAlbum()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, given);
        TestProgramFolder folder;
        writeArchive(program_folder::file("Album.alb"), {fixtures::card(1)});
        QTemporaryDir files;
        // A two-line CSV and generated filler bytes give each refused argument real content, which
        // is compared after the run.
        const QByteArray csv = "Nome giocatore;Squadra\r\nRivera;Milan\r\n";
        QByteArray jpeg(5000, '\0');
        for (qsizetype i = 0; i < jpeg.size(); ++i)
            jpeg[i] = char(i * 31 % 251);
        writeBytes(files.filePath("copia.csv"), csv);
        writeBytes(files.filePath("nuove.csv"), csv);
        writeBytes(files.filePath("FOTO.JPG"), jpeg);
        writeBytes(files.filePath("foto.jpg"), jpeg);
        writeBytes(files.filePath("Album"), jpeg);
        // The file list taken before the run catches any file the tool might create, such as an
        // output CSV or a copy.
        const QStringList before = QDir(files.path()).entryList(QDir::Files);
        const QString current = QDir::currentPath();
        // Running from inside the files folder makes each bare name in the data rows point at a
        // real file in the working directory.
        QVERIFY(QDir::setCurrent(files.path()));
        for (QString& a : arguments)
            a.replace("%D", files.path());

        const Run r = run(arguments);
        // The working directory is restored before any check, because a failing QCOMPARE returns
        // early and would otherwise leave it changed for later tests.
        QDir::setCurrent(current);
        QCOMPARE(r.status, 1);
        QCOMPARE(r.out, QString());
        // The whole error stream is compared, so the refusal must be exactly one line ending in a
        // newline.
        QCOMPARE(r.err, QStringLiteral("albumero-tool: %1: non \u00E8 un archivio di figurine (.alb)\n")
                            .arg(QDir::toNativeSeparators(given.replace("%D", files.path()))));
        QCOMPARE(QDir(files.path()).entryList(QDir::Files), before);
        QCOMPARE(bytesOf(files.filePath("copia.csv")), csv);
        QCOMPARE(bytesOf(files.filePath("nuove.csv")), csv);
        QCOMPARE(bytesOf(files.filePath("foto.jpg")), jpeg);
        QCOMPARE(bytesOf(files.filePath("FOTO.JPG")), jpeg);
        // The archive is compared with the encoding of its single card, not with a snapshot.
        QCOMPARE(bytesOf(program_folder::file("Album.alb")), card::encodeRecord(fixtures::card(1)));
    }

    void helpOfEveryCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("options"); // besides --json, --folder and --help
        QTest::newRow("stats") << "stats" << QStringList{};
        QTest::newRow("doubles") << "doubles" << QStringList{"--field CAMPO"};
        QTest::newRow("missing") << "missing" << QStringList{"--from N", "--to M", "--field CAMPO"};
        QTest::newRow("export") << "export" << QStringList{};
        QTest::newRow("export-csv") << "export-csv" << QStringList{};
        QTest::newRow("import-csv") << "import-csv" << QStringList{"--dry-run"};
        // Each field by the label the collector reads, and by its stem.
        QTest::newRow("search") << "search" << QStringList{"--nome, --Denominazione TESTO",
                                                           "--squadra, --Tipologia TESTO",
                                                           "--nazionalita, --Paese TESTO",
                                                           "--data-nascita, --Serie TESTO",
                                                           "--descrizione, --Fronte TESTO",
                                                           "--anno, --Anno TESTO",
                                                           "--codice, --Catalogo TESTO",
                                                           "--descrizione-retro, --Retro TESTO",
                                                           "--provenienza, --Provenienza TESTO",
                                                           "--note, --Note TESTO",
                                                           "--numero-maglia, --Disegnatore TESTO",
                                                           "--ruolo, --Sicurezza TESTO",
                                                           "--valore, --Valore TESTO",
                                                           "--posizione, --Periodo TESTO"};
    }

    void helpOfEveryCommand()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, options);
        const Run r = run({command, "--help"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        // Commands that also take a file get FILE in their usage line. For example, export matches
        // the prefix test, import-csv matches the suffix test, and stats gets nothing.
        const QString files = command.startsWith("export") || command.endsWith("-csv") ? " FILE" : "";
        QVERIFY2(r.out.startsWith("Uso: albumero-tool " + command + " ARCHIVIO" + files + " [opzioni]\n"),
                 qPrintable(r.out));
        // Each option must open an indented line and be followed by a space, so an option only
        // counts where it starts its own entry. The three options common to all commands are added
        // to each row's list.
        for (const QString& o : options + QStringList{"--json", "--folder CARTELLA", "-h, --help"})
            QVERIFY2(r.out.contains("\n  " + o + " "), qPrintable(o));

        // The general help must list the command as an indented entry too.
        const Run general = run({"--help"});
        QCOMPARE(general.status, 0);
        QVERIFY(general.out.contains("\n  " + command + " "));
    }

    // The program itself: built on the core alone, UTF-8 on its streams, its exit statuses.
    void installedProgram()
    {
        // This test runs the built binary directly instead of going through run, so it checks the
        // real process and its streams.
        const QString program = QStringLiteral(ALBUMERO_TOOL_PATH);
        QVERIFY(QFile::exists(program));
        // The linkage check runs only where ldd is found; elsewhere the test goes straight to the
        // stream checks.
        const QString ldd = QStandardPaths::findExecutable("ldd");
        if (!ldd.isEmpty()) {
            QProcess libraries;
            libraries.start(ldd, {program});
            QVERIFY(libraries.waitForFinished());
            const QString linked = QString::fromLocal8Bit(libraries.readAllStandardOutput());
            // The tool must link the Qt core library but not the widgets library.
            QVERIFY2(linked.contains("Qt6Core"), qPrintable(linked));
            QVERIFY2(!linked.contains("Qt6Widgets"), qPrintable(linked));
        }

        QTemporaryDir folder;
        // The non-ASCII archive name is searched for in lower case. This checks case-insensitive
        // matching beyond ASCII, and checks that the argument reaches the tool intact.
        writeArchive(folder.filePath("Citt\u00E0.alb"),
                     {cardOf("Nicol\u00F2", "Squadra", "Italia", "1990", "N-1", "3,00", "S\u00EC")});
        QProcess tool;
        tool.start(program, {"search", "citt\u00E0", "--folder", folder.path(), "--json"});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);
        const QJsonDocument doc = QJsonDocument::fromJson(tool.readAllStandardOutput());
        // QJsonDocument reads the output as UTF-8, so an accented name that comes out intact
        // proves the tool writes UTF-8.
        QVERIFY(doc.array().first().toObject().value("line").toString().startsWith("Nicol\u00F2 "));

        tool.start(program, {"stats", "nessuno", "--folder", folder.path()});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains("archivio non trovato"));

        // With no archive given, the real process must exit with the usage status 2.
        tool.start(program, {"stats"});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 2);
    }
};
ALBUMERO_TEST(ToolCommandLineTest)

#include "ToolCommandLineTest.moc"
