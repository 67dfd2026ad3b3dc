#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace kit {

// Draws an item as the style draws it, with its text laid out once instead of twice. The
// style lays an item's text out to see whether it must be cut short with "..." and where it
// starts, then lays the text out again to draw it; text shaping is most of the drawing of a
// view full of short texts. Here a text of one line that fits is drawn from the first layout,
// at the place the style finds; any other text (cut short, on several lines, beside an icon or
// a check box, or being edited) is drawn by the style itself.
//
// The style finds where the text starts by laying it out a third time, though for an item
// with no icon and no check box its common styles place the text in the item's whole
// rectangle. Once the style has been seen to do so for an item, its later items in the same
// direction take the item's rectangle without asking; a style sheet's style is always asked.
class OneLayoutItems : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QRect textRectangle(const QStyle* style, const QStyleOptionViewItem& item, const QWidget* widget) const;

    // The style last asked for an item's text rectangle, the direction of that item, and
    // whether the answer was the item's own rectangle.
    mutable QPointer<QStyle> m_askedStyle;
    mutable Qt::LayoutDirection m_askedDirection = Qt::LeftToRight;
    mutable bool m_textFillsItem = false;
};

} // namespace kit
