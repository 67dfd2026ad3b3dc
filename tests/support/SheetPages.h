#pragma once

#include "core/print/CardSheetTemplate.h"
#include "support/PdfReading.h"

#include <QImage>
#include <QRectF>

// Reading a printed card sheet back: where its objects fall on the page, and the colours
// seen on the rendered page.
namespace sheet_pages {

using Sheet = CardSheetTemplate;

constexpr double kPointsPerMm = 72.0 / 25.4;

// A rectangle in millimetres inside the margins, in points on the page (pdftotext -bbox).
inline QRectF pagePoints(const QRectF& mm)
{
    return QRectF((mm.x() + Sheet::kMargin) * kPointsPerMm, (mm.y() + Sheet::kMargin) * kPointsPerMm,
                  mm.width() * kPointsPerMm, mm.height() * kPointsPerMm);
}

inline QRectF headerBar(const Sheet::Block& b)
{
    return {b.x, b.y, b.w, Sheet::kBlockHeaderHeight};
}

inline QRectF valueBox(const Sheet::Block& b)
{
    return {b.x, b.y + Sheet::kValueBoxTop, b.w, Sheet::kValueBoxHeight};
}

// The printed text of a block's value box, of the title band, of the archive name.
inline QString valueOf(const QList<pdf::Word>& words, card::Field f)
{
    for (const Sheet::Block& b : Sheet::blocks())
        if (b.field == f)
            return pdf::wordsIn(words, pagePoints(valueBox(b)));
    return pdf::wordsIn(words, pagePoints(Sheet::object(QStringLiteral("shpTitolo")).mm));
}
inline QString archiveNameOf(const QList<pdf::Word>& words)
{
    return pdf::wordsIn(words, pagePoints(Sheet::object(QStringLiteral("txtNome")).mm));
}

// The pixel of a page rendered at `dpi` at a point in millimetres inside the margins.
inline QRgb pixelAt(const QImage& page, int dpi, double x, double y)
{
    return page.pixel(qRound((x + Sheet::kMargin) * dpi / 25.4), qRound((y + Sheet::kMargin) * dpi / 25.4));
}

inline bool isDark(QRgb c)
{
    return qMax(qRed(c), qMax(qGreen(c), qBlue(c))) < 110;
}
inline bool isRoyalBlue(QRgb c)
{
    return qAbs(qRed(c) - 0x41) < 40 && qAbs(qGreen(c) - 0x69) < 40 && qAbs(qBlue(c) - 0xE1) < 40;
}
inline bool isWhite(QRgb c)
{
    return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235;
}
inline bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}
inline bool isGreen(QRgb c)
{
    return qGreen(c) > 150 && qRed(c) < 90 && qBlue(c) < 90;
}

} // namespace sheet_pages
