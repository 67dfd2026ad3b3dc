#pragma once

#include <QImage>
#include <QObject>

class CardSheet;
class Photo;
class PhotoBox;
class QWidget;

// One photo side of the card editor, placed on the editor's panel: the white frame, the
// badge with the side's number, the photo, the placeholder shown for a card without a
// photo, and the five buttons beside it (load, webcam, save, clear, zoom). The front's
// controls keep their plain names (imgFoto, btnCaricaFoto, ...), the back's end in "02"
// (imgFoto02, btnCaricaFoto02, ...); the badges are ico01 and ico02. None of the commands
// writes the card: the photo becomes the card's when the card is saved.
class PhotoPanel : public QObject
{
    Q_OBJECT
public:
    enum class Side
    {
        Front,
        Back
    };

    PhotoPanel(QWidget* panel, Side side, CardSheet& sheet);

    Side side() const { return m_side; }
    // The control names' ending: "" for the front, "02" for the back.
    QString suffix() const;

    // The picture on show (the placeholder's when the card has no photo).
    const QImage& image() const;
    void setImage(const QImage& image);
    // Shows a card's photo and keeps it for writing; a photo it cannot show gives the
    // placeholder.
    void showPhoto(const Photo& photo);
    // Shows the placeholder: the card has no photo on this side.
    void showPlaceholder();
    // The side's placeholder picture, 366 x 260.
    const QImage& placeholder() const;

    // The photo box, which the editor treats as background for its status line.
    PhotoBox* photoBox() const { return m_photo; }

public slots:
    // Loads a JPEG or bitmap file at its full size; a file that is not a picture puts the
    // placeholder in. A cancelled dialog changes nothing.
    void loadFromFile();
    // Opens a webcam window that sends its picture to this side ("foto01" front, "foto02" back).
    void captureFromCamera();
    // Saves the photo at its full size (a JPEG photo with its own bytes); a failed save keeps
    // the photo on show and warns.
    void saveToFile();
    // Puts the placeholder in; no question asked.
    void clearPhoto();
    // Opens a zoom window on a copy of the picture.
    void zoom();

signals:
    // A button's status-line hint, sent while the pointer is over it.
    void hint(const QString& text);

private:
    QWidget* window() const;

    Side m_side;
    CardSheet& m_sheet;
    PhotoBox* m_placeholder = nullptr;
    PhotoBox* m_photo = nullptr;
};
