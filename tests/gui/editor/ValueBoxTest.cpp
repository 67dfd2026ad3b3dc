/*
 * Tests the value box's typing rules at two levels: the pure functions in value_typing (keyEffect,
 * roomToType, lengthLimit), fed from tables of keys, modifiers, texts and lengths, and a ValueBox
 * widget driven by setText, finish, resetLength and synthetic focus-out events. Each `_data` slot
 * builds rows that its partner slot reads back with QFETCH by column name, so the column names and
 * types given to addColumn must match the QFETCH calls exactly.
 */
#include "gui/editor/ValueBox.h"
#include "gui/editor/ValueTyping.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

using value_typing::KeyUse;

// Needed so that QTest::addColumn<KeyUse> and QFETCH can store and read back the enum inside the
// test table.
Q_DECLARE_METATYPE(KeyUse)

// The value box's typing rules as text logic, and the box that follows them.
class ValueBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void keyEffect_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<KeyUse>("use");
        QTest::addColumn<QString>("typed");
        // A default-constructed Qt::KeyboardModifiers holds no flags, so this is the "no modifier"
        // value shared by most rows.
        const Qt::KeyboardModifiers none;

        // Digits and the comma are typed; the keypad's decimal key types the comma.
        QTest::newRow("digit") << int(Qt::Key_7) << none << "7" << KeyUse::Types << "7";
        QTest::newRow("zero") << int(Qt::Key_0) << none << "0" << KeyUse::Types << "0";
        QTest::newRow("comma") << int(Qt::Key_Comma) << none << "," << KeyUse::Types << ",";
        QTest::newRow("keypad digit") << int(Qt::Key_5) << Qt::KeyboardModifiers(Qt::KeypadModifier) << "5"
                                      << KeyUse::Types << "5";
        // The same key and text as the "full stop" row below; only the keypad modifier turns a
        // refused full stop into a typed comma.
        QTest::newRow("keypad decimal point")
            << int(Qt::Key_Period) << Qt::KeyboardModifiers(Qt::KeypadModifier) << "." << KeyUse::Types << ",";
        QTest::newRow("keypad decimal comma")
            << int(Qt::Key_Comma) << Qt::KeyboardModifiers(Qt::KeypadModifier) << "," << KeyUse::Types << ",";

        // The editing keys and Tab are the box's own.
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b" << KeyUse::Edits << "";
        // Delete and Backspace carry control characters as text, yet they count as editing, not as
        // typed characters, so `typed` stays empty.
        QTest::newRow("delete") << int(Qt::Key_Delete) << none << "\x7f" << KeyUse::Edits << "";
        QTest::newRow("left") << int(Qt::Key_Left) << none << "" << KeyUse::Edits << "";
        QTest::newRow("right") << int(Qt::Key_Right) << none << "" << KeyUse::Edits << "";
        QTest::newRow("tab") << int(Qt::Key_Tab) << none << "\t" << KeyUse::Edits << "";
        // Backtab arrives with Shift held; the row checks that the modifier does not turn the key
        // into a refused one.
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << ""
                                 << KeyUse::Edits << "";

        // Everything else is dropped.
        QTest::newRow("full stop") << int(Qt::Key_Period) << none << "." << KeyUse::Refused << "";
        QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << KeyUse::Refused << "";
        QTest::newRow("minus") << int(Qt::Key_Minus) << none << "-" << KeyUse::Refused << "";
        QTest::newRow("blank") << int(Qt::Key_Space) << none << " " << KeyUse::Refused << "";
        QTest::newRow("home") << int(Qt::Key_Home) << none << "" << KeyUse::Refused << "";
        QTest::newRow("end") << int(Qt::Key_End) << none << "" << KeyUse::Refused << "";
        // Return and Escape carry non-empty control-character texts, so a non-empty text alone is
        // not enough for a key to be typed.
        QTest::newRow("return") << int(Qt::Key_Return) << none << "\r" << KeyUse::Refused << "";
        QTest::newRow("escape") << int(Qt::Key_Escape) << none << "\x1b" << KeyUse::Refused << "";
        // Ctrl+V carries a control character as text and is refused, so paste does not reach the
        // box through keyEffect.
        QTest::newRow("paste") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier) << "\x16"
                               << KeyUse::Refused << "";
        // Both characters are digits, but a text of more than one character is refused as a whole.
        QTest::newRow("two characters at once") << int(Qt::Key_unknown) << none << "12" << KeyUse::Refused << "";
    }
    void keyEffect()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(KeyUse, use);
        QFETCH(QString, typed);
        const value_typing::KeyEffect effect = value_typing::keyEffect(key, modifiers, text);
        QCOMPARE(effect.use, use);
        // A null QChar becomes a null QString; null and empty QStrings compare equal, so the rows
        // that expect "" match it.
        QCOMPARE(effect.character.isNull() ? QString() : QString(effect.character), typed);
    }

    // Typing never takes the box past the field's 12 characters; a selection makes room.
    void roomToType_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("room");
        QTest::newRow("empty") << 0 << 0 << true;
        QTest::newRow("one short of the field") << 11 << 0 << true;
        QTest::newRow("full") << 12 << 0 << false;
        QTest::newRow("full, one selected") << 12 << 1 << true;
        QTest::newRow("full, all selected") << 12 << 12 << true;
        // Worked numbers: room exists when length minus selected is under 12, so 15 with 3
        // selected leaves 12 (no room) while 15 with 4 selected leaves 11 (room).
        QTest::newRow("normalised amount of 15") << 15 << 0 << false;
        QTest::newRow("normalised amount of 15, three selected") << 15 << 3 << false;
        QTest::newRow("normalised amount of 15, four selected") << 15 << 4 << true;
    }
    void roomToType()
    {
        QFETCH(int, length);
        QFETCH(int, selected);
        QFETCH(bool, room);
        QCOMPARE(value_typing::roomToType(length, selected), room);
    }

    // The limit is the field's 12 characters, or the whole of a longer amount.
    void lengthLimit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("limit");
        // The expected limit is the larger of 12 and the current length, so a normalised amount
        // longer than the field is never cut.
        QTest::newRow("empty") << 0 << 12;
        QTest::newRow("short") << 4 << 12;
        QTest::newRow("the field's") << 12 << 12;
        QTest::newRow("longer normalised amount") << 15 << 15;
    }
    void lengthLimit()
    {
        QFETCH(int, length);
        QFETCH(int, limit);
        QCOMPARE(value_typing::lengthLimit(length), limit);
    }

    // Finishing normalises the amount and lets the box hold all of it.
    void finishNormalises_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("limit");
        // Finishing an empty box still gives a two-decimal amount, and the limit stays 12 because
        // "0,00" fits.
        QTest::newRow("empty") << ""
                               << "0,00" << 12;
        QTest::newRow("one decimal") << "12,5"
                                     << "12,50" << 12;
        QTest::newRow("rounded") << "0,125"
                                 << "0,13" << 12;
        // Twelve digits plus ",00" make 15 characters, so finish must raise the limit to 15 for
        // the whole amount to stay.
        QTest::newRow("twelve digits") << "999999999999"
                                       << "999999999999,00" << 15;
    }
    void finishNormalises()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(int, limit);
        QWidget window;
        ValueBox box(&window);
        // The box starts at the field's 12-character limit, before any finish has widened it.
        QCOMPARE(box.maxLength(), 12);
        box.setText(text);
        box.finish();
        QCOMPARE(box.text(), shown);
        QCOMPARE(box.maxLength(), limit);
        // resetLength takes the limit back to 12 after finish widened it, ready for fresh typing.
        box.resetLength();
        QCOMPARE(box.maxLength(), 12);
    }

    // Losing the focus is leaving the box, unless the window only lost its activation (a
    // notice over it) or a popup opened.
    void losingTheFocus_data()
    {
        QTest::addColumn<Qt::FocusReason>("reason");
        QTest::addColumn<QString>("shown");
        QTest::newRow("tab") << Qt::TabFocusReason << "12,50";
        QTest::newRow("backtab") << Qt::BacktabFocusReason << "12,50";
        QTest::newRow("mouse") << Qt::MouseFocusReason << "12,50";
        QTest::newRow("other") << Qt::OtherFocusReason << "12,50";
        // A deactivated window and an opened popup leave the text as typed; every other reason
        // normalises "12,5" to "12,50".
        QTest::newRow("window deactivated") << Qt::ActiveWindowFocusReason << "12,5";
        QTest::newRow("popup") << Qt::PopupFocusReason << "12,5";
    }
    void losingTheFocus()
    {
        QFETCH(Qt::FocusReason, reason);
        QFETCH(QString, shown);
        QWidget window;
        ValueBox box(&window);
        box.setText(QStringLiteral("12,5"));
        QFocusEvent out(QEvent::FocusOut, reason);
        // sendEvent delivers the event at once, so the text can be compared right after without
        // the box ever having held the focus.
        QApplication::sendEvent(&box, &out);
        QCOMPARE(box.text(), shown);
    }
};

ALBUMERO_TEST(ValueBoxTest)
#include "ValueBoxTest.moc"
