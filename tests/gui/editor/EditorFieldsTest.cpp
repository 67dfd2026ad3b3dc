#include "gui/editor/EditorFixture.h"
#include "support/TestRegistry.h"

#include <QTestEventList>

class EditorFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void boxesTakeTheirFieldsCapacity()
    {
        EditorFixture f;
        const int capacities[] = {120, 50,  50,  50,  250, 4,   12, 50, 120, 50,
                                  50,  250, 120, 120, 250, 120, 10, 50, 50,  250};
        for (int i = 0; i < card::kSheetFieldCount; ++i)
            QCOMPARE(f.box(card::Field(i))->maxLength(), capacities[i]);
    }

    // Return walks the screen from left to right and top to bottom, and from the notes
    // back to the player's name.
    void returnCycle()
    {
        EditorFixture f;
        QVERIFY(f.active());
        const QStringList expected = {"txtTipologia",  "txtPaese",  "txtSerie",       "txtDisegnatore",
                                      "txtSicurezza",  "txtFronte", "txtAnno",        "txtValore",
                                      "txtDimensioni", "txtCarta",  "txtRarita",      "txtCatalogo",
                                      "txtPeriodo",    "txtRetro",  "txtProvenienza", "txtData",
                                      "txtStato",      "txtLuogo",  "txtNote",        "txtDenominazione"};
        QCOMPARE(QApplication::focusWidget(), f.box(card::Denominazione)); // the sheet opens there
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
        QVERIFY(f.notices.verifyNoneLeft());
    }

    void valueBoxKeyFilter_data()
    {
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<QString>("text");
        QTestEventList digits;
        digits.addKeyClicks("12,5");
        QTest::newRow("digits and comma") << digits << "12,5";
        QTestEventList other;
        other.addKeyClicks("1a.2- 3E+");
        QTest::newRow("letters, full stop, minus, blank discarded") << other << "123";
        QTestEventList backspace;
        backspace.addKeyClicks("125");
        backspace.addKeyClick(Qt::Key_Backspace);
        QTest::newRow("backspace") << backspace << "12";
        QTestEventList left;
        left.addKeyClicks("12");
        left.addKeyClick(Qt::Key_Left);
        left.addKeyClicks("3");
        QTest::newRow("left arrow") << left << "132";
        QTestEventList del;
        del.addKeyClicks("12");
        del.addKeyClick(Qt::Key_Left);
        del.addKeyClick(Qt::Key_Left);
        del.addKeyClick(Qt::Key_Delete);
        QTest::newRow("delete") << del << "2";
        QTestEventList right;
        right.addKeyClicks("12");
        right.addKeyClick(Qt::Key_Left);
        right.addKeyClick(Qt::Key_Left);
        right.addKeyClick(Qt::Key_Right);
        right.addKeyClicks("0");
        QTest::newRow("right arrow") << right << "102";
        QTestEventList home;
        home.addKeyClicks("12");
        home.addKeyClick(Qt::Key_Home);
        home.addKeyClicks("3");
        QTest::newRow("home discarded") << home << "123";
        QTestEventList end;
        end.addKeyClicks("12");
        end.addKeyClick(Qt::Key_Left);
        end.addKeyClick(Qt::Key_End);
        end.addKeyClicks("3");
        QTest::newRow("end discarded") << end << "132";
        QTestEventList many;
        many.addKeyClicks("1234567890,123");
        QTest::newRow("at most 12 characters") << many << "1234567890,1";
        QTestEventList commas;
        commas.addKeyClicks("1,2,3");
        QTest::newRow("several commas") << commas << "1,2,3";
    }
    void valueBoxKeyFilter()
    {
        QFETCH(QTestEventList, keys);
        QFETCH(QString, text);
        EditorFixture f;
        QVERIFY(f.active());
        QLineEdit* value = f.box(card::Valore);
        value->setFocus();
        value->clear();
        keys.simulate(value);
        QCOMPARE(value->text(), text);
        QCOMPARE(QApplication::focusWidget(), value);
    }

    // The other boxes take any text.
    void otherBoxesTakeAnyCharacter()
    {
        EditorFixture f;
        QVERIFY(f.active());
        QLineEdit* year = f.box(card::Anno);
        year->setFocus();
        QTest::keyClicks(year, QStringLiteral("a.-1X"));
        QCOMPARE(year->text(), QStringLiteral("a.-1"));
    }

    // Leaving the value box normalises it, by Return or by moving to another box; setting
    // its text from a card does not.
    void leavingTheValueBoxNormalises_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byReturn");
        QTest::addColumn<QString>("result");
        QTest::newRow("return") << "3,456" << true << "3,46";
        QTest::newRow("click elsewhere") << ",5" << false << "0,50";
        QTest::newRow("empty") << "" << false << "0,00";
        QTest::newRow("several commas") << "1,2,3" << true << "0,00";
        // The normalised amount may be longer than the 12 characters that can be typed;
        // the box shows it whole (saving stores its first 12 characters).
        QTest::newRow("twelve digits") << "999999999999" << false << "999999999999,00";
        QTest::newRow("one decimal at the limit") << "1234567890,5" << true << "1234567890,50";
    }
    void leavingTheValueBoxNormalises()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byReturn);
        QFETCH(QString, result);
        EditorFixture f;
        QVERIFY(f.active());
        QLineEdit* value = f.box(card::Valore);
        value->setFocus();
        value->clear();
        QTest::keyClicks(value, typed);
        QCOMPARE(value->text(), typed);
        if (byReturn) {
            QTest::keyClick(value, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), f.box(card::Dimensioni));
        } else {
            QTest::mouseClick(f.box(card::Note), Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), f.box(card::Note));
        }
        QCOMPARE(value->text(), result);
    }

    // Reaching a box by Return selects its text, so typing replaces "0,00" in the value
    // box; and leaving by Return or by saving normalises even while the window is not the
    // active one (no focus events reach it then).
    void typingAfterReturnReplacesTheValue_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("active window") << true;
        QTest::newRow("inactive window") << false;
    }
    void typingAfterReturnReplacesTheValue()
    {
        QFETCH(bool, active);
        EditorFixture f;
        if (active)
            QVERIFY(f.active());
        else
            QApplication::setActiveWindow(nullptr);
        f.box(card::Anno)->setFocus();
        QTest::keyClick(f.box(card::Anno), Qt::Key_Return);
        QLineEdit* value = f.box(card::Valore);
        QTest::keyClicks(value, QStringLiteral("12,5"));
        QCOMPARE(value->text(), QStringLiteral("12,5"));
        QTest::keyClick(value, Qt::Key_Return);
        QCOMPARE(value->text(), QStringLiteral("12,50"));

        value->setFocus();
        value->setText(QStringLiteral("0,125"));
        f.click("cmdSalva"); // required fields are empty: a warning, but the value has left
        QCOMPARE(value->text(), QStringLiteral("0,13"));
        f.notices.take();
    }

    void shownValueIsNotNormalised()
    {
        EditorFixture f;
        QVERIFY(f.active());
        card::CardRecord r = fixtures::card(1);
        r[card::Valore] = QStringLiteral("7,5");
        f.editor.showCard(r, 1);
        QCOMPARE(f.text(card::Valore), QStringLiteral("7,5"));
    }

    // Only the focused box is yellow; the others are alice blue with a sky-blue outline.
    void highlightFollowsTheFocus()
    {
        EditorFixture f;
        QVERIFY(f.active());
        auto fill = [](QLineEdit* b) { return b->grab().toImage().pixelColor(2, b->height() - 3).rgb(); };
        auto outline = [](QLineEdit* b) { return b->grab().toImage().pixelColor(0, b->height() / 2).rgb(); };
        QLineEdit* name = f.box(card::Denominazione);
        QLineEdit* team = f.box(card::Tipologia);
        QCOMPARE(fill(name), qRgb(0xFF, 0xFF, 0x00));
        QCOMPARE(fill(team), qRgb(0xF0, 0xF8, 0xFF));
        QCOMPARE(outline(team), qRgb(0x87, 0xCE, 0xEB));
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(fill(name), qRgb(0xF0, 0xF8, 0xFF));
        QCOMPARE(fill(team), qRgb(0xFF, 0xFF, 0x00));
    }
};

ALBUMERO_TEST(EditorFieldsTest)
#include "EditorFieldsTest.moc"
