/*
 * Runs a photo panel's commands as free functions on a PhotoBox. Load and save go through the
 * PhotoDialogs file choosers, clear puts the given placeholder in, and capture and zoom each run
 * their window modally until it is closed.
 */
#include "gui/editor/PhotoCommands.h"

#include "core/archive/Photo.h"
#include "gui/editor/Zoom.h"
#include "gui/kit/PhotoBox.h"
#include "gui/kit/PhotoDialogs.h"
#include "gui/webcam/WebCam.h"

namespace PhotoCommands {

void load(QWidget* window, PhotoBox* photo, const QImage& placeholder)
{
    const QString path = PhotoDialogs::chooseToLoad(window);
    if (path.isEmpty())
        return;
    const Photo loaded = Photo::read(path);
    // A file that is not a picture gives the placeholder, without a word.
    photo->setPhoto(loaded.isDecoded() ? loaded : Photo(placeholder), placeholder);
}

void save(QWidget* window, const PhotoBox* photo)
{
    const QString path = PhotoDialogs::chooseToSave(window);
    if (path.isEmpty())
        return;
    PhotoDialogs::save(window, photo->photo(), path);
}

void clear(PhotoBox* photo, const QImage& placeholder)
{
    // Clear hands the box a plain image through setImage, not a Photo through setPhoto as load
    // does.
    photo->setImage(placeholder);
}

void capture(CardSheet& sheet, QWidget* window, const QString& routingFlag)
{
    TfrmWebCam webcam(sheet, window);
    // The flag is set before exec, since the webcam window runs modally once exec starts.
    webcam.setRoutingFlag(routingFlag);
    webcam.exec();
}

void zoom(QWidget* window, const PhotoBox* photo)
{
    TfrmZoom zoom(window);
    zoom.setPhoto(photo->image());
    zoom.exec();
}

} // namespace PhotoCommands
