#pragma once

#include <QSize>

class QDialog;
class QWidget;

// What the windows that show one photo nearly as large as the screen (zoom, slideshow) share.
namespace kit {

// Gives the panel and the photo in it the screen's size less 60 x 90 pixels and centres the
// panel in the window. Returns that size.
QSize fitPhotoToScreen(QWidget* window, QWidget* panel, QWidget* photo);

// A left click on the photo or on its panel closes the dialog (reject); a click on the
// window's background around the panel does not.
void closeOnPhotoClick(QDialog* dialog, QWidget* panel, QWidget* photo);

} // namespace kit
