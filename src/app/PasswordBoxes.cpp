/*
 * Builds the widgets the password windows share: masked Verdana line edits, push buttons with a
 * hand cursor, and a yellow frame laid beneath a box. The frame watches its box through an event
 * filter and is shown only while that box has the focus.
 */
#include "app/PasswordBoxes.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace passwordkit {

namespace {

class FocusFrame : public QWidget
{
public:
    FocusFrame(QWidget* panel, const QString& name, const QRect& rect, QLineEdit* box) : QWidget(panel), m_box(box)
    {
        setObjectName(name);
        setGeometry(rect);
        // Clicks pass through the frame to the box and the widgets below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Stacked below the box, the frame shows only where its rect reaches past the box's own.
        stackUnder(box);
        hide();
        box->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::yellow);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, Qt::yellow);
        shade.setColorAt(1, Qt::white);
        p.setPen(QPen(QBrush(shade), 2));
        // Inset by one pixel so the 2-pixel pen stays inside the widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_box) {
            if (event->type() == QEvent::FocusIn)
                show();
            else if (event->type() == QEvent::FocusOut)
                hide();
        }
        // Returning false lets the box still handle its own focus events.
        return false;
    }

private:
    QLineEdit* m_box;
};

} // namespace

QLineEdit* box(QWidget* panel, const QString& name, const QRect& rect)
{
    auto* b = new QLineEdit(panel);
    b->setObjectName(name);
    b->setGeometry(rect);
    b->setEchoMode(QLineEdit::Password);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(14);
    f.setBold(true);
    b->setFont(f);
    return b;
}

QWidget* focusFrame(QWidget* panel, const QString& name, const QRect& rect, QLineEdit* box)
{
    return new FocusFrame(panel, name, rect, box);
}

QPushButton* button(QWidget* panel, const QString& name, const QRect& rect, const QString& text)
{
    auto* b = new QPushButton(text, panel);
    b->setObjectName(name);
    b->setGeometry(rect);
    b->setCursor(Qt::PointingHandCursor);
    // Not made a dialog's default button when it takes the focus.
    b->setAutoDefault(false);
    return b;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace passwordkit
