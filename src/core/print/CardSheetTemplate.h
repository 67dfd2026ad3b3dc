#pragma once

#include "core/archive/CardRecord.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <array>

class QPagedPaintDevice;

// What the printed card sheet shows of the editor: the archive name, the twenty edit boxes
// (by card::Field) and the front photo. The back photo, the for-sale mark and the
// attachments are not part of it.
struct CardSheetValues
{
    QString archiveName;
    std::array<QString, card::kSheetFieldCount> fields;
    QImage frontPhoto;

    // The values of a sheet as the editor holds it; the other fields of `sheet` are left out.
    static CardSheetValues of(const card::CardRecord& sheet, const QString& archiveName, const QImage& frontPhoto);
};

// The card sheet: one A4 portrait page with 10 mm margins holding the archive name, the
// player's name on a royal-blue title band, the front photo and nineteen field blocks
// (a blue header bar with its caption over a framed value). Every object lies at a fixed
// place in millimetres from the top left corner of the area inside the margins, and is
// drawn with QPainter on any paged device (a printer, the print preview, a PDF writer).
//
// Texts are printed literally on one line, cut at their object's edges. The photo is fitted
// into its box with its proportions kept (smaller pictures enlarged), centred, on white.
class CardSheetTemplate
{
public:
    enum class Kind
    {
        Text,
        Rectangle,
        Picture
    };

    // One object of the page, in drawing order.
    struct Object
    {
        QString name;
        Kind kind;
        QRectF mm; // inside the margins
        // Text objects
        QString designText;
        QString fontFamily;
        double pointSize = 0;
        bool bold = false;
        QColor colour;
        Qt::Alignment align = Qt::AlignLeft;
        // Rectangles: a filled one has fill and outline in `colour`; the others have no
        // fill and a black outline one pixel (at 96 per inch) wide.
        bool filled = false;
    };

    // A field block: header bar, caption, value box and the value that fills it.
    struct Block
    {
        double x, y, w;
        const char* caption;
        const char* headerBar;
        const char* captionMemo;
        const char* valueBox;
        card::Field field; // the value memo is named "txt" + the field's stem
    };

    static constexpr double kPageWidth = 210.0;
    static constexpr double kPageHeight = 297.0;
    static constexpr double kMargin = 10.0;
    static constexpr QRgb kRoyalBlue = 0xFF4169E1;
    // The photo is kept at no more than this resolution in its box: finer than a printer
    // shows a photo, and a 188 x 121 mm box is then at most 2220 x 1429 pixels.
    static constexpr double kPhotoDpi = 300.0;
    static constexpr double kBlockHeaderHeight = 4.8;
    static constexpr double kValueBoxTop = 5.0; // below the block's top
    static constexpr double kValueBoxHeight = 6.0;

    static const std::array<Block, 19>& blocks();
    static const QList<Object>& objects();
    static const Object& object(const QString& name); // throws std::invalid_argument if unknown
    // The objects filled from the sheet, in the order they are filled.
    static const std::array<QString, 21>& fillOrder();
    static QRectF photoBox(); // imgLogo, in millimetres inside the margins
    // Where a picture of `size` pixels is drawn in the photo box: as large as fits with its
    // proportions kept, centred.
    static QRectF fittedPhotoRect(const QSizeF& size);
    static QPageLayout pageLayout();

    // A fresh template: the design texts, no photo.
    CardSheetTemplate();

    // Sets the whole text of the text object `name`; throws std::invalid_argument when the
    // template has no such text object.
    void setText(const QString& name, const QString& text);
    QString text(const QString& name) const;

    // Gives the photo box a copy of `photo`, reduced to kPhotoDpi in its box when it has more
    // pixels than that. When the reduced picture cannot be made (memory) the box keeps the
    // photo as given, and print() tells the failure.
    void setPhoto(const QImage& photo);
    const QImage& photo() const { return m_photo; }

    // Fills the template from the sheet: the photo, then the texts in fillOrder(), each with
    // its blanks and control characters removed at both ends and nothing else changed.
    void fill(const CardSheetValues& values);

    // Sets the device to the template's page and draws it. False, with nothing drawn, when
    // the device cannot be painted on or the photo cannot be brought to its resolution.
    [[nodiscard]] bool print(QPagedPaintDevice& device) const;

    // `photo` reduced to the pixels its fitted rectangle has at `dpi`, when it has more; the
    // photo itself otherwise. Reduced strip by strip, so no second full-size picture is made
    // whatever its pixel format. A null picture when the result cannot be made (memory).
    static QImage reducedPhoto(const QImage& photo, double dpi);

private:
    QHash<QString, QString> m_texts;
    QImage m_photo;
};
