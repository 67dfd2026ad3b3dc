#pragma once

#include <QObject>

class QWidget;

// The hints of the collection window's controls: each control given one shows it as its
// tooltip, and while the mouse is over it the window's status line says it.
class HintFilter : public QObject
{
    Q_OBJECT
public:
    explicit HintFilter(QObject* parent);

    void set(QWidget* control, const QString& hint);

signals:
    // The mouse entered a control that has a hint.
    void shown(const QString& hint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
