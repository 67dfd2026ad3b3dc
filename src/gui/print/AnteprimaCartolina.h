#pragma once

#include "gui/print/CardSheetDialog.h"

// The preview window: fills the card sheet from the editor and shows it in the print
// preview, from which it can also be printed.
class TfrmAnteprimaCartolina : public CardSheetDialog
{
    Q_OBJECT
public:
    TfrmAnteprimaCartolina(CardSheet& sheet, QWidget* parent);

protected:
    bool output(const CardSheetTemplate& sheet) override;
};
