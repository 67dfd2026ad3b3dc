#pragma once

#include <QPaintDevice>
#include <QRectF>

// Millimetres to device coordinates, for the print templates that are laid out in millimetres
// and drawn on any paged device (the painter's origin is the top left corner of the area
// inside the margins).
class Millimetres
{
public:
    explicit Millimetres(const QPaintDevice& device)
        : m_x(device.logicalDpiX() / 25.4), m_y(device.logicalDpiY() / 25.4)
    {}
    QRectF rect(const QRectF& mm) const
    {
        return QRectF(mm.x() * m_x, mm.y() * m_y, mm.width() * m_x, mm.height() * m_y);
    }
    QRectF rect(double left, double top, double width, double height) const
    {
        return rect(QRectF(left, top, width, height));
    }

private:
    double m_x, m_y;
};
