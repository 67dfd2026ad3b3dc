#include "gui/kit/PhotoBox.h"

#include <QPainter>

PhotoBox::PhotoBox(QWidget* parent, const QString& name, const QRect& rect) : QWidget(parent)
{
    setObjectName(name);
    setGeometry(rect);
}

void PhotoBox::setImage(const QImage& image)
{
    setPhoto(Photo(image), image);
}

void PhotoBox::setPhoto(const Photo& photo, const QImage& fallback)
{
    // A card without a photo file shows the fallback, and saving the card writes what is
    // shown; a damaged file keeps its bytes, so saving writes it back as it was.
    m_photo = photo.isEmpty() ? Photo(fallback) : photo;
    m_image = photo.isDecoded() ? photo.image() : fallback;
    update();
}

QRect PhotoBox::fittedRect() const
{
    if (m_image.isNull())
        return {};
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void PhotoBox::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(fittedRect(), m_image);
}
