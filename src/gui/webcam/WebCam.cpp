#include "gui/webcam/WebCam.h"

#include "core/archive/Photo.h"
#include "core/text/Text.h"
#include "gui/kit/CameraSeam.h"
#include "gui/kit/CardSheet.h"
#include "gui/kit/Notices.h"
#include "gui/kit/PhotoBox.h"
#include "gui/kit/PhotoDialogs.h"
#include "gui/webcam/FrameHandOff.h"

#include <QPushButton>

namespace {

const QSize kPictureSize{366, 274};
const QString kWebcamPicture = QStringLiteral(":/webcam/webcam.svg");
const QString kCameraPicture = QStringLiteral(":/webcam/fotocamera.svg");
constexpr QRgb kFrameOutline = 0xFF4F7397;
const QString kNoCamera = QStringLiteral("Nessuna webcam trovata.");

kit::FormLayout formSpec()
{
    kit::FormLayout form;
    form.caption = QStringLiteral(" Cattura foto con webcam");
    form.clientSize = {807, 405};
    form.panelSize = {807, 405};
    form.gradientTop = QColor::fromRgba(0xFF4F7397);
    form.gradientBottom = Qt::white;
    form.centredOnOwner = true;
    return form;
}

QImage picture(const QString& resource)
{
    return kit::renderPicture(resource, kPictureSize).toImage();
}

} // namespace

TfrmWebCam::TfrmWebCam(CardSheet& sheet, QWidget* parent) : kit::FormDialog(formSpec(), parent), m_sheet(sheet)
{
    QWidget* pan = panel();
    auto* panCamera = new kit::Shape(pan, QStringLiteral("panCamera"), {16, 16, 382, 290}, Qt::white, {},
                                     QColor::fromRgba(kFrameOutline));
    m_imgCamera = new PhotoBox(panCamera, QStringLiteral("imgCamera"), {8, 8, 366, 274});
    m_imgCamera->setImage(picture(kWebcamPicture));
    m_lblMemory = kit::label(panCamera, QStringLiteral("lblMemory"), QPoint(301, 18), QString());
    m_lblMemory->hide();

    auto* panTarget = new kit::Shape(pan, QStringLiteral("panTarget"), {408, 16, 382, 290}, Qt::white, {},
                                     QColor::fromRgba(kFrameOutline));
    m_imgBianco = new PhotoBox(panTarget, QStringLiteral("imgBianco"), {8, 8, 366, 274});
    m_imgBianco->setImage(m_imgCamera->image());
    m_imgBianco->hide();
    m_imgTarget = new PhotoBox(panTarget, QStringLiteral("imgTarget"), {8, 8, 366, 274});
    m_imgTarget->setImage(picture(kCameraPicture));

    const QFont buttonFont = kit::pixelFont(QStringLiteral("Verdana"), 12);
    const struct
    {
        const char* name;
        QRect rect;
        const char* text;
        void (TfrmWebCam::*command)();
    } buttons[] = {
        {"btnAccendi", {16, 312, 382, 34}, "Accendi webcam", &TfrmWebCam::btnAccendiClick},
        {"btnSpegni", {16, 352, 382, 34}, "Spegni webcam", &TfrmWebCam::btnSpegniClick},
        {"btnCattura", {408, 312, 188, 34}, "Cattura foto", &TfrmWebCam::btnCatturaClick},
        {"btnSalvaFotogramma", {603, 312, 188, 34}, "Salva foto su disco", &TfrmWebCam::btnSalvaFotogrammaClick},
        {"btnImportaFoto", {408, 352, 188, 34}, "Importa foto in scheda", &TfrmWebCam::btnImportaFotoClick},
        {"btnClose", {603, 352, 188, 34}, "Annulla", &TfrmWebCam::btnCloseClick},
    };
    for (const auto& b : buttons) {
        QPushButton* button = kit::button(pan, QLatin1String(b.name), b.rect, QString::fromUtf8(b.text));
        button->setFont(buttonFont);
        connect(button, &QPushButton::clicked, this, b.command);
    }
    m_btnCattura = findChild<QPushButton*>(QStringLiteral("btnCattura"));
    m_btnSalvaFotogramma = findChild<QPushButton*>(QStringLiteral("btnSalvaFotogramma"));
    m_btnImportaFoto = findChild<QPushButton*>(QStringLiteral("btnImportaFoto"));
    updateButtons();

    // camCamera: frames come on the camera's thread and are shown on this one, one at a time.
    m_handOff = std::make_unique<FrameHandOff>([this](const QImage& frame) { showFrame(frame); });
    m_camera = camera_seam::makeSource();
    connect(m_camera.get(), &FrameSource::frameArrived, m_handOff.get(), &FrameHandOff::deliver, Qt::DirectConnection);
}

TfrmWebCam::~TfrmWebCam()
{
    // The camera goes before the hand-off it delivers to.
    switchOff();
    m_camera.reset();
}

void TfrmWebCam::setRoutingFlag(const QString& flag)
{
    m_lblMemory->setText(flag);
}

QImage TfrmWebCam::liveView() const
{
    return m_imgCamera->image();
}

QImage TfrmWebCam::capturedPhoto() const
{
    return m_imgTarget->image();
}

void TfrmWebCam::showFrame(const QImage& frame)
{
    m_imgCamera->setImage(frame);
    if (!m_frameShown) {
        m_frameShown = true;
        updateButtons();
    }
}

void TfrmWebCam::updateButtons()
{
    m_btnCattura->setEnabled(m_frameShown);
    m_btnSalvaFotogramma->setEnabled(m_captured);
    m_btnImportaFoto->setEnabled(m_captured);
}

// With no camera the collector is told; a camera that refuses to start sends no frame, so the
// live view keeps its drawing and nothing can be captured.
void TfrmWebCam::btnAccendiClick()
{
    m_handOff->open();
    if (m_camera->switchOn())
        return;
    m_handOff->close();
    notices::information(this, kNoCamera);
}

// The live view keeps the last frame shown.
void TfrmWebCam::btnSpegniClick()
{
    switchOff();
}

void TfrmWebCam::switchOff()
{
    // First release a frame that waits for this thread, then wait for the camera's thread.
    m_handOff->close();
    m_camera->switchOff();
}

// Copies the frame on show; before any frame has come there is nothing to capture.
void TfrmWebCam::btnCatturaClick()
{
    if (!m_frameShown)
        return;
    m_imgTarget->setImage(m_imgCamera->image());
    m_captured = true;
    updateButtons();
}

// A save that fails keeps the captured photo and says which file was not written.
void TfrmWebCam::btnSalvaFotogrammaClick()
{
    if (!m_captured)
        return;
    const QString path = photo_dialogs::chooseToSave(this);
    if (path.isEmpty())
        return;
    photo_dialogs::save(this, Photo(m_imgTarget->image()), path);
}

// Before a capture there is nothing to import: the window stays as it is.
void TfrmWebCam::btnImportaFotoClick()
{
    if (!m_captured)
        return;
    switchOff();
    const QString flag = text::trimmed(m_lblMemory->text());
    if (flag == QLatin1String("foto01"))
        m_sheet.setFrontPhoto(m_imgTarget->image());
    else if (flag == QLatin1String("foto02"))
        m_sheet.setBackPhoto(m_imgTarget->image());
    accept();
}

void TfrmWebCam::btnCloseClick()
{
    switchOff();
    reject();
}

void TfrmWebCam::done(int result)
{
    switchOff();
    kit::FormDialog::done(result);
}
