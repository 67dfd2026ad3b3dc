#pragma once

#include "gui/kit/WindowKit.h"

#include <QFont>
#include <QLabel>
#include <QRect>
#include <QString>

// The letters of the collection window and its companions: Verdana sized in pixels, and the
// navy captions over their boxes.
namespace collection_style {

inline QFont textFont(int pixels, bool bold = false)
{
    return kit::pixelFont(QStringLiteral("Verdana"), pixels, bold);
}

inline QLabel* caption(QWidget* page, const QString& name, const QRect& rect, const QString& text, bool bold = true)
{
    QLabel* l = kit::label(page, name, rect, text, textFont(12, bold));
    kit::navy(l);
    return l;
}

} // namespace collection_style
