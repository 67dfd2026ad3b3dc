/*
 * Tests the program's start-up: `AppWindows` makes only the password window before it shows, and
 * makes the other five together, hidden, in a fixed order when one is first asked for.
 * `CreationOrder` records that order by watching polish requests. `visibleWindows` compares
 * screens by their sorted titles. `StartScreen` sets up a test program folder holding the shipped
 * settings, starts the windows and types the password, so each start-screen test begins past
 * authentication. The tests then click the start screen's pictures and check where they lead,
 * which link the shell is asked to open, whether quitting is requested and how the pictures are
 * drawn.
 */
#include "gui/catalogue/ApriCatalogo.h"
#include "gui/catalogue/CreaCatalogo.h"
#include "gui/editor/Cartoline.h"
#include "gui/kit/OpenURL.h"
#include "gui/start/AppWindows.h"
#include "gui/start/Avvio.h"
#include "gui/start/CambiaPassword.h"
#include "gui/start/Password.h"
#include "support/AppTestKit.h"
#include "support/TestKit.h"
#include "support/TestRegistry.h"
#include "support/gui/Guards.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Notes the order in which top-level windows come into being: each new widget posts itself
// a polish request when it is constructed, and posted events arrive in the order posted.
class CreationOrder : public QObject
{
public:
    // The filter sits on the application, so it sees events for every object; the destructor
    // removes it so later tests record nothing.
    CreationOrder() { qApp->installEventFilter(this); }
    ~CreationOrder() override { qApp->removeEventFilter(this); }
    QList<QWidget*> windows;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Child widgets get polish requests too, so only parentless windows count, and each is
        // listed once.
        if (event->type() == QEvent::PolishRequest && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && !w->parentWidget() && !windows.contains(w))
                windows << w;
        }
        // Returning false lets the polish request still reach the widget.
        return false;
    }
};

QStringList visibleWindows()
{
    // Sorting makes the result independent of the order `topLevelWidgets` returns.
    QStringList titles;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            titles << w->windowTitle();
    }
    titles.sort();
    return titles;
}

// The program past the password window, on its start screen.
struct StartScreen
{
    TestProgramFolder folder;
    NoticeRecorder notices;
    ShellOpenRecorder shell;
    AppWindows windows;

    StartScreen()
    {
        // The shipped settings are copied into the test folder under the file name the
        // installation uses, before `start()` runs.
        app_test::writeFile(folder.file(QStringLiteral("unins000.dll")), app_test::shippedSettings());
        windows.start();
        auto* box = windows.password().findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        QTest::keyClicks(box, QStringLiteral("albumero"));
        QTest::keyClick(box, Qt::Key_Return);
    }

