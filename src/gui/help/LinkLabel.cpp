/*
 * Implements a link label whose own mouse events, and those of each icon it watches through an
 * event filter, go through the same pressed and released steps. Pressing turns the text orange.
 * Releasing turns it dark blue again and emits clicked when the left button is let go inside the
 * widget that received the release.
 */
#include "gui/help/LinkLabel.h"

#include "gui/kit/WindowKit.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(QWidget* parent, const QString& name, const QPoint& at, const QString& text) : QLabel(text, parent)
{
    setObjectName(name);
    QFont f = kit::pixelFont(QStringLiteral("Tahoma"), 14);
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setColour(kDarkBlue);
    // The size is fitted to the text first; move then sets only the position.
    adjustSize();
    move(at);
}

void LinkLabel::addIcon(QWidget* icon)
{
    icon->setCursor(Qt::PointingHandCursor);
    // From here on, the icon's events pass through eventFilter before they reach the icon.
    icon->installEventFilter(this);
}

QColor LinkLabel::colour() const
{
    return palette().color(QPalette::WindowText);
}

void LinkLabel::setColour(QRgb colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    setPalette(p);
}

void LinkLabel::pressed()
{
    setColour(kPressed);
}

void LinkLabel::released(const QWidget* on, const QMouseEvent* event)
{
    setColour(kDarkBlue);
    // A click: the left button let go over the control it was pressed on.
    if (event->button() == Qt::LeftButton && on->rect().contains(event->position().toPoint()))
        emit clicked();
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    pressed();
    // The event is accepted, so it does not travel on to the parent panel.
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    released(this, event);
    event->accept();
}

bool LinkLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        pressed();
    else if (event->type() == QEvent::MouseButtonRelease)
        released(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
    // The filter only watches: it returns the base result, so the icon still gets all of its
    // events.
    return QLabel::eventFilter(watched, event);
}
