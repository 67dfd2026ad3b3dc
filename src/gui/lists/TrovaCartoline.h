#pragma once

#include "gui/lists/SummaryListDialog.h"

#include <array>

class QLabel;

// The search window: up to ten criteria on the criteria panel (panAvvio); the cards found
// as summary lines on the results panel (panContainer), with find in list, printing and
// the double-click that brings a card back onto the card sheet.
class TfrmTrovaCartoline : public SummaryListDialog
{
    Q_OBJECT
public:
    TfrmTrovaCartoline(CardSheet& sheet, QWidget* parent);

    // The routing flag lblMemory: a double-clicked card reaches the sheet only when it is
    // "cartoline". The card editor sets it before showing the window.
    void setRoutingFlag(const QString& flag);

protected:
    bool copiesCards() const override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void btnCercaClick();

private:
    void buildCriteriaPanel();

    QWidget* m_panAvvio = nullptr;
    std::array<class QLineEdit*, 10> m_boxes{};
    QLabel* m_lblAttendere = nullptr;
    QLabel* m_lblConta = nullptr;
    QLabel* m_lblMemory = nullptr;
    QLabel* m_lblTrovate = nullptr;
};
