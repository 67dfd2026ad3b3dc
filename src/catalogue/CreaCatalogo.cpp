/*
 * Builds the maximised archive-creation window, titled and sized, keeping a reference to
 * AppWindows.
 */
#include "catalogue/CreaCatalogo.h"

#include "app/AppWindows.h"

TfrmCreaCatalogo::TfrmCreaCatalogo(AppWindows& windows)
    : kit::FormWindow({QStringLiteral(" Albumero - Crea archivio di figurine"), QSize(1016, 713), QSize(995, 692), kit::WindowKind::Maximised}), m_windows(windows)
{
}
