#pragma once

#include "gui/kit/WindowFlow.h"
#include "gui/kit/WindowKit.h"

class QLabel;
class QLineEdit;

// The archive creation window: the collector types a name and confirms, and an empty
// archive file "<name>.alb" is created in the program folder. However it closes, the
// start screen comes back.
class TfrmCreaCatalogo : public kit::FormWindow
{
    Q_OBJECT
public:
    explicit TfrmCreaCatalogo(kit::WindowFlow& flow);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnApplicaClick();
    void btnAnnullaClick();
    void imgGuidaClick();

    kit::WindowFlow& m_flow;
    QLineEdit* m_txtFile = nullptr;
    QLabel* m_lblFile = nullptr;
};
