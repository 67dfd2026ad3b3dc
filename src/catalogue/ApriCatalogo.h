/*
 * Declares the archive-list form, a FormWindow holding a reference to AppWindows.
 */
#pragma once

#include "ui/WindowKit.h"

class AppWindows;

class TfrmApriCatalogo : public kit::FormWindow
{
    Q_OBJECT
public:
    explicit TfrmApriCatalogo(AppWindows& windows);

private:
    AppWindows& m_windows;
};
