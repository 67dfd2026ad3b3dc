#include "core/copies/AlbumCopies.h"
#include "gui/kit/Notices.h"
#include "gui/kit/WindowKit.h"
#include "support/TestRegistry.h"
#include "support/gui/Guards.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

// The real message boxes the notices seam builds, as the collector sees them.
class NoticesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt's own buttons speak Italian, whatever the system's language.
    void buttonsReadItalian_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("question") << int(notices::Buttons::YesNo) << QStringList{"No", "S\u00EC"};
        QTest::newRow("report") << int(notices::Buttons::OkCancel) << QStringList{"Annulla", "OK"};
        QTest::newRow("plain") << int(notices::Buttons::Ok) << QStringList{"OK"};
    }
    void buttonsReadItalian()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, texts);
        QStringList seen;
        onModal<QMessageBox>([&](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons())
                seen << b->text().remove(u'&');
            box->buttons().first()->click();
        });
        notices::show(nullptr, notices::Kind::Confirmation, notices::Buttons(buttons), QStringLiteral("Si conferma?"));
        seen.sort();
        QCOMPARE(seen, texts);
    }

    // Enter presses the default button: the affirmative one, unless the question names its
    // safe answer No (a deletion), which the responder of the tests sees too.
    void enterPressesTheDefaultButton_data()
    {
        QTest::addColumn<bool>("defaultNo");
        QTest::addColumn<notices::Answer>("answer");
        QTest::newRow("ordinary question") << false << notices::Answer::Yes;
        QTest::newRow("default No") << true << notices::Answer::No;
    }
    void enterPressesTheDefaultButton()
    {
        QFETCH(bool, defaultNo);
        QFETCH(notices::Answer, answer);
        const QString text = QStringLiteral("Si conferma l'eliminazione?");
        bool shown = false;
        onModal<QMessageBox>([&](QMessageBox* box) {
            shown = true;
            QTest::keyClick(box, Qt::Key_Return);
        });
        const auto ask = defaultNo ? notices::askDefaultNo : notices::ask;
        QCOMPARE(ask(nullptr, text), answer);
        QVERIFY(shown);

        NoticeRecorder recorder;
        ask(nullptr, text);
        const std::optional<notices::Answer> named = defaultNo ? std::optional(notices::Answer::No) : std::nullopt;
        QCOMPARE(recorder.take(),
                 (QList<notices::Notice>{{notices::Kind::Confirmation, notices::Buttons::YesNo, text, named}}));
    }

    // A message box has a caption without minimise or maximise box.
    void frameHasNoMinimiseOrMaximiseBox()
    {
        Qt::WindowFlags flags;
        onModal<QMessageBox>([&](QMessageBox* box) {
            flags = box->windowFlags();
            box->buttons().first()->click();
        });
        notices::show(nullptr, notices::Kind::Warning, notices::Buttons::OkCancel, QStringLiteral("Attenzione."));
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    }

    // A copy before a change of many cards that was not taken: an album that could not be read
    // gets the access-failure notice, a copy that could not be written the warning with its
    // reason; a copy taken, or an album with nothing to keep, says nothing.
    void copyNotTakenSaysWhy_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QList<notices::Notice>>("said");
        using Failure = album_copies::Taken::Failure;
        const QString reason = QStringLiteral("disco pieno");
        QTest::newRow("taken") << int(Failure::None) << QList<notices::Notice>{};
        QTest::newRow("album unreadable")
            << int(Failure::AlbumUnreadable)
            << QList<notices::Notice>{
                   {notices::Kind::Error, notices::Buttons::OkCancel, notices::accessFailureText()}};
        QTest::newRow("not written")
            << int(Failure::NotWritten)
            << QList<notices::Notice>{
                   {notices::Kind::Warning, notices::Buttons::OkCancel, notices::copyNotWrittenText(reason)}};
    }
    void copyNotTakenSaysWhy()
    {
        QFETCH(int, failure);
        QFETCH(QList<notices::Notice>, said);
        album_copies::Taken copy;
        copy.failure = album_copies::Taken::Failure(failure);
        if (copy.failure == album_copies::Taken::Failure::NotWritten)
            copy.reason = QStringLiteral("disco pieno");
        NoticeRecorder recorder;
        QCOMPARE(notices::saidCopyNotTaken(nullptr, copy), !said.isEmpty());
        QCOMPARE(recorder.take(), said);
        if (copy.ok())
            return;
        notices::copyNotTaken(nullptr, copy.failure == album_copies::Taken::Failure::AlbumUnreadable, copy.reason);
        QCOMPARE(recorder.take(), said);
    }

    // Companion windows: a fixed dialog has no caption buttons and Escape does not close it;
    // a maximised one has the usual border with all its caption buttons, and Escape does not
    // close it either.
    void companionWindowFrames_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("fixed dialog") << false;
        QTest::newRow("maximised window") << true;
    }
    void companionWindowFrames()
    {
        QFETCH(bool, maximised);
        kit::FormLayout form;
        form.caption = QStringLiteral(" Prova");
        form.clientSize = {400, 300};
        form.panelSize = {380, 280};
        form.kind = maximised ? kit::WindowKind::Maximised : kit::WindowKind::FixedDialog;
        QWidget owner;
        kit::FormDialog dialog(form, &owner);
        const Qt::WindowFlags flags = dialog.windowFlags();
        const Qt::WindowFlags buttons = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
        QCOMPARE(bool(flags & buttons), maximised);
        QCOMPARE((flags & buttons) == buttons, maximised);
        QCOMPARE(bool(flags & Qt::WindowCloseButtonHint), maximised);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), 0);
    }
};

ALBUMERO_TEST(NoticesTest)
#include "NoticesTest.moc"
