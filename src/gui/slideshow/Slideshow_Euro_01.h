#pragma once

#include "gui/kit/WindowKit.h"

#include <QImage>

class CardSheet;
class PhotoBox;
class QTimer;

// The slideshow: the front photos of the open archive, one at a time and nearly as large as
// the screen, changing every interval and starting again after the last card, until the
// collector clicks the picture. Reads the archive, changes nothing.
class TfrmSlideshow_Euro_01 : public kit::FormDialog
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 6000;

    TfrmSlideshow_Euro_01(CardSheet& sheet, QWidget* parent = nullptr);

    // The advance step (the hidden cmdAvanti's click handler, run by every timer tick):
    // shows the next card's front photo, or holds the last one for one more interval at
    // the end of a cycle.
    void cmdAvantiClick();

    QString slidePosition() const; // lblPosizione: "" before the first step, "0" after a cycle
    QImage picture() const;        // what imgFoto shows
    QImage banner() const { return m_banner; }
    QTimer* timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void timerTick();
    void advance();
    void showPhoto(int position);

    CardSheet& m_sheet;
    QImage m_banner;
    PhotoBox* m_imgFoto = nullptr;
    QLabel* m_lblPosizione = nullptr;
    QTimer* m_timer = nullptr;
    bool m_stepRunning = false; // a step is running (its notice may be open)
    bool m_tickHeld = false;    // a tick fell due meanwhile
};
