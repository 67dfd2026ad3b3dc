/*
 * Declares the authentication dialog, a FormWindow holding a reference to AppWindows.
 */
#pragma once

#include "ui/WindowKit.h"

class AppWindows;

class TfrmPassword : public kit::FormWindow
{
    Q_OBJECT
public:
    explicit TfrmPassword(AppWindows& windows);

private:
    AppWindows& m_windows;
};
