#pragma once

#include "gui/kit/WindowKit.h"

// The splash window: the product's picture and a link to the maker's web page. Opened from
// the start screen, a new one each time, centred on it.
class TfrmSplash : public kit::FormDialog
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

private:
    void lnkWebClick();
    void btnChiudiClick();
};
