#pragma once

#include "ui/WindowKit.h"

class AppWindows;

class TfrmCartoline : public kit::FormWindow
{
    Q_OBJECT
public:
    explicit TfrmCartoline(AppWindows& windows);

private:
    AppWindows& m_windows;
};
