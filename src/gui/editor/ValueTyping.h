#pragma once

#include <QChar>
#include <QString>
#include <Qt>

// The typing rules of the value box ("Valore economico"), as text logic apart from the
// widget: which keys it takes, and how many characters it holds. The field keeps 12
// characters; leaving the box normalises the amount ("12,5" becomes "12,50"), which can make
// it longer than that.
namespace value_typing {

// What a key press does in the value box.
enum class KeyUse
{
    Refused, // nothing: the key is dropped
    Edits,   // the box's own editing: Backspace, Delete, Left, Right, and Tab to move on
    Types,   // types `character`, a digit or the comma
};

struct KeyEffect
{
    KeyUse use = KeyUse::Refused;
    QChar character; // for Types
};

// The box takes the digits and the comma, the editing keys and Tab. The decimal key of the
// numeric keypad types the comma, as it does on an Italian keyboard.
KeyEffect keyEffect(int key, Qt::KeyboardModifiers modifiers, const QString& text);

// Whether one character typed over `selected` of the box's `length` characters keeps the
// box within the field's characters: typing never goes past them, even while the box shows
// a longer normalised amount.
bool roomToType(int length, int selected);

// The length limit of the box while it holds `length` characters: the field's characters,
// or the whole of a longer normalised amount, which can then be shortened but never
// lengthened again.
int lengthLimit(int length);

} // namespace value_typing
