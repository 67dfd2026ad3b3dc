#pragma once

#include "core/archive/Photo.h"

#include <QImage>
#include <QWidget>

// A photo held at its own pixel size and drawn scaled to the largest size that fits the
// box with its proportions kept, centred (small pictures are enlarged).
class PhotoBox : public QWidget
{
    Q_OBJECT
public:
    PhotoBox(QWidget* parent, const QString& name, const QRect& rect);

    // The picture on show.
    const QImage& image() const { return m_image; }
    // Shows a picture from elsewhere (a webcam frame, a placeholder): photo() is that picture.
    void setImage(const QImage& image);

    // A card photo, with the bytes of the file it came from (see Photo): shows its picture, or
    // `fallback` when it has none it can show, and keeps the photo for writing (the fallback
    // when the photo is empty).
    void setPhoto(const Photo& photo, const QImage& fallback);
    const Photo& photo() const { return m_photo; }

    // Where the picture is drawn inside the box.
    QRect fittedRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    Photo m_photo;
};
