/*
 * Builds one photo side of the card editor and carries out its five commands. The constructor
 * places the frame, the badge, a hidden placeholder box and the visible photo box, moving the back
 * side down by kBackOffset and ending its control names with suffix(). The five buttons are wired
 * to this object's slots, and their hints go out through the hint signal. The hidden box only
 * holds the side's placeholder picture, which clearing and a failed load fall back to through
 * placeholder().
 */
#include "gui/editor/PhotoPanel.h"

#include "core/archive/Photo.h"
#include "gui/editor/Zoom.h"
#include "gui/kit/PhotoBox.h"
#include "gui/kit/PhotoDialogs.h"
#include "gui/kit/WindowKit.h"
#include "gui/webcam/WebCam.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

// The back panel stands this far below the front one; everything else is the same.
constexpr int kBackOffset = 274;
// Both photo boxes use this rectangle; the white frame at 70,86 of 374 x 268 surrounds it by 4
// pixels on each side (70+4=74, 374-8=366).
constexpr QRect kPhotoRect(74, 90, 366, 260);

// Draws a placeholder picture at its full 366 x 260 size.
QImage placeholderPicture(const char* picture)
{
    // The image is filled white first, so any part the SVG leaves unpainted shows white rather
    // than undefined pixels.
    QImage image(kPhotoRect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QSvgRenderer(QStringLiteral(":/editor/%1.svg").arg(QLatin1String(picture))).render(&p);
    return image;
}

} // namespace

PhotoPanel::PhotoPanel(QWidget* panel, Side side, CardSheet& sheet) : QObject(panel), m_side(side), m_sheet(sheet)
{
    const bool front = side == Side::Front;
    // Example: the back side's controls move 274 pixels down, so its photo box sits at 74,364
    // instead of 74,90.
    const QPoint offset(0, front ? 0 : kBackOffset);
    const QString sfx = suffix();

    new kit::Shape(panel, QStringLiteral("shpFoto") + sfx, QRect(70, 86, 374, 268).translated(offset), Qt::white);
    kit::place<PhotoPanel>(this, panel, QStringLiteral("editor"),
                           {{front ? "ico01" : "ico02", QRect(22, 86, 42, 28), front ? "badge1" : "badge2"}}, nullptr,
                           {QString(), offset});

    // The placeholder box is kept hidden; placeholder() returns its image by reference, so the box
    // must outlive every use of that reference.
    m_placeholder = new PhotoBox(panel, QStringLiteral("imgBianco") + sfx, kPhotoRect.translated(offset));
    m_placeholder->setImage(placeholderPicture(front ? "placeholder_front" : "placeholder_back"));
    m_placeholder->hide();
    // Created after the placeholder box, so placeholder() already has its picture when any command
    // or showPhoto asks for it.
    m_photo = new PhotoBox(panel, QStringLiteral("imgFoto") + sfx, kPhotoRect.translated(offset));

    kit::place<PhotoPanel>(
        this, panel, QStringLiteral("editor"),
        {
            {"btnCaricaFoto", QRect(22, 122, 42, 40), "carica", &PhotoPanel::loadFromFile,
             "Carica una foto esistente."},
            {"btnAcquisisciFoto", QRect(22, 170, 42, 40), "acquisisci", &PhotoPanel::captureFromCamera,
             "Acquisisci la foto da WebCam."},
            {"btnSalvaFoto", QRect(22, 218, 42, 40), "salvafoto", &PhotoPanel::saveToFile, "Salva la foto su disco."},
            {"btnCancFoto", QRect(22, 266, 42, 40), "cancella", &PhotoPanel::clearPhoto, "Cancella la foto."},
            {"btnZoomFoto", QRect(22, 314, 42, 40), "zoom", &PhotoPanel::zoom,
             "Visualizza la foto nelle sue dimensioni reali."},
        },
        &PhotoPanel::hint, {sfx, offset});
}

QString PhotoPanel::suffix() const
{
    return m_side == Side::Front ? QString() : QStringLiteral("02");
}

const QImage& PhotoPanel::image() const
{
    return m_photo->image();
}

void PhotoPanel::setImage(const QImage& image)
{
    m_photo->setImage(image);
}

void PhotoPanel::showPhoto(const Photo& photo)
{
    m_photo->setPhoto(photo, placeholder());
}

void PhotoPanel::showPlaceholder()
{
    m_photo->setImage(placeholder());
}

const QImage& PhotoPanel::placeholder() const
{
    return m_placeholder->image();
}

QWidget* PhotoPanel::window() const
{
    return m_photo->window();
}

void PhotoPanel::loadFromFile()
{
    const QString path = photo_dialogs::chooseToLoad(window());
    if (path.isEmpty())
        return;
    const Photo loaded = Photo::read(path);
    // A file that is not a picture gives the placeholder, without a word.
    m_photo->setPhoto(loaded.isDecoded() ? loaded : Photo(placeholder()), placeholder());
}

void PhotoPanel::captureFromCamera()
{
    TfrmWebCam webcam(m_sheet, window());
    // The flag tells the webcam window which side of the sheet receives the captured picture.
    webcam.setRoutingFlag(m_side == Side::Front ? QStringLiteral("foto01") : QStringLiteral("foto02"));
    webcam.exec();
}

void PhotoPanel::saveToFile()
{
    const QString path = photo_dialogs::chooseToSave(window());
    if (path.isEmpty())
        return;
    photo_dialogs::save(window(), m_photo->photo(), path);
}

void PhotoPanel::clearPhoto()
{
    // Same as showPlaceholder: image() then returns the placeholder picture until another photo is
    // put in.
    m_photo->setImage(placeholder());
}

void PhotoPanel::zoom()
{
    // The zoom window lives on the stack and is destroyed once exec returns, when it is closed.
    TfrmZoom zoom(window());
    zoom.setPhoto(m_photo->image());
    zoom.exec();
}
