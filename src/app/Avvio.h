/*
 * Declares the start-screen form, a FormWindow holding a reference to AppWindows.
 */
#pragma once

#include "ui/WindowKit.h"

class AppWindows;

class TfrmAvvio : public kit::FormWindow
{
    Q_OBJECT
public:
    explicit TfrmAvvio(AppWindows& windows);

private:
    AppWindows& m_windows;
};
