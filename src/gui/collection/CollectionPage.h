#pragma once

#include "gui/kit/WindowKit.h"

#include <QWidget>

class HintFilter;
class QPushButton;
struct AlbumContents;

// One page of the collection window: it shows what the window holds of the album, given as a
// const reference, and says what it wants done with signals. Its controls are placed by
// rectangles at the window's client size; followGrowth() makes them take the room when the
// window is enlarged.
class CollectionPage : public QWidget
{
    Q_OBJECT
public:
    const AlbumContents& album() const { return m_album; }

    // The control's tooltip and the status line's text while the mouse is over it.
    void setHint(QWidget* control, const QString& hint);
    // A command button in the pages' bold letters, with its hint.
    QPushButton* button(const QString& name, const QRect& rect, const QString& text, const QString& hint);

    // Places the page's controls by their shares of the growth of `window` (a Growing window
    // whose client size is `designSize`).
    void followGrowth(QWidget* window, QSize designSize);

signals:
    // A text for the window's status line.
    void status(const QString& text);

protected:
    // `name` is the page's objectName.
    CollectionPage(const QString& name, const AlbumContents& album, QWidget* parent);

    // How the page's controls follow the window's growth, by their names.
    virtual kit::SharesByName shares() const = 0;

private:
    const AlbumContents& m_album;
    HintFilter* m_hints = nullptr;
};
