/*
 * Declares the archive-creation form, a FormWindow holding a reference to AppWindows.
 */
#pragma once

#include "ui/WindowKit.h"

class AppWindows;

class TfrmCreaCatalogo : public kit::FormWindow
{
    Q_OBJECT
public:
    explicit TfrmCreaCatalogo(AppWindows& windows);

private:
    AppWindows& m_windows;
};
