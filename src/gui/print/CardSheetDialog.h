#pragma once

#include "gui/kit/WindowKit.h"

class CardSheet;
class CardSheetTemplate;
class PhotoBox;
class QPushButton;

// What the print and preview windows share: the small fixed window with its white area,
// "Annulla" and the button that fills the card sheet from the editor and hands it on; the
// hidden picture holder that takes the editor's front photo when the window is shown, and
// the fallback picture it takes when that fails.
class CardSheetDialog : public kit::FormDialog
{
    Q_OBJECT
public:
    // The photo the sheet will print (imgLogo).
    const QImage& photo() const;

    void btnStampaClick();
    void btnAnnullaClick();

protected:
    struct Look
    {
        QString caption;       // with its leading blank
        QString buttonCaption; // btnStampa
        QString failureNotice; // shown when the sheet cannot be made or handed on
    };

    CardSheetDialog(CardSheet& sheet, QWidget* parent, const Look& look);

    // Hands the filled sheet on: to the printer or to the preview. False when it fails;
    // a cancelled print dialog is not a failure.
    virtual bool output(const CardSheetTemplate& sheet) = 0;

    void showEvent(QShowEvent* event) override;

private:
    CardSheet& m_sheet;
    Look m_look;
    PhotoBox* m_imgLogo = nullptr;
    PhotoBox* m_imgTemp = nullptr;
};
