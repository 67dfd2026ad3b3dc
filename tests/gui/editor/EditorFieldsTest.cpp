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

    // However the collector enters the value box (a click anywhere in it, Tab, Return), its
    // whole amount is selected, so typing replaces "0,00" instead of making "12,50,00".
    void enteringTheValueBoxSelectsTheAmount_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click left of the amount") << "click";
        QTest::newRow("tab") << "tab";
        QTest::newRow("return") << "return";
    }
    void enteringTheValueBoxSelectsTheAmount()
    {
        QFETCH(QString, how);
        EditorFixture f;
        QVERIFY(f.active());
        QLineEdit* value = f.box(card::Valore);
        if (how == QLatin1String("click")) {
            QTest::mouseClick(value, Qt::LeftButton, {}, QPoint(4, value->height() / 2));
        } else {
            QTest::mouseClick(f.box(card::Anno), Qt::LeftButton);
            QTest::keyClick(f.box(card::Anno), how == QLatin1String("tab") ? Qt::Key_Tab : Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget(), value);
        QCOMPARE(value->selectedText(), QStringLiteral("0,00"));
        QTest::keyClicks(value, QStringLiteral("12,5"));
        QCOMPARE(value->text(), QStringLiteral("12,5"));
        QTest::mouseClick(f.box(card::Note), Qt::LeftButton);
        QCOMPARE(value->text(), QStringLiteral("12,50"));
        // A click while the box already has the focus places the cursor as usual.
        QTest::mouseClick(value, Qt::LeftButton);
        QTest::mouseClick(value, Qt::LeftButton, {}, QPoint(value->width() - 3, value->height() / 2));
        QVERIFY(value->selectedText().isEmpty());
    }

    // The amount retyped on a card that was brought back is the amount saved.
    void retypedValueOfASavedCardIsSaved()
    {
        EditorFixture f;
        QVERIFY(f.active());
        f.writeCards(2, [](int, card::CardRecord& r) { r[card::Valore] = QStringLiteral("3,00"); });
        f.click("cmdUltimo");
        QLineEdit* value = f.box(card::Valore);
        QTest::mouseClick(value, Qt::LeftButton, {}, QPoint(4, value->height() / 2));
        QTest::keyClicks(value, QStringLiteral("75,00"));
        f.click("cmdSalva");
        QCOMPARE(f.notices.take().size(), 1);
        QCOMPARE(CardArchive(f.archive).read(2)[card::Valore], QStringLiteral("75,00"));
        QCOMPARE(value->text(), QStringLiteral("75,00"));
    }

    // The box takes at most 12 typed characters, also after it has shown a longer
    // normalised amount (twelve digits and ",00"): that amount can be shortened, never
    // lengthened again.
    void valueBoxNeverTakesMoreThanTwelveCharacters()
    {
        EditorFixture f;
        QVERIFY(f.active());
        QLineEdit* value = f.box(card::Valore);
        QTest::mouseClick(value, Qt::LeftButton);
        QTest::keyClicks(value, QStringLiteral("999999999999"));
        QTest::keyClick(value, Qt::Key_Return);
        QCOMPARE(value->text(), QStringLiteral("999999999999,00"));

        QTest::mouseClick(value, Qt::LeftButton);
        QTest::keyClick(value, Qt::Key_Right); // to the end of the amount
        QTest::keyClick(value, Qt::Key_Backspace);
        QTest::keyClicks(value, QStringLiteral("5"));
        QCOMPARE(value->text(), QStringLiteral("999999999999,0"));
        QTest::keyClick(value, Qt::Key_Return);

        QTest::mouseClick(value, Qt::LeftButton);
        QTest::keyClicks(value, QStringLiteral("123456789012345"));
        QCOMPARE(value->text(), QStringLiteral("123456789012"));
        QTest::keyClick(value, Qt::Key_Return);
        QCOMPARE(value->text(), QStringLiteral("123456789012,00"));
    }

    // The decimal key of the numeric keypad types the comma.
    void keypadDecimalKeyTypesTheComma()
    {
        EditorFixture f;
        QVERIFY(f.active());
        QLineEdit* value = f.box(card::Valore);
        QTest::mouseClick(value, Qt::LeftButton);
        QTest::keyClick(value, Qt::Key_7, Qt::KeypadModifier);
        QTest::keyClick(value, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClick(value, Qt::Key_5, Qt::KeypadModifier);
        QCOMPARE(value->text(), QStringLiteral("7,5"));
        QTest::keyClick(value, Qt::Key_Tab);
        QCOMPARE(value->text(), QStringLiteral("7,50"));
        // The full stop of the main keyboard is still discarded.
        QTest::mouseClick(value, Qt::LeftButton);
        QTest::keyClicks(value, QStringLiteral("7.5"));
        QCOMPARE(value->text(), QStringLiteral("75"));
    }

    // A card brought onto the sheet shows the start of every text, however long.
    void shownCardShowsTheStartOfEachText()
    {
        EditorFixture f;
        QVERIFY(f.active());
        const QString note = QStringLiteral("Angolo superiore ") + QString(150, u'x') + QStringLiteral(" piegato");
        f.writeCards(1, [&](int, card::CardRecord& r) {
            r[card::Note] = note;
            r[card::Fronte] = QString(200, u'F');
        });
        f.click("cmdPrimo");
        QCOMPARE(f.text(card::Note), note);
        for (int i = 0; i < card::kSheetFieldCount; ++i)
            QCOMPARE(f.box(card::Field(i))->cursorPosition(), 0);
        // What the note box shows is its start: the same picture as a box holding only that.
        QLineEdit* shown = f.box(card::Note);
        QLineEdit start(shown->parentWidget());
        start.setGeometry(shown->geometry());
        start.setFont(shown->font());
        start.setStyleSheet(shown->styleSheet());
        start.setText(QStringLiteral("Angolo superiore ") + QString(150, u'x'));
        start.setCursorPosition(0);
        start.show();
        QCOMPARE(shown->grab().toImage(), start.grab().toImage());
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
