#pragma once

#include "gui/kit/WindowKit.h"

#include <memory>

class CardSheet;
class FrameHandOff;
class FrameSource;
class PhotoBox;
class QPushButton;

// The webcam window: the live picture of the system's default camera on the left, the photo
// captured from it on the right. The captured photo can be saved to a file and imported into
// the editor's front or back photo panel, as the routing flag lblMemory says ("foto01" front,
// "foto02" back). The camera is off until "Accendi webcam" and is switched off whenever the
// window closes. Only a frame that came from a camera is captured, and only a captured frame
// is saved or imported: until then those buttons are greyed and do nothing, so a drawing never
// becomes a card's photo. Switching on with no camera says so.
class TfrmWebCam : public kit::FormDialog
{
    Q_OBJECT
public:
    TfrmWebCam(CardSheet& sheet, QWidget* parent = nullptr);
    ~TfrmWebCam() override;

    // The routing flag lblMemory, set by the editor before it shows the window.
    void setRoutingFlag(const QString& flag);

    // The buttons' commands, public so tests can drive them.
    void btnAccendiClick();
    void btnSpegniClick();
    void btnCatturaClick();
    void btnSalvaFotogrammaClick();
    void btnImportaFotoClick();
    void btnCloseClick();

    QImage liveView() const;
    QImage capturedPhoto() const;

    // Every way of closing (the two buttons, Escape) switches the camera off first, so no
    // frame reaches a window that has closed.
    void done(int result) override;

private:
    void switchOff();
    void showFrame(const QImage& frame);
    void updateButtons();

    CardSheet& m_sheet;
    std::unique_ptr<FrameSource> m_camera; // camCamera
    std::unique_ptr<FrameHandOff> m_handOff;
    PhotoBox* m_imgCamera = nullptr;
    PhotoBox* m_imgTarget = nullptr;
    PhotoBox* m_imgBianco = nullptr;
    QLabel* m_lblMemory = nullptr;
    QPushButton* m_btnCattura = nullptr;
    QPushButton* m_btnSalvaFotogramma = nullptr;
    QPushButton* m_btnImportaFoto = nullptr;
    bool m_frameShown = false; // a camera frame is in the live view
    bool m_captured = false;   // a camera frame is the captured photo
};
