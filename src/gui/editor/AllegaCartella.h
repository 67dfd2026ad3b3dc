#pragma once

#include "gui/kit/WindowKit.h"

#include <QStringList>

#include <array>

class CardSheet;
class QLineEdit;
class QPushButton;

// The attachment window: the three attachment slots of the card on the sheet, each a file
// name and a description. "Sfoglia..." copies a chosen file into the attachment folder and
// names it in the slot, "Apri" opens the copy with the program the desktop associates with
// it, the eraser empties the name. "Applica e chiudi" writes the slots back to the editor's
// labels; they become part of the card when the card is saved. "Annulla" writes nothing back
// and removes the copies this window made that the card does not name.
class TfrmAllegaCartella : public kit::FormDialog
{
    Q_OBJECT
public:
    // The slots start from the sheet's attachment labels.
    TfrmAllegaCartella(CardSheet& sheet, QWidget* parent = nullptr);

    // The routing flag lblMemory: the slots go back to the sheet only when it reads
    // "cartoline". The card editor sets it before showing the window.
    void setRoutingFlag(const QString& flag);

    // Slot commands (slot 0, 1, 2), public so tests can drive them.
    void btnSfogliaClick(int slot);
    void btnApriClick(int slot);
    void imgCancellaClick(int slot);
    void btnApplicaClick();
    void btnAnnullaClick();

    void reject() override;

    // The labels of slot `slot`'s name and description (0, 1, 2), without their colon, as
    // the window shows them and the editor names the attachment fields.
    static QString nameLabel(int slot);
    static QString descriptionLabel(int slot);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildSlot(int slot);
    void imgCancella01Click() { imgCancellaClick(0); }
    void imgCancella02Click() { imgCancellaClick(1); }
    void imgCancella03Click() { imgCancellaClick(2); }

    CardSheet& m_sheet;
    std::array<QLineEdit*, 3> m_txtFile{};
    std::array<QLineEdit*, 3> m_txtDesc{};
    std::array<QPushButton*, 3> m_btnApri{};
    QLabel* m_lblMemory = nullptr;
    QStringList m_created; // paths of the copies this window made
};
