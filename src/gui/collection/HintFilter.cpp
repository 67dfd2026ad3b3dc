/*
 * Stores a hint on a control twice, as its tooltip and as a "hint" property; the event filter
 * reads that property back when the mouse enters and emits shown.
 */
#include "gui/collection/HintFilter.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

HintFilter::HintFilter(QObject* parent) : QObject(parent)
{
}

void HintFilter::set(QWidget* control, const QString& hint)
{
    control->setToolTip(hint);
    control->setProperty("hint", hint);
    control->installEventFilter(this);
}

bool HintFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        const QVariant hint = watched->property("hint");
        if (hint.isValid())
            emit shown(hint.toString());
    }
    // The base call returns false, so the control still receives the event.
    return QObject::eventFilter(watched, event);
}
