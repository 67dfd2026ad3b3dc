#pragma once

#include <QRect>
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// The parts the password window and the change-password window share: masked password
// boxes with a focus frame, and the command buttons.
namespace passwordkit {

// A masked single-line box, Verdana 14 bold. Enter does not move the focus.
QLineEdit* box(QWidget* panel, const QString& name, const QRect& rect);

// The focus frame laid under a box: yellow fill, border shaded from yellow to white,
// hidden until the box takes the focus. It follows the box's focus from then on.
QWidget* focusFrame(QWidget* panel, const QString& name, const QRect& rect, QLineEdit* box);

// A push button with the hand cursor.
QPushButton* button(QWidget* panel, const QString& name, const QRect& rect, const QString& text);

// True when the key event is Enter (main keyboard or keypad).
bool isEnter(int key);

} // namespace passwordkit
