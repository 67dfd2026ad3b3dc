#pragma once

#include "gui/kit/WindowKit.h"

#include <QHash>
#include <QList>

class QLineEdit;

// "Valori fissi": the album's fixed values, a text per field that every sticker recorded from
// packets or a swap (and every imported row with nothing in that field) takes when the
// checklist gives none ("Anno di uscita: 2026"). Kept with the album's import choices.
class TfrmValoriFissi : public kit::FormDialog
{
    Q_OBJECT
public:
    TfrmValoriFissi(const QString& archivePath, QWidget* parent = nullptr);

    void cmdSalvaClick();
    void cmdAnnullaClick();
    void cmdGuidaClick();

private:
    void setStatus(const QString& text);

    QString m_archivePath;
    QHash<int, QLineEdit*> m_edits; // by card::Field
    QLabel* m_status = nullptr;
};
