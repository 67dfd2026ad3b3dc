/*
 * Builds the maximised editor window on kit::FormWindow, keeping a reference to the AppWindows it
 * is given.
 */
#include "editor/Cartoline.h"

#include "app/AppWindows.h"

TfrmCartoline::TfrmCartoline(AppWindows& windows)
    : kit::FormWindow({QStringLiteral(" Albumero - Zuzavizu Dararuza"), QSize(1016, 713), QSize(995, 692), kit::WindowKind::Maximised}), m_windows(windows)
{
}

void TfrmCartoline::setArchive(const QString&, const QString&) {}
