#pragma once

#include <QImage>
#include <QWidget>

// A photo held at its own pixel size and drawn scaled to the largest size that fits the
// box with its proportions kept, centred (small pictures are enlarged).
class PhotoBox : public QWidget
{
    Q_OBJECT
public:
    PhotoBox(QWidget* parent, const QString& name, const QRect& rect);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);

    // Where the picture is drawn inside the box.
    QRect fittedRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
