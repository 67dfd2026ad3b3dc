/*
 * Declares the change-password dialog, a FormWindow holding a reference to AppWindows.
 */
#pragma once

#include "ui/WindowKit.h"

class AppWindows;

class TfrmCambiaPassword : public kit::FormWindow
{
    Q_OBJECT
public:
    explicit TfrmCambiaPassword(AppWindows& windows);

private:
    AppWindows& m_windows;
};