    void click(const QString& name)
    {
        auto* picture = windows.startScreen().findChild<kit::Picture*>(name);
        // On failure the message names the missing picture, and `click` returns without clicking.
        QVERIFY2(picture, qPrintable(name));
        QTest::mouseClick(picture, Qt::LeftButton);
    }
};
} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyThePasswordWindowIsVisibleAtStart()
    {
        TestProgramFolder folder;
        NoticeRecorder notices;
        QCOMPARE(visibleWindows(), QStringList());
        CreationOrder order;
        AppWindows windows;
        // Flushing the queued polish requests makes the filter see every window built so far,
        // which is only the password window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
        // Only the password window is made before it shows; the other five are made together,
        // in their order, when one of them is first needed, and stay hidden.
        QCOMPARE(order.windows, QList<QWidget*>{&windows.password()});
        // Asking for any of the other windows builds them, so the second flush makes the filter
        // record all six.
        const QList<QWidget*> all{&windows.password(),       &windows.archiveList(),     &windows.startScreen(),
                                  &windows.changePassword(), &windows.archiveCreation(), &windows.editor()};
        QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
        for (QWidget* w : all) {
            QVERIFY(w->isWindow());
            QVERIFY(!w->isVisible());
            // Every window title begins with a space, as in " Albumero".
            QVERIFY(w->windowTitle().startsWith(u' '));
        }
        QCOMPARE(order.windows, all);
        windows.start();
        QCOMPARE(visibleWindows(), QStringList{QStringLiteral(" Albumero - Autenticazione")});
        QCOMPARE(windows.password().size(), QSize(388, 405));
        auto* box = windows.password().findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        QCOMPARE(box->text(), QString());
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        QVERIFY(!windows.password().findChild<QPushButton*>(QStringLiteral("cmdOK"))->isEnabled());
        // Focus arrives only after the window shows through the event loop, so this check waits
        // and retries rather than comparing once.
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QVERIFY(notices.verifyNoneLeft());
    }

    void theRightPasswordLeadsToTheStartScreen()
    {
        StartScreen s;
        QCOMPARE(visibleWindows(), QStringList{QStringLiteral(" Albumero")});
        QVERIFY(s.notices.verifyNoneLeft());
    }

    void tilesLeadOnAndComeBack_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("creation"); // else the archive list
        // The left tile, picture or button, leads to archive creation; the right one leads to the
        // archive list.
        QTest::newRow("left picture") << "imgApp01" << true;
        QTest::newRow("left button") << "btnApp01" << true;
        QTest::newRow("right picture") << "imgApp02" << false;
        QTest::newRow("right button") << "btnApp02" << false;
    }

    void tilesLeadOnAndComeBack()
    {
        QFETCH(QString, control);
        QFETCH(bool, creation);
        StartScreen s;
        s.click(control);
        QWidget& target = creation ? static_cast<QWidget&>(s.windows.archiveCreation())
                                   : static_cast<QWidget&>(s.windows.archiveList());
        QVERIFY(target.isVisible());
        QVERIFY(!s.windows.startScreen().isVisible());
        // The target is the only visible window, so the start screen and every other window are
        // hidden.
        QCOMPARE(visibleWindows().size(), 1);
        if (creation) {
            // Cancelling the creation brings the start screen back.
            s.windows.archiveCreation().close();
            QVERIFY(s.windows.startScreen().isVisible());
            QCOMPARE(visibleWindows(), QStringList{QStringLiteral(" Albumero")});
        }
    }

    void webStripOpensTheMakersPage()
    {
        StartScreen s;
        s.click(QStringLiteral("imgSito"));
        // The shell recorder keeps the requested link instead of opening it, and the start screen
        // stays shown.
        QCOMPARE(s.shell.opened, QStringList{QStringLiteral("https://www.albumero.it")});
        QVERIFY(s.windows.startScreen().isVisible());
    }

    void exitIconAndCloseBoxEndTheApplication_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("exit icon") << false;
        QTest::newRow("close box") << true;
    }

    void exitIconAndCloseBoxEndTheApplication()
    {
        QFETCH(bool, closeBox);
        StartScreen s;
        // The request to quit is checked through `quitRequested` instead of letting the test
        // application end.
        QVERIFY(!s.windows.quitRequested());
        if (closeBox)
            s.windows.startScreen().close();
        else
            s.click(QStringLiteral("imgEsci"));
        QVERIFY(s.windows.quitRequested());
        QVERIFY(s.notices.verifyNoneLeft());
    }

    void picturesAreDrawnAndCommandsShowTheHand()
    {
        StartScreen s;
        const QStringList commands{"imgInfo",  "imgGuida", "imgApp01",  "btnApp01", "imgApp02",
                                   "btnApp02", "imgSito",  "imgSplash", "imgEsci"};
        for (auto* picture : s.windows.startScreen().findChildren<kit::Picture*>()) {
            QVERIFY2(!picture->pixmap().isNull(), qPrintable(picture->objectName()));
            // Every picture must have a pixmap, and it shows the hand cursor exactly when its name
            // is in `commands`.
            QCOMPARE(picture->cursor().shape() == Qt::PointingHandCursor, commands.contains(picture->objectName()));
        }
        QCOMPARE(s.windows.startScreen().findChild<QWidget*>(QStringLiteral("btnApp01"))->geometry(),
                 QRect(52, 532, 395, 53));
    }
};

// `StartupTest` declares `Q_OBJECT` inside this .cpp file, so its moc output is included at the
// end.
ALBUMERO_TEST(StartupTest)
#include "StartupTest.moc"
