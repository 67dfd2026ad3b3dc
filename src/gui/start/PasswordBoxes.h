#pragma once

#include <QRect>
#include <QString>

class QLineEdit;
class QWidget;

// The masked password box the password window and the change-password window share.
namespace password_kit {

// A masked single-line box, Verdana 14 bold. Enter does not move the focus.
QLineEdit* box(QWidget* panel, const QString& name, const QRect& rect);

} // namespace password_kit
