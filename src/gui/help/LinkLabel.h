#pragma once

#include <QLabel>

// The text of a link (Tahoma 14, underlined, dark blue, hand cursor) and the icons that share
// its handlers: pressing a mouse button on either turns the text orange, releasing it turns
// the text dark blue again, and a left click on either emits clicked() with the text dark blue.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    static constexpr QRgb kDarkBlue = 0xFF00008B;
    static constexpr QRgb kPressed = 0xFFFFA500; // orange

    LinkLabel(QWidget* parent, const QString& name, const QPoint& at, const QString& text);

    // The icon gets the hand cursor and acts as part of the link.
    void addIcon(QWidget* icon);
    QColor colour() const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pressed();
    void released(const QWidget* on, const QMouseEvent* event);
    void setColour(QRgb colour);
};
