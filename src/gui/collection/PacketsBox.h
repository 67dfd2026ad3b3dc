#pragma once

#include "core/stickers/Stickers.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// "Figurine trovate", on the collection window's Album page: the collector types or pastes the
// numbers found in today's packets; a preview says which are new, which doubles and which are
// no positions of the album, and what the cards would lack; "Registra" adds one card per sticker
// in one piece (a copy of the album first); "Valori fissi" gives the fields every sticker's card
// takes when the checklist gives none.
class PacketsBox : public QWidget
{
    Q_OBJECT
public:
    // `album` gives the album as the window shows it now; `hint` sets a control's hint line text.
    PacketsBox(QWidget* parent, const QString& archivePath, std::function<stickers::Album()> album,
               const std::function<void(QWidget*, const QString&)>& hint);

    // Reads the typed text again against the album as it is now (after the album was read again).
    void refresh();

    void btnRegistraClick();
    void btnValoriFissiClick();

signals:
    // Stickers were recorded, or the fixed values changed: the window reads the album again.
    void albumChanged(const stickers::Recorded& recorded);
    void status(const QString& text);

private:
    void showPreview();

    QString m_archivePath;
    std::function<stickers::Album()> m_album;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_registra = nullptr;
    QTimer* m_pause = nullptr;
    stickers::PacketPreview m_shown;
};
