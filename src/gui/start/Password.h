#pragma once

#include "gui/kit/WindowKit.h"

class AppWindows;
class QLabel;
class QLineEdit;
class QPushButton;

// The password window: the first window shown. A correct password leads to the start
// screen; "Cambia password" leads to the change-password window; "Esci" ends the program.
class TfrmPassword : public kit::FormWindow
{
    Q_OBJECT
public:
    explicit TfrmPassword(AppWindows& windows);

    // Brings the window back when the change-password window closes: the box and the
    // scratch label emptied, the window shown and the box focused.
    void comeBack();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOKClick();
    void cmdEsciClick();
    void btnCambiaPasswordClick();
    void updateOk();

    AppWindows& m_windows;
    QLineEdit* m_txtPassword = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QLabel* m_lblMemory = nullptr;
};
