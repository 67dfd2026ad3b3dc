/*
 * paint tries to draw an item's text from one QTextLayout. It first hands any item with no text,
 * an icon, a check box, wrapping or an open editor to QStyledItemDelegate. For the rest it lays
 * the text out once with manual wrapping and uses that layout only when it makes a single line no
 * wider than the text rectangle. The style then draws the item with its text cleared, and the
 * layout is drawn over it in the palette's colour. textRectangle remembers per style and direction
 * whether the style's text rectangle was the whole item, so that it can skip asking again.
 */
#include "gui/kit/OneLayoutItems.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace kit {

void OneLayoutItems::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    constexpr auto kOther = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                            QStyleOptionViewItem::HasDecoration;
    // Any of these needs the style's own placement or elision, so the base class draws the item
    // whole.
    if (item.text.isEmpty() || (item.features & kOther) || (item.state & QStyle::State_Editing)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();

    // The text's rectangle, options and layout as the style makes them.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = textRectangle(style, item, widget).adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(item.direction);
    textOption.setAlignment(QStyle::visualAlignment(item.direction, item.displayAlignment));
    QTextLayout layout(item.text, item.font);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(textRect.width());
    line.setPosition(QPointF(0, 0));
    // With ManualWrap a second line exists only when the text holds an explicit line break, so a
    // valid second line means the text is not one line.
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    // Text wider than its rectangle must be cut short with "...", which only the style does.
    if (!oneLine || line.naturalTextWidth() > textRect.width()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Only the top of this rectangle is used; the horizontal alignment is already applied by the
    // text option within the line's width.
    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, item.displayAlignment,
                                             layout.boundingRect().size().toSize(), textRect);

    // Background, selection and focus by the style, then the text in the style's colour.
    item.text.clear();
    // With the text cleared the style draws background, selection and focus frame only, leaving
    // the text to the layout.
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    // Disabled items take the Disabled group; enabled items in an inactive window take Inactive,
    // so selection colours follow the window's state.
    QPalette::ColorGroup group = (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(item.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->save();
    painter->setClipRect(item.rect); // as the style clips an item
    painter->setPen(item.palette.color(group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                    : QPalette::Text));
    layout.draw(painter, QPointF(textRect.x(), placed.top()));
    painter->restore();
}

QRect OneLayoutItems::textRectangle(const QStyle* style, const QStyleOptionViewItem& item,
                                    const QWidget* widget) const
{
    // Reuse holds only while the style and the direction match the last ones asked; any change
    // asks the style again.
    if (m_textFillsItem && m_askedStyle == style && m_askedDirection == item.direction)
        return item.rect;
    const QRect asked = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    // QPointer becomes null if the style is destroyed, so a later style at the same address never
    // matches the cached one.
    m_askedStyle = const_cast<QStyle*>(style);
    m_askedDirection = item.direction;
    // A style sheet's style can place text differently item by item, so it is never trusted to
    // fill the item.
    m_textFillsItem = asked == item.rect && !style->inherits("QStyleSheetStyle");
    return asked;
}

} // namespace kit
