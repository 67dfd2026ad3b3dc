/*
 * Checks that every help control of the program asks for help on its own topic, and that the help,
 * information and splash windows it opens are modal, owned by the window clicked, and gone once
 * "Chiudi" is pressed. Program builds the program's windows in a temporary program folder with the
 * start screen showing. Its show() brings one window forward by a plain-text name, and click()
 * presses a picture control by object name. Shown keeps what a modal window held while it was
 * open, so the checks can run after that window is gone.
 */
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/FakeCardSheet.h"
#include "support/gui/Guards.h"

#include "core/help/HelpTopics.h"
#include "gui/catalogue/ApriCatalogo.h"
#include "gui/catalogue/CreaCatalogo.h"
#include "gui/editor/Cartoline.h"
#include "gui/export/ExpCartoline.h"
#include "gui/help/Guida.h"
#include "gui/help/Info.h"
#include "gui/help/Splash.h"
#include "gui/start/AppWindows.h"
#include "gui/start/Avvio.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using help::Topic;

namespace {

// The program's windows in a throw-away program folder, and the export window on a sheet of
// its own; every help icon and button of the program is among them.
struct Program
{
    TestProgramFolder folder;
    NoticeRecorder notices;
    AppWindows windows;
    FakeCardSheet sheet;
    // Only the export window lives outside AppWindows; it is created by show() and freed with the
    // Program or when show() replaces it.
    std::unique_ptr<TfrmExpCartoline> exportWindow;

    Program()
    {
        windows.startScreen().showWindow();
        // The sheet stands for an album file inside the temporary folder; both the card editor and
        // the export window are opened on it.
        sheet.path = folder.file(QStringLiteral("Calciatori 1970.alb"));
        sheet.name = QStringLiteral("Calciatori 1970");
    }

    // Shows the window that holds the named help control and returns it.
    QWidget* show(const QString& window)
    {
        // Names are compared exactly; a name matching none of the branches falls through to the
        // export window.
        if (window == QLatin1String("start screen"))
            return &windows.startScreen();
        if (window == QLatin1String("archive creation")) {
            AppWindows::switchTo(windows.startScreen(), windows.archiveCreation());
            return &windows.archiveCreation();
        }
        if (window == QLatin1String("archive list")) {
            AppWindows::switchTo(windows.startScreen(), windows.archiveList());
            return &windows.archiveList();
        }
        if (window == QLatin1String("card editor")) {
            // The editor must be given an archive before it is switched to, so it has an album to
            // show.
            windows.editor().setArchive(sheet.path, sheet.name);
            AppWindows::switchTo(windows.startScreen(), windows.editor());
            return &windows.editor();
        }
        // Every other name, "export window" in the data rows, makes a fresh export window on the
        // sheet's window; a second call frees the first one.
        exportWindow = std::make_unique<TfrmExpCartoline>(sheet, &sheet.window);
        exportWindow->show();
        return exportWindow.get();
    }

    static void click(QWidget* window, const QString& control)
    {
        auto* picture = window->findChild<kit::Picture*>(control);
        // A missing control fails the test with the control's name as its message, instead of
        // crashing on a null pointer.
        QVERIFY2(picture, qPrintable(control));
        QTest::mouseClick(picture, Qt::LeftButton);
    }
};

// What a help window showed while it was open.
struct Shown
{
    // A QPointer turns null when its widget is deleted, which is how the tests see that a closed
    // window was freed.
    QPointer<QWidget> window;
    // The owner is taken while the window is open, because parentWidget() cannot be asked once the
    // window is deleted.
    QWidget* owner = nullptr;
    bool modal = false;
    QString title, text;
};

} // namespace

