/*
 * Builds the maximised start-screen window and keeps a reference to AppWindows.
 */
#include "app/Avvio.h"

#include "app/AppWindows.h"

TfrmAvvio::TfrmAvvio(AppWindows& windows)
    : kit::FormWindow({QStringLiteral(" Albumero"), QSize(1016, 713), QSize(995, 692), kit::WindowKind::Maximised}), m_windows(windows)
{
}
