/*
 * Shows one picture in a maximised dialog that a click on the photo closes. The photo box starts
 * at the panel's 640 x 480 and is fitted to the screen when the program itself shows the window.
 */
#include "gui/editor/Zoom.h"

#include "core/values/ProcessFormats.h"
#include "gui/kit/PhotoBox.h"
#include "gui/kit/ScreenPhoto.h"

#include <QShowEvent>

namespace {
kit::FormLayout formSpec()
{
    kit::FormLayout form;
    form.caption = QStringLiteral(" Fai clic sulla foto per chiudere questa finestra");
    form.kind = kit::WindowKind::Maximised;
    form.clientSize = {1024, 768};
    form.panelSize = {640, 480}; // resized to the screen when the window is shown
    return form;
}
} // namespace

TfrmZoom::TfrmZoom(QWidget* parent) : kit::FormDialog(formSpec(), parent)
{
    process_formats::applyProcessFormats();
    m_imgFoto = new PhotoBox(panel(), QStringLiteral("imgFoto"), panel()->rect());
    kit::closeOnPhotoClick(this, panel(), m_imgFoto);
}

void TfrmZoom::setPhoto(const QImage& picture)
{
    m_imgFoto->setImage(picture);
}

void TfrmZoom::showEvent(QShowEvent* event)
{
    kit::FormDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only the program's own show fits the photo again.
    if (!event->spontaneous())
        kit::fitPhotoToScreen(this, panel(), m_imgFoto);
}
