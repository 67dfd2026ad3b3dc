/*
 * Tests the login and change-password windows on a throw-away program folder whose settings file
 * is written before AppWindows starts. Session builds the app, finds widgets by object name and
 * types into boxes, and plainNotices() takes the recorded notices so the tests can compare their
 * texts. The tests cover when OK is enabled, login results for good, wrong, missing, unreadable
 * and oversized settings, focus frames, quitting, each outcome of a password change, a write that
 * fails, Enter moving focus through the change boxes, and closing the change window. Test rows are
 * plain data; each Session starts from its own settings file.
 */
#include "support/AppTestKit.h"
#include "gui/start/AppWindows.h"
#include "gui/start/Avvio.h"
#include "gui/start/CambiaPassword.h"
#include "core/access/Crypt.h"
#include "gui/start/Password.h"
#include "core/access/PasswordStore.h"
#include "support/TestKit.h"
#include "support/gui/Guards.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
const QString kWrong = QStringLiteral("Attenzione: password errata.");
const QString kReadingError = QStringLiteral("Attenzione: si è verificato un errore durante la procedura di lettura "
                                             "della password. Si consiglia di reinstallare il software.");
const QString kWrongOld = QStringLiteral("Attenzione: vecchia password errata.");
const QString kNotConfirmed = QStringLiteral("Attenzione: la nuova password non è stata confermata correttamente. "
                                             "E' necessario reinserire entrambi i valori.");
const QString kChanged = QStringLiteral("Modifica della password completata con successo.");
const QString kChangeError = QStringLiteral("Attenzione: si è verificato un errore durante la procedura di modifica "
                                            "della password. Si consiglia di reinstallare il software.");
const QByteArray kNotHex = "[Accesso]\r\nValore=1B451E66EB423CXY\r\n";

// Types a text into a box: key by key where QtTest knows the keys (ASCII), otherwise as the
// input method would insert it.
void type(QLineEdit* box, const QString& text)
{
    // Stays true only while every character is below 128; a single accented letter switches the
    // whole text to insert().
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(box, text);
    else
        box->insert(text);
}

// The program started on a throw-away program folder holding the given settings file.
struct Session
{
    TestProgramFolder folder;
    NoticeRecorder notices;
    std::unique_ptr<AppWindows> windows;

    // A null array writes no settings file, which is how the "no settings file" login row is
    // built; an empty but non-null array would still write one.
    explicit Session(const QByteArray& settings = app_test::shippedSettings())
    {
        if (!settings.isNull())
            app_test::writeFile(settingsPath(), settings);
        windows = std::make_unique<AppWindows>();
        windows->start();
    }
    // The settings live in this file name inside the program folder; the tests read it back byte
    // for byte.
    QString settingsPath() const { return folder.file(QStringLiteral("unins000.dll")); }
    QByteArray settings() const { return app_test::readFile(settingsPath()); }

    TfrmPassword& login() { return windows->password(); }
    TfrmCambiaPassword& change() { return windows->changePassword(); }
    QLineEdit* box(QWidget& window, const char* name) { return window.findChild<QLineEdit*>(name); }
    QPushButton* button(QWidget& window, const char* name) { return window.findChild<QPushButton*>(name); }
    QWidget* frame(QWidget& window, const char* name) { return window.findChild<QWidget*>(name); }

    // Every notice seen so far must be a plain one with an OK button; returns their texts.
    QStringList plainNotices()
    {
        QStringList texts;
        for (const auto& n : notices.take()) {
            // A notice of any other kind or with other buttons keeps its text but gets a prefix,
            // so a comparison with the expected texts fails and shows which one it was.
            if (n.kind != notices::Kind::Plain || n.buttons != notices::Buttons::Ok)
                texts << QStringLiteral("(not plain) ") + n.text;
            else
                texts << n.text;
        }
        return texts;
    }

