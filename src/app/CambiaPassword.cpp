/*
 * Builds the fixed-size change-password dialog, titled and sized, keeping a reference to
 * AppWindows.
 */
#include "app/CambiaPassword.h"

#include "app/AppWindows.h"

TfrmCambiaPassword::TfrmCambiaPassword(AppWindows& windows)
    : kit::FormWindow({QStringLiteral(" Cambia password"), QSize(411, 418), QSize(385, 390), kit::WindowKind::FixedDialog}), m_windows(windows)
{
}
