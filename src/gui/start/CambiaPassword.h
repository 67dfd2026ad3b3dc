#pragma once

#include "gui/kit/WindowKit.h"

class AppWindows;
class QLabel;
class QLineEdit;
class QPushButton;

// The change-password window: checks the old password, takes the new one twice and stores
// it. However it closes, the password window comes back, empty and focused.
class TfrmCambiaPassword : public kit::FormWindow
{
    Q_OBJECT
public:
    explicit TfrmCambiaPassword(AppWindows& windows);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOKClick();
    void updateOk();

    AppWindows& m_windows;
    QLineEdit* m_txtPasswordOld = nullptr;
    QLineEdit* m_txtPasswordNew = nullptr;
    QLineEdit* m_txtConferma = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QLabel* m_lblMemory = nullptr;
};
