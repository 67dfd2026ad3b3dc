#pragma once

#include "gui/print/CardSheetDialog.h"

// The print window: fills the card sheet from the editor and prints it on the printer chosen
// in the print dialog; cancelling the dialog prints nothing.
class TfrmStampaCartolina : public CardSheetDialog
{
    Q_OBJECT
public:
    TfrmStampaCartolina(CardSheet& sheet, QWidget* parent);

protected:
    bool output(const CardSheetTemplate& sheet) override;
};