class HelpOpenersTest : public QObject
{
    Q_OBJECT

private slots:
    // One row per help control: the window that holds it, its object name and the topic it must
    // ask for. Both catalogue windows ask for the Archives topic.
    void everyHelpControlOpensItsOwnTopic_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<Topic>("topic");
        QTest::newRow("start screen") << QStringLiteral("start screen") << QStringLiteral("imgGuida")
                                      << Topic::Overview;
        QTest::newRow("archive creation")
            << QStringLiteral("archive creation") << QStringLiteral("imgGuida") << Topic::Archives;
        QTest::newRow("archive list") << QStringLiteral("archive list") << QStringLiteral("imgGuida")
                                      << Topic::Archives;
        QTest::newRow("card editor") << QStringLiteral("card editor") << QStringLiteral("cmdGuida") << Topic::Editor;
        QTest::newRow("export window") << QStringLiteral("export window") << QStringLiteral("cmdGuida")
                                       << Topic::Export;
    }

    // Two clicks, two requests, each for a window owned by the one clicked.
    void everyHelpControlOpensItsOwnTopic()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(Topic, topic);
        // A fresh Program for each row, so no window shown by an earlier row is still open or
        // switched to.
        Program program;
        HelpRecorder help;
        QWidget* opener = program.show(window);
        QVERIFY(opener->isVisible());
        Program::click(opener, control);
        // A second click must bring a second request; a control that only works once would leave
        // one.
        Program::click(opener, control);
        QCOMPARE(help.requests.size(), 2);
        for (const HelpRecorder::Request& r : std::as_const(help.requests)) {
            QCOMPARE(r.opener, opener);
            QCOMPARE(r.topic, topic);
        }
        QVERIFY(opener->isVisible());
        QVERIFY(program.notices.verifyNoneLeft());
    }

    // The real help window: a new one owned by the opener for every click, modal, filled
    // with the topic and freed when "Chiudi" closes it. Both catalogue windows show the same
    // six paragraphs.
    void catalogueWindowsShowTheSameSevenParagraphs()
    {
        Program program;
        QList<Shown> shown;
        auto openHelp = [&](QWidget* opener) {
            onModal<TfrmGuida>([&](TfrmGuida* w) {
                // The callback records the window while it is modal and then presses "Chiudi";
                // everything checked later relies on that press having closed it.
                shown.append({w, w->parentWidget(), w->isModal(),
                              w->findChild<QLabel*>(QStringLiteral("lblTitolo"))->text(),
                              w->findChild<QPlainTextEdit*>(QStringLiteral("txtGuida"))->toPlainText()});
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnChiudi")), Qt::LeftButton);
            });
            Program::click(opener, QStringLiteral("imgGuida"));
            // By the time the click returns, no help window is left among the opener's children.
            QVERIFY(opener->findChildren<TfrmGuida*>().isEmpty());
        };
        QWidget* creation = program.show(QStringLiteral("archive creation"));
        openHelp(creation);
        openHelp(creation);
        // The creation window is closed first, so that only the list window is on screen when it
        // opens the third help window.
        program.windows.archiveCreation().close();
        QWidget* list = program.show(QStringLiteral("archive list"));
        openHelp(list);

        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].owner, creation);
        QCOMPARE(shown[1].owner, creation);
        QCOMPARE(shown[2].owner, list);
        for (const Shown& s : std::as_const(shown)) {
            QVERIFY(s.modal);
            QVERIFY(s.window.isNull()); // freed on close
            QCOMPARE(s.title, QStringLiteral("Creazione e apertura archivi"));
            // Every window must show the same text as the first one, whichever catalogue window
            // opened it.
            QCOMPARE(s.text, shown[0].text);
        }
        // Splitting on a blank line gives the paragraphs back only when one empty line separates
        // each pair, as they are listed for the topic.
        const QStringList paragraphs = shown[0].text.split(QStringLiteral("\n\n"));
        QCOMPARE(paragraphs, help::topic(Topic::Archives).paragraphs);
        QCOMPARE(paragraphs.size(), 7);
    }

    void startScreenOpensFreshInformationAndSplashWindows_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("windowClass");
        QTest::newRow("information") << QStringLiteral("imgInfo") << QStringLiteral("TfrmInfo");
        QTest::newRow("splash") << QStringLiteral("imgSplash") << QStringLiteral("TfrmSplash");
    }

    void startScreenOpensFreshInformationAndSplashWindows()
    {
        QFETCH(QString, control);
        QFETCH(QString, windowClass);
        Program program;
        QWidget& start = program.windows.startScreen();
        QList<Shown> shown;
        // Two clicks on the same control must each make a new dialog, recorded separately in
        // shown.
        for (int click = 0; click < 2; ++click) {
            onModal<QDialog>([&](QDialog* w) {
                // inherits() checks the class name through the meta-object, so a modal dialog of
                // the wrong kind fails here.
                QVERIFY(w->inherits(qPrintable(windowClass)));
                // The title and text are left empty, because only the owner, the modality and the
                // freeing are checked for these windows.
                shown.append({w, w->parentWidget(), w->isModal(), {}, {}});
                QVERIFY(start.isVisible()); // the start screen stays behind it
                QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnChiudi")), Qt::LeftButton);
            });
            Program::click(&start, control);
        }
        QCOMPARE(shown.size(), 2);
        for (const Shown& s : std::as_const(shown)) {
            QCOMPARE(s.owner, &start);
            QVERIFY(s.modal);
            QVERIFY(s.window.isNull());
        }
        // No dialog is left as a child of the start screen after both closes.
        QVERIFY(start.findChildren<QDialog*>().isEmpty());
        QVERIFY(start.isVisible());
        // Closing either dialog must not ask the program to quit.
        QVERIFY(!program.windows.quitRequested());
    }
};
ALBUMERO_TEST(HelpOpenersTest)

#include "HelpOpenersTest.moc"
