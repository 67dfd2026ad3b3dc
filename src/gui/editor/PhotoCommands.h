#pragma once

#include <QString>

class CardSheet;
class PhotoBox;
class QImage;
class QWidget;

// The five commands of a photo panel of the card editor, the same for the front and the back:
// they work on the panel's photo box and its placeholder picture. None of them writes the card;
// the photo becomes the card's when the card is saved.
namespace PhotoCommands {

// Loads a JPEG or bitmap file at its full size; a file that is not a picture puts the
// placeholder in. A cancelled dialog changes nothing.
void load(QWidget* window, PhotoBox* photo, const QImage& placeholder);
// Saves the photo at its full size (a JPEG photo with its own bytes); a failed save keeps the
// photo in the panel and warns.
void save(QWidget* window, const PhotoBox* photo);
// Puts the placeholder in; no question asked.
void clear(PhotoBox* photo, const QImage& placeholder);
// Opens a new webcam window with the routing flag ("foto01" front, "foto02" back).
void capture(CardSheet& sheet, QWidget* window, const QString& routingFlag);
// Opens a new zoom window on a copy of the picture.
void zoom(QWidget* window, const PhotoBox* photo);

} // namespace PhotoCommands
