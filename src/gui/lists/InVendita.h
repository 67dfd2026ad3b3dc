#pragma once

#include "gui/lists/SummaryListDialog.h"

// The for-sale summary: lists, when it is shown, every card of the archive that is not
// flagged "No", with find in list, printing and the double-click that brings a card back
// onto the card sheet.
class TfrmInVendita : public SummaryListDialog
{
    Q_OBJECT
public:
    TfrmInVendita(CardSheet& sheet, QWidget* parent);

protected:
    bool copiesCards() const override { return true; }
    void showEvent(QShowEvent* event) override;

private:
    void fillList();
};
