/*
 * Gives every collection page its object name, 12-pixel Verdana letters and a hint filter, whose
 * texts it passes on through `status`, so the window hears every page's hints from a single
 * signal. Buttons made with button() get bold letters and their hint at once. The album is held by
 * reference, so it must outlive the page.
 */
#include "gui/collection/CollectionPage.h"

#include "gui/collection/CollectionStyle.h"
#include "gui/collection/HintFilter.h"

#include <QPushButton>

CollectionPage::CollectionPage(const QString& name, const AlbumContents& album, QWidget* parent)
    : QWidget(parent), m_album(album), m_hints(new HintFilter(this))
{
    setObjectName(name);
    setFont(collection_style::textFont(12));
    connect(m_hints, &HintFilter::shown, this, &CollectionPage::status);
}

void CollectionPage::setHint(QWidget* control, const QString& hint)
{
    m_hints->set(control, hint);
}

QPushButton* CollectionPage::button(const QString& name, const QRect& rect, const QString& text, const QString& hint)
{
    QPushButton* b = kit::button(this, name, rect, text);
    b->setFont(collection_style::textFont(12, true));
    setHint(b, hint);
    return b;
}

void CollectionPage::followGrowth(QWidget* window, QSize designSize)
{
    kit::stretch(this, window, designSize, shares());
}
