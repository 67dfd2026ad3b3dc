#include "gui/editor/ValueBox.h"

#include "core/values/ValueNormalisation.h"
#include "gui/editor/ValueTyping.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

ValueBox::ValueBox(QWidget* parent) : QLineEdit(parent)
{
    resetLength();
    connect(this, &QLineEdit::textEdited, this, &ValueBox::lowerLimitAfterEdit);
}

void ValueBox::finish()
{
    const QString normalised = normaliseValue(text());
    // The amount can come out longer than the 12 characters that can be typed (",00" after
    // twelve digits): the box shows it whole, and saving keeps the record's 12 characters.
    setMaxLength(value_typing::lengthLimit(int(normalised.size())));
    setText(normalised);
}

void ValueBox::resetLength()
{
    setMaxLength(value_typing::lengthLimit(0));
}

void ValueBox::keyPressEvent(QKeyEvent* event)
{
    const value_typing::KeyEffect effect = value_typing::keyEffect(event->key(), event->modifiers(), event->text());
    switch (effect.use) {
    case value_typing::KeyUse::Edits:
        QLineEdit::keyPressEvent(event);
        return;
    case value_typing::KeyUse::Types:
        type(effect.character);
        break;
    case value_typing::KeyUse::Refused:
        break;
    }
    event->accept();
}

// Types one character over the selection, within the field's characters.
void ValueBox::type(QChar c)
{
    if (value_typing::roomToType(int(text().size()), int(selectedText().size())))
        insert(QString(c));
}

// After an edit the limit comes back down towards the field's characters.
void ValueBox::lowerLimitAfterEdit()
{
    const int limit = value_typing::lengthLimit(int(text().size()));
    if (maxLength() == limit)
        return;
    const int cursor = cursorPosition();
    setMaxLength(limit);
    setCursorPosition(cursor);
}

void ValueBox::focusInEvent(QFocusEvent* event)
{
    m_enteredByClick = event->reason() == Qt::MouseFocusReason;
    QLineEdit::focusInEvent(event);
}

// Only the press that gave the focus selects the amount; later clicks place the cursor as
// usual.
void ValueBox::mousePressEvent(QMouseEvent* event)
{
    if (std::exchange(m_enteredByClick, false)) {
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

// A window that merely loses activation (a notice on top of it) does not count as leaving.
void ValueBox::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        finish();
    QLineEdit::focusOutEvent(event);
}