    // Opening the change window hides the login window; the change tests check both sides of that.
    void openChange() { QTest::mouseClick(button(login(), "btnCambiaPassword"), Qt::LeftButton); }
    void fillChange(const QString& oldText, const QString& newText, const QString& confirm)
    {
        type(box(change(), "txtPasswordOld"), oldText);
        type(box(change(), "txtPasswordNew"), newText);
        type(box(change(), "txtConferma"), confirm);
    }
};

bool hasFocus(QWidget* w)
{
    return QApplication::focusWidget() == w;
}
} // namespace

class PasswordWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void okFollowsTheTextWithoutBlanks_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("texts"); // one per box of the window
        QTest::addColumn<bool>("enabled");
        QTest::newRow("login: letter") << "login" << QStringList{"a"} << true;
        QTest::newRow("login: blanks around") << "login" << QStringList{"  a "} << true;
        // OK depends on the trimmed text, so blanks around a letter count and blanks alone do not;
        // in the change window all three boxes must pass.
        QTest::newRow("login: blanks only") << "login" << QStringList{"   "} << false;
        QTest::newRow("change: all three") << "change" << QStringList{"a", "b", "c"} << true;
        QTest::newRow("change: old blanks only") << "change" << QStringList{"  ", "b", "c"} << false;
        QTest::newRow("change: new missing") << "change" << QStringList{"a", "", "c"} << false;
        QTest::newRow("change: confirmation blanks only") << "change" << QStringList{"a", "b", " "} << false;
    }

    void okFollowsTheTextWithoutBlanks()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, texts);
        QFETCH(bool, enabled);
        Session s;
        QWidget* w = &s.login();
        QList<QLineEdit*> boxes{s.box(s.login(), "txtPassword")};
        if (window == QLatin1String("change")) {
            s.openChange();
            w = &s.change();
            boxes = {s.box(s.change(), "txtPasswordOld"), s.box(s.change(), "txtPasswordNew"),
                     s.box(s.change(), "txtConferma")};
        }
        QPushButton* ok = s.button(*w, "cmdOK");
        // OK starts disabled in both windows, before anything is typed.
        QVERIFY(!ok->isEnabled());

        // Typed: the text changes.
        for (int i = 0; i < boxes.size(); ++i)
            QTest::keyClicks(boxes[i], texts[i]);
        QCOMPARE(ok->isEnabled(), enabled);

        // Set without a change signal: the next key release updates the button.
        for (QLineEdit* b : boxes) {
            // The blocker drops textChanged while clearing, so only the key release below can
            // bring the button up to date.
            const QSignalBlocker block(b);
            b->clear();
        }
        QCOMPARE(ok->isEnabled(), enabled);
        // Any key release is enough; Shift inserts no text.
        QTest::keyRelease(boxes.first(), Qt::Key_Shift);
        QVERIFY(!ok->isEnabled());
        for (int i = 0; i < boxes.size(); ++i) {
            const QSignalBlocker block(boxes[i]);
            boxes[i]->setText(texts[i]);
        }
        // Released on the last box, so the update does not depend on which box had the key event.
        QTest::keyRelease(boxes.last(), Qt::Key_Shift);
        QCOMPARE(ok->isEnabled(), enabled);
    }

    void login_data()
    {
        QTest::addColumn<QByteArray>("settings"); // null: no settings file
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("boxAfter");
        const QByteArray shipped = app_test::shippedSettings();
        QTest::newRow("right, OK") << shipped << "albumero" << false << QStringList{} << true << "";
        // Blanks are trimmed and case is ignored, so "  ALBUMERO " matches the shipped password.
        QTest::newRow("capitals and blanks, Enter") << shipped << "  ALBUMERO " << true << QStringList{} << true << "";
        QTest::newRow("wrong, OK") << shipped << "albumer" << false << QStringList{kWrong} << false << "";
        QTest::newRow("wrong, Enter") << shipped << "albumeroo" << true << QStringList{kWrong} << false << "";
        // A missing settings file counts as a wrong password, not as a reading error.
        QTest::newRow("no settings file") << QByteArray() << "albumero" << false << QStringList{kWrong} << false << "";
        // Unlike a wrong password, a reading error leaves the typed text in the box.
        QTest::newRow("value not hexadecimal")
            << kNotHex << "albumero" << false << QStringList{kReadingError} << false << "albumero";
        // A hash whose cost is not the program's own is not checked at all (four billion passes).
        QTest::newRow("hash the program did not write")
            << QByteArray("[Accesso]\r\nValore=$argon2id$v=19$m=65536,t=4294967295,p=1$6/nqrk56vt0w1UtnA8jBgQ$"
                          "0e0r1cyLQNnpPiaSzHYIF9NCHi2YJT0NBLElgP/Udl0\r\n")
            << "albumero" << false << QStringList{kWrong} << false << "";
        // The shipped settings plus 65536 semicolons is always over the 64 KiB bound, whatever the
        // shipped size.
        QTest::newRow("settings file over 64 KiB") << shipped + QByteArray(64 * 1024, ';') << "albumero" << false
                                                   << QStringList{kReadingError} << false << "albumero";
    }

    void login()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(QStringList, notices);
        QFETCH(bool, accepted);
        QFETCH(QString, boxAfter);
        Session s(settings);
        QLineEdit* box = s.box(s.login(), "txtPassword");
        // Focus arrives through the event loop, so it is waited for rather than checked once.
        QTRY_VERIFY(hasFocus(box));

        QTest::keyClicks(box, typed);
        if (byEnter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::mouseClick(s.button(s.login(), "cmdOK"), Qt::LeftButton);

        QCOMPARE(s.plainNotices(), notices);
        QCOMPARE(s.windows->startScreen().isVisible(), accepted);
        QCOMPARE(s.login().isVisible(), !accepted);
        QCOMPARE(box->text(), boxAfter);
        // A wrong password clears the box and gives it the focus back; the rows that keep the text
        // do not check focus.
        if (!accepted && boxAfter.isEmpty())
            QTRY_VERIFY(hasFocus(box));
    }

    void enterWithBlanksOnlyDoesNothing()
    {
        Session s;
        QLineEdit* box = s.box(s.login(), "txtPassword");
        QTest::keyClicks(box, QStringLiteral("   "));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(s.notices.verifyNoneLeft());
        QVERIFY(s.login().isVisible());
        // Enter does nothing here: no notice appears, the window stays, and the blanks stay in the
        // box.
        QCOMPARE(box->text(), QStringLiteral("   "));
    }

    void focusFrameFollowsTheFocus()
    {
        Session s;
        QLineEdit* box = s.box(s.login(), "txtPassword");
        QWidget* frame = s.frame(s.login(), "effPassword");
        QTRY_VERIFY(hasFocus(box));
        QVERIFY(frame->isVisible());
        // The frame surrounds the box and is shown only while the box has focus.
        QVERIFY(frame->geometry().contains(box->geometry()));
        s.button(s.login(), "cmdEsci")->setFocus();
        QVERIFY(!frame->isVisible());
        box->setFocus();
        QVERIFY(frame->isVisible());
    }

    void esciEndsTheApplication_data()
    {
        QTest::addColumn<bool>("byDesktop");
        QTest::newRow("Esci") << false;
        QTest::newRow("closed by the desktop") << true;
    }

    void esciEndsTheApplication()
    {
        QFETCH(bool, byDesktop);
        Session s;
        QVERIFY(!s.windows->quitRequested());
        if (byDesktop)
            s.login().close();
        else
            QTest::mouseClick(s.button(s.login(), "cmdEsci"), Qt::LeftButton);
        // The Esci button and a desktop close both ask the application to quit and hide the login
        // window.
        QVERIFY(s.windows->quitRequested());
        QVERIFY(!s.login().isVisible());
    }

    void change_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("notice");
        // Each row checks that, after a change, only the new password gets in.
        QTest::addColumn<QString>("login"); // what to type afterwards to get in; empty when nothing changed
        const QByteArray shipped = app_test::shippedSettings();
        QTest::newRow("changed") << shipped << "albumero"
                                 << "Figurine"
                                 << "Figurine" << kChanged << "figurine";
        QTest::newRow("changed, blanks and case") << shipped << " ALBUMERO "
                                                  << " Figurine"
                                                  << "Figurine  " << kChanged << "FIGURINE";
        QTest::newRow("changed, accented letter") << shipped << "AlbuMero"
                                                  << "città"
                                                  << "città" << kChanged << "CITTà";
        QTest::newRow("old wrong") << shipped << "albumer"
                                   << "Figurine"
                                   << "Figurine" << kWrongOld << "";
        QTest::newRow("confirmation differs") << shipped << "albumero"
                                              << "Figurine"
                                              << "Figurina" << kNotConfirmed << "";
        // The confirmation is compared before case is ignored, so texts differing only in case
        // count as not confirmed.
        QTest::newRow("confirmation differs in case only") << shipped << "albumero"
                                                           << "figurine"
                                                           << "FIGURINE" << kNotConfirmed << "";
        QTest::newRow("value not hexadecimal") << kNotHex << "albumero"
                                               << "Figurine"
                                               << "Figurine" << kChangeError << "";
    }

    void change()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, confirm);
        QFETCH(QString, notice);
        QFETCH(QString, login);
        Session s(settings);
        s.openChange();
        QVERIFY(s.change().isVisible());
        QVERIFY(!s.login().isVisible());
        QLineEdit* oldBox = s.box(s.change(), "txtPasswordOld");
        QLineEdit* newBox = s.box(s.change(), "txtPasswordNew");
        QLineEdit* confirmBox = s.box(s.change(), "txtConferma");
        QTRY_VERIFY(hasFocus(oldBox));
        s.fillChange(oldText, newText, confirm);

        QTest::mouseClick(s.button(s.change(), "cmdOK"), Qt::LeftButton);
        QCOMPARE(s.plainNotices(), QStringList{notice});

        if (notice == kChanged) {
            QVERIFY(!s.change().isVisible());
            QVERIFY(s.login().isVisible());
            QLineEdit* box = s.box(s.login(), "txtPassword");
            QCOMPARE(box->text(), QString());
            QTRY_VERIFY(hasFocus(box));
            // The stored value is a hash, and the settings file holds no scrambled form of the
            // trimmed, upper-cased new password.
            QVERIFY(password_store::isHash(password_store::storedValue()));
            QVERIFY(!s.settings().contains(scrambler::Scramble(newText.trimmed().toUpper()).toLatin1()));

            // The old password must now fail; pressing Enter with it gives the wrong-password
            // notice.
            QTest::keyClicks(box, QStringLiteral("albumero"));
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(s.plainNotices(), QStringList{kWrong});
            type(box, login);
            QTest::keyClick(box, Qt::Key_Return);
            QVERIFY(s.notices.verifyNoneLeft());
            QVERIFY(s.windows->startScreen().isVisible());
            return;
        }

        // Each failed change leaves the settings file exactly as it was written.
        QCOMPARE(s.settings(), settings);
        QVERIFY(s.change().isVisible());
        QVERIFY(!s.login().isVisible());
        if (notice == kWrongOld) {
            // A wrong old password clears only the old box and sends focus back to it.
            QCOMPARE(oldBox->text(), QString());
            QCOMPARE(newBox->text(), newText);
            QCOMPARE(confirmBox->text(), confirm);
            QTRY_VERIFY(hasFocus(oldBox));
        } else if (notice == kNotConfirmed) {
            // A failed confirmation clears both new boxes and puts the focus on the first of them.
            QCOMPARE(oldBox->text(), oldText);
            QCOMPARE(newBox->text(), QString());
            QCOMPARE(confirmBox->text(), QString());
            QTRY_VERIFY(hasFocus(newBox));
        } else {
            // After a change error the old and new texts stay as typed.
            QCOMPARE(oldBox->text(), oldText);
            QCOMPARE(newBox->text(), newText);
        }
    }

    void failedWriteKeepsThePassword()
    {
        Session s;
        const QByteArray before = s.settings();
        s.openChange();
        s.fillChange(QStringLiteral("albumero"), QStringLiteral("nuova"), QStringLiteral("nuova"));
        {
            // The limit lets the file grow by at most 8 bytes, and only while the click runs; the
            // row expects the change error from it.
            FileSizeLimit limit(before.size() + 8);
            QTest::mouseClick(s.button(s.change(), "cmdOK"), Qt::LeftButton);
        }
        QCOMPARE(s.plainNotices(), QStringList{kChangeError});
        QCOMPARE(s.settings(), before);
        QVERIFY(s.change().isVisible());
        // The shipped password still works after the failed write.
        QVERIFY(password_store::matches(QStringLiteral("albumero")));
    }

    void enterWalksTheThreeBoxes()
    {
        Session s;
        s.openChange();
        const QList<QLineEdit*> ring{s.box(s.change(), "txtPasswordOld"), s.box(s.change(), "txtPasswordNew"),
                                     s.box(s.change(), "txtConferma")};
        const QList<QWidget*> frames{s.frame(s.change(), "effPasswordOld"), s.frame(s.change(), "effPasswordNew"),
                                     s.frame(s.change(), "effConferma")};
        s.fillChange(QStringLiteral("albumero"), QStringLiteral("nuova"), QStringLiteral("nuova"));
        QTRY_VERIFY(hasFocus(ring[0]));
        for (int step = 1; step <= 4; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Steps 1 to 4 give at = 1, 2, 0, 1: focus goes old, new, confirm, back to old and on
            // to new.
            const int at = step % 3;
            QVERIFY2(hasFocus(ring[at]), qPrintable(QApplication::focusWidget()->objectName()));
            // Only the frame of the focused box is visible at each step.
            for (int i = 0; i < 3; ++i)
                QCOMPARE(frames[i]->isVisible(), i == at);
        }
        // Enter never runs the change, even with all three boxes filled.
        QVERIFY(s.notices.verifyNoneLeft());
        QVERIFY(s.change().isVisible());
        // All three boxes are filled and match, yet the settings stay as shipped.
        QCOMPARE(s.settings(), app_test::shippedSettings());
    }

    void chiudiBringsThePasswordWindowBackEmpty()
    {
        Session s;
        QLineEdit* box = s.box(s.login(), "txtPassword");
        QTest::keyClicks(box, QStringLiteral("abc"));
        s.openChange();
        s.fillChange(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
        // Esci in the change window goes back to the login window, not out of the application.
        QTest::mouseClick(s.button(s.change(), "cmdEsci"), Qt::LeftButton);
        QVERIFY(!s.change().isVisible());
        QVERIFY(s.login().isVisible());
        // The "abc" typed before the change window opened is gone, and OK is disabled again.
        QCOMPARE(box->text(), QString());
        QVERIFY(!s.button(s.login(), "cmdOK")->isEnabled());
        QTRY_VERIFY(hasFocus(box));

        // Opened again, the change window starts empty.
        s.openChange();
        // The x, y and z typed the first time were not kept.
        for (const char* name : {"txtPasswordOld", "txtPasswordNew", "txtConferma"})
            QCOMPARE(s.box(s.change(), name)->text(), QString());
        QVERIFY(!s.button(s.change(), "cmdOK")->isEnabled());
        QVERIFY(s.notices.verifyNoneLeft());
    }
};

ALBUMERO_TEST(PasswordWindowsTest)
#include "PasswordWindowsTest.moc"
