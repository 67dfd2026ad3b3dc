#pragma once

#include "ui/WindowKit.h"

class AppWindows;

class TfrmCartoline : public kit::FormWindow
{
    Q_OBJECT
public:
    explicit TfrmCartoline(AppWindows& windows);

    // Written by the archive list window before it shows the editor: the full path of the
    // archive file (lblFile) and the archive name (lblNome).
    void setArchive(const QString& path, const QString& name);

private:
    AppWindows& m_windows;
};
