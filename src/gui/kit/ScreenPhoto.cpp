/*
 * Helpers for the windows that show one photo nearly screen-sized: fitPhotoToScreen sizes and
 * centres the panel and photo from the window's screen, and closeOnPhotoClick attaches an event
 * filter that rejects the dialog on a left click released inside the panel or the photo.
 */
#include "gui/kit/ScreenPhoto.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

namespace kit {

namespace {
class CloseOnClick : public QObject
{
public:
    // Parented to the dialog, so the filter is deleted with it and closeOnPhotoClick needs not
    // keep it.
    CloseOnClick(QDialog* dialog, QWidget* panel, QWidget* photo) : QObject(dialog), m_dialog(dialog)
    {
        panel->installEventFilter(this);
        photo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Released over the control it was pressed on: a click, not a drag off it.
        if (mouse->button() == Qt::LeftButton &&
            static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) {
            m_dialog->reject();
            // The click is consumed so the photo or panel does not also act on it; other releases
            // pass on.
            return true;
        }
        return false;
    }

private:
    QDialog* m_dialog;
};
} // namespace

QSize fitPhotoToScreen(QWidget* window, QWidget* panel, QWidget* photo)
{
    const QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Without any screen a 1024 x 768 screen is assumed, giving a box of 964 x 678.
    const QSize screenSize = s ? s->geometry().size() : QSize(1024, 768);
    // On a 1920 x 1080 screen the box is 1860 x 990; std::max keeps each side at least 1 on a tiny
    // screen.
    const QSize box(std::max(1, screenSize.width() - 60), std::max(1, screenSize.height() - 90));
    panel->setFixedSize(box);
    photo->setGeometry(QRect(QPoint(0, 0), box));
    // Centring uses the window's current size, so it is right only once the window has its final
    // size.
    panel->move((window->width() - box.width()) / 2, (window->height() - box.height()) / 2);
    return box;
}

void closeOnPhotoClick(QDialog* dialog, QWidget* panel, QWidget* photo)
{
    new CloseOnClick(dialog, panel, photo);
}

} // namespace kit
