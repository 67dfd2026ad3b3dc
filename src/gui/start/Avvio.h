#pragma once

#include "gui/kit/WindowKit.h"

class AppWindows;

// The start screen: the hub the collector comes back to. The left tile creates an archive,
// the right tile lists the existing ones; closing it ends the program.
class TfrmAvvio : public kit::FormWindow
{
    Q_OBJECT
public:
    explicit TfrmAvvio(AppWindows& windows);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void imgApp01Click();
    void imgApp02Click();
    void imgInfoClick();
    void imgGuidaClick();
    void imgSplashClick();
    void imgSitoClick();
    void imgEsciClick();

    AppWindows& m_windows;
};
