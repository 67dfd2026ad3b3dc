/*
 * Makes a named, masked line edit at a fixed place on the panel, in Verdana 14-pixel bold, shared
 * by both password windows.
 */
#include "gui/start/PasswordBoxes.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace password_kit {

QLineEdit* box(QWidget* panel, const QString& name, const QRect& rect)
{
    auto* b = new QLineEdit(panel);
    b->setObjectName(name);
    b->setGeometry(rect);
    b->setEchoMode(QLineEdit::Password);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(14);
    f.setBold(true);
    b->setFont(f);
    return b;
}

} // namespace password_kit
