/*
 * Builds the maximised window that lists the archives to open, keeping a reference to AppWindows.
 */
#include "catalogue/ApriCatalogo.h"

#include "app/AppWindows.h"

TfrmApriCatalogo::TfrmApriCatalogo(AppWindows& windows)
    : kit::FormWindow({QStringLiteral(" Albumero - Apri archivio di figurine"), QSize(1016, 713), QSize(995, 692), kit::WindowKind::Maximised}), m_windows(windows)
{
}
