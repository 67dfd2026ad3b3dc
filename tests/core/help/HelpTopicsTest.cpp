/*
 * Checks the help topics' content. For four topics it checks the title, paragraph count and
 * opening paragraph, and for every topic it checks how help::text joins paragraphs and how each
 * paragraph is formed. It checks that the overview topic is its own two paragraphs, then the
 * archive and editor topics word for word, then four more. It also checks that the overview names
 * the initial password, found by unscrambling the value in the shipped settings, and that topics
 * mention the file names, folders and extensions the program uses.
 */
#include "support/AppTestKit.h"
#include "support/TestRegistry.h"

#include "core/access/Crypt.h"
#include "core/help/HelpTopics.h"

#include <QRegularExpression>
#include <QTest>

using help::Topic;

class HelpTopicsTest : public QObject
{
    Q_OBJECT

private slots:
    // One row per topic: the expected title, number of paragraphs and opening paragraph.
    void titleCountAndOpening_data()
    {
        QTest::addColumn<Topic>("topic");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("paragraphs");
        QTest::addColumn<QString>("opening");

        QTest::newRow("start screen")
            << Topic::Overview << QStringLiteral("Uno sguardo a Albumero") << 23
            << QStringLiteral("Albumero è un software che fornisce un valido supporto al collezionista di figurine di "
                              "calcio o di altri sport consentendo di gestire, anche su chiavetta USB, i propri album "
                              "digitali personalizzati nei quali ogni pezzo della collezione può essere descritto nei "
                              "minimi dettagli.");
        QTest::newRow("archive creation and list")
            << Topic::Archives << QStringLiteral("Creazione e apertura archivi") << 7
            << QStringLiteral("La schermata di partenza del software dà accesso a due ambienti di lavoro: il primo "
                              "permette di creare un nuovo archivio di figurine, mentre il secondo va usato per aprire "
                              "e compilare un archivio esistente.");
        QTest::newRow("card editor")
            << Topic::Editor << QStringLiteral("App Zuzavizu Dararuza") << 10
            << QStringLiteral("L'app Zuzavizu Dararuza consente di archiviare un numero illimitato di schede "
                              "descrittive delle figurine in ogni catalogo creato, di allegare file a ciascuna scheda, "
                              "di tenere traccia delle eventuali figurine in vendita, di effettuare ricerche nel "
                              "database usando uno o più chiavi, di visualizzare la scheda della figurina in anteprima "
                              "o stamparla direttamente, di visualizzare in sequenza le foto di tutte le figurine "
                              "dell'album e di esportare l'archivio in un file di Excel.");
        QTest::newRow("export")
            << Topic::Export << QStringLiteral("Esportazione archivio figurine in Excel") << 4
            << QStringLiteral("Il pulsante Esporta archivio consente di esportare i dati testuali presenti "
                              "nell'archivio delle figurine in un foglio di lavoro di Microsoft Excel, che potrà "
                              "essere aperto con qualsiasi software in grado di gestire i file in formato XLS (ad "
                              "esempio, con Open Office, Libre Office o Microsoft Office).");
    }

    void titleCountAndOpening()
    {
        QFETCH(Topic, topic);
        QFETCH(QString, title);
        QFETCH(int, paragraphs);
        QFETCH(QString, opening);
        const help::HelpTopic t = help::topic(topic);
        QCOMPARE(t.title, title);
        // help::title must agree with the title in the full topic.
        QCOMPARE(help::title(topic), title);
        QCOMPARE(t.paragraphs.size(), paragraphs);
        QCOMPARE(t.paragraphs.first(), opening);
    }

