#pragma once

#include <QLineEdit>

// The editor's "Valore economico" box: an amount in euro, typed as digits and the comma (see
// value_typing for the rules). Leaving it normalises the amount ("12,5" becomes "12,50");
// entering it by a click selects the amount, as Tab and Return do, so what is typed replaces
// it instead of being inserted before "0,00".
class ValueBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit ValueBox(QWidget* parent);

    // Normalises the amount as leaving the box does. A window that is not active gets no
    // focus events, so the editor calls it itself where the box is left then: on saving and
    // on Return.
    void finish();
    // Gives the box back the field's length limit, before a text of a card is put in it.
    void resetLength();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void type(QChar c);
    void lowerLimitAfterEdit();

    bool m_enteredByClick = false; // the focus came with a press, which arrives after it
};
