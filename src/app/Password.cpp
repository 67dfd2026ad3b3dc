/*
 * Builds the fixed-size authentication dialog that AppWindows shows first, keeping a reference to
 * AppWindows.
 */
#include "app/Password.h"

#include "app/AppWindows.h"

TfrmPassword::TfrmPassword(AppWindows& windows)
    : kit::FormWindow({QStringLiteral(" Albumero - Autenticazione"), QSize(388, 405), QSize(360, 378), kit::WindowKind::FixedDialog}), m_windows(windows)
{
}
