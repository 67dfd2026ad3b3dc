#pragma once

#include "core/collection/Checklist.h"
#include "core/collection/Swaps.h"
#include "gui/kit/WindowKit.h"

class QListWidget;

// "Registra scambio": what a swap with a friend moved. The collector ticks what was given (from
// "Posso dare") and what was received (from "Posso ricevere"), one line per copy, all ticked at
// first; "Registra" closes the window with the two lists, which the collection window records.
class TfrmRegistraScambio : public kit::FormDialog
{
    Q_OBJECT
public:
    TfrmRegistraScambio(const collection::Numbering& numbering, const collection::Checklist& checklist,
                        const collection::SwapAnswer& answer, QWidget* parent = nullptr);

    // The copies ticked, by position in grid order.
    QList<collection::Counted> given() const;
    QList<collection::Counted> received() const;

    void cmdRegistraClick();
    void cmdAnnullaClick();
    void cmdGuidaClick();

private:
    void setStatus(const QString& text);

    QListWidget* m_lstDato = nullptr;
    QListWidget* m_lstRicevuto = nullptr;
    QLabel* m_status = nullptr;
};
