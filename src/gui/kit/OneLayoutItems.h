#pragma once

#include <QStyledItemDelegate>

namespace kit {

// Draws an item as the style draws it, with its text laid out once instead of twice. The
// style lays an item's text out to see whether it must be cut short with "..." and where it
// starts, then lays the text out again to draw it; text shaping is most of the drawing of a
// view full of short texts. Here a text of one line that fits is drawn from the first layout,
// at the place the style finds; any other text (cut short, on several lines, beside an icon or
// a check box, or being edited) is drawn by the style itself.
class OneLayoutItems : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace kit