    // One empty line between two paragraphs, nothing before the first or after the last;
    // a paragraph is one line of text with no blanks at its ends.
    void paragraphsAreJoinedByOneEmptyLine()
    {
        // Every topic listed in kAllTopics.
        for (Topic topic : help::kAllTopics) {
            const QStringList paragraphs = help::topic(topic).paragraphs;
            const QString text = help::text(topic);
            // Splitting the joined text on CRLF CRLF must give the paragraphs back exactly.
            QCOMPARE(text.split(QStringLiteral("\r\n\r\n")), paragraphs);
            QVERIFY(!text.startsWith(u'\r') && !text.startsWith(u'\n'));
            QVERIFY(!text.endsWith(u'\r') && !text.endsWith(u'\n'));
            for (const QString& p : paragraphs) {
                // A paragraph holds no line break or tab, so each paragraph is one line.
                QVERIFY2(!p.contains(u'\r') && !p.contains(u'\n') && !p.contains(u'\t'), qPrintable(p));
                QVERIFY2(!p.isEmpty() && p == p.trimmed(), qPrintable(p));
                // A paragraph has no run of two blanks.
                QVERIFY2(!p.contains(QStringLiteral("  ")), qPrintable(p));
            }
        }
        // Two paragraphs are joined by one CRLF CRLF; a single paragraph gets no separator.
        QCOMPARE(help::joinParagraphs({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a\r\n\r\nb"));
        QCOMPARE(help::joinParagraphs({QStringLiteral("a")}), QStringLiteral("a"));
    }

    // The overview repeats the archive topic and then the editor topic word for word, with
    // two paragraphs of its own before them and four after.
    void overviewRepeatsTheOtherTopicsInItsMiddle()
    {
        const QStringList overview = help::topic(Topic::Overview).paragraphs;
        const QStringList archives = help::topic(Topic::Archives).paragraphs;
        const QStringList editor = help::topic(Topic::Editor).paragraphs;
        QCOMPARE(overview.mid(2, archives.size()), archives);
        QCOMPARE(overview.mid(2 + archives.size(), editor.size()), editor);
        // With the table's counts, 23 = 2 + 7 + 10 + 4.
        QCOMPARE(overview.size() - 2 - archives.size() - editor.size(), 4);
        // The overview's own paragraphs are not repeats.
        for (const QString& own : overview.mid(0, 2) + overview.mid(2 + archives.size() + editor.size()))
            QVERIFY2(!archives.contains(own) && !editor.contains(own), qPrintable(own));
    }

    // The overview names the password the installation ships, so a collector can log in the
    // first time by reading the help.
    void overviewNamesTheInitialPasswordOfTheInstallation()
    {
        // The settings file the installation ships, read as Latin-1.
        const QString settings = QString::fromLatin1(app_test::shippedSettings());
        // The first run of hex digits after "Valore=" is taken as the scrambled password.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Valore=([0-9A-Fa-f]+)")).match(settings);
        QVERIFY(m.hasMatch());
        const QString password = scrambler::Unscramble(m.captured(1));
        QVERIFY(!password.isEmpty());
        // Escaping makes each character of the password match literally; \b stops a longer word
        // that begins with the password from matching; case is ignored.
        const QRegularExpression named(QStringLiteral("password è %1\\b").arg(QRegularExpression::escape(password)),
                                       QRegularExpression::CaseInsensitiveOption);
        QVERIFY2(help::text(Topic::Overview).contains(named), qPrintable(password));
    }

    // Where the program really keeps its files, as the help tells it.
    void topicsNameTheProgramsOwnFilesAndFolders_data()
    {
        QTest::addColumn<Topic>("topic");
        QTest::addColumn<QString>("name");
        QTest::newRow("photo folder") << Topic::Archives << QStringLiteral("Foto_Figurine");
        QTest::newRow("attachment folder") << Topic::Archives << QStringLiteral("Documenti_Allegati");
        QTest::newRow("archive extension") << Topic::Archives << QStringLiteral("ALB");
        QTest::newRow("export file") << Topic::Export << QStringLiteral("Zuzavizu_Dararuza.xls");
        QTest::newRow("export as a workbook") << Topic::Export << QStringLiteral("Zuzavizu_Dararuza.xlsx");
        QTest::newRow("export as OpenDocument") << Topic::Export << QStringLiteral("Zuzavizu_Dararuza.ods");
        QTest::newRow("settings file") << Topic::Overview << QStringLiteral("unins000.dll");
    }

    void topicsNameTheProgramsOwnFilesAndFolders()
    {
        QFETCH(Topic, topic);
        QFETCH(QString, name);
        // A plain, case-sensitive substring test on the topic's joined text.
        QVERIFY(help::text(topic).contains(name));
    }
};
// Registers the class with the test registry.
ALBUMERO_TEST(HelpTopicsTest)

#include "HelpTopicsTest.moc"
