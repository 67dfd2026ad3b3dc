#pragma once

#include <QString>

class Photo;
class QWidget;

// The file dialogs and the save step shared by the editor's photo panels and the webcam
// window, so that both ask the same way and fail the same way.
namespace photo_dialogs {

// The picture to load: a JPEG, bitmap or PNG file. Empty when cancelled.
QString chooseToLoad(QWidget* parent);

// Where to save a photo: "Foto.jpg" suggested, the system asks before overwriting, a name
// typed without an extension gets ".jpg". Empty when cancelled.
QString chooseToSave(QWidget* parent);

// Saves the photo to `path`, encoded by its extension. A save that fails (a full disk, a
// folder without write rights, an extension no encoder knows) leaves any previous file whole
// and is told with a warning naming the file; the caller keeps its photo. True when saved.
bool save(QWidget* parent, const Photo& photo, const QString& path);

// The warning of a failed save.
QString saveFailedText(const QString& path);

} // namespace photo_dialogs
