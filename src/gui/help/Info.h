#pragma once

#include "gui/kit/WindowKit.h"

class LinkLabel;

// The information window: the product and what it does, and a link that writes an e-mail
// to the maker. Opened from the start screen, a new one each time.
class TfrmInfo : public kit::FormDialog
{
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget* parent = nullptr);

    // What the link hands to the shell: a mailto link to the maker, in double quotes.
    static QString mailTarget();

private:
    void lnkWebClick();
    void btnChiudiClick();
};
