#pragma once

#include "gui/kit/WindowKit.h"

class PhotoBox;

// The zoom window: one photo of the card editor, fitted into a box as large as the screen
// less 60 x 90 pixels. A click on the photo or on its panel closes it, as does the window's
// own close button; the photo is a copy, so nothing done here reaches the editor.
class TfrmZoom : public kit::FormDialog
{
    Q_OBJECT
public:
    explicit TfrmZoom(QWidget* parent = nullptr);

    // Copies the picture into imgFoto.
    void setPhoto(const QImage& picture);
    PhotoBox* photo() const { return m_imgFoto; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    PhotoBox* m_imgFoto = nullptr;
};
