/*
 * Decides, apart from the widget, which key presses the value box takes and how long its text may
 * grow, both measured against the capacity of the Valore field of the card record.
 */
#include "gui/editor/ValueTyping.h"

#include "core/archive/CardRecord.h"

#include <algorithm>

namespace value_typing {

namespace {

int capacity()
{
    return card::info(card::Valore).capacity;
}

QChar typedCharacter(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // The keypad's period or comma types a comma whatever text the keyboard layout sends with it.
    if ((modifiers & Qt::KeypadModifier) && (key == Qt::Key_Period || key == Qt::Key_Comma))
        return u',';
    if (text.size() == 1 && (text[0] == u',' || (text[0] >= u'0' && text[0] <= u'9')))
        return text[0];
    return {};
}

bool isEditingKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab: // moving on with Tab is not editing
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

} // namespace

KeyEffect keyEffect(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (const QChar c = typedCharacter(key, modifiers, text); !c.isNull())
        return {KeyUse::Types, c};
    return {isEditingKey(key) ? KeyUse::Edits : KeyUse::Refused, QChar()};
}

bool roomToType(int length, int selected)
{
    // Example with a capacity of 12: twelve characters with two selected leave room (12-2+1=11),
    // with none selected they do not (13).
    return length - selected + 1 <= capacity();
}

int lengthLimit(int length)
{
    // Example: a normalised amount of 15 characters keeps a limit of 15; an empty box gets the
    // capacity.
    return std::max(capacity(), length);
}

} // namespace value_typing
