/*
 * Preview window. The constructor lays out its pictures and separator. output hands the filled
 * card sheet to the print preview through a callback that prints the sheet onto the printer the
 * preview supplies, and reports failure when any call to print fails.
 */
#include "gui/print/AnteprimaCartolina.h"

#include "core/print/CardSheetTemplate.h"
#include "gui/kit/PreviewSeam.h"

#include <QPrinter>

TfrmAnteprimaCartolina::TfrmAnteprimaCartolina(CardSheet& sheet, QWidget* parent)
    : CardSheetDialog(sheet, parent,
                      {QStringLiteral(" Anteprima di stampa"), QStringLiteral("Mostra anteprima"),
                       QStringLiteral("Attenzione: la visualizzazione dell'anteprima di stampa non \u00e8 andata a "
                                      "buon fine.\n\r\n\rSi consiglia di ridurre le dimensioni della foto.")})
{
    QWidget* p = panel();
    kit::place<TfrmAnteprimaCartolina>(this, p, QStringLiteral("print"),
                                       {
                                           {"icoInf01", QRect(28, 28, 225, 83), "info_anteprima"},
                                           {"imgLogo01", QRect(280, 31, 51, 81), "logo_anteprima"},
                                       });
    new kit::Shape(p, QStringLiteral("shpSepara"), QRect(26, 120, 311, 6), QColor::fromRgba(kit::kSteelBlue),
                   Qt::white);
    kit::place<TfrmAnteprimaCartolina>(this, p, QStringLiteral("print"),
                                       {
                                           {"imgSezione04", QRect(30, 140, 66, 69), "sezione_anteprima"},
                                           {"icoInf02", QRect(112, 140, 209, 67), "info_mostra"},
                                       });
}

bool TfrmAnteprimaCartolina::output(const CardSheetTemplate& sheet)
{
    // The preview draws its pages from within its own event handling: a page that cannot be
    // drawn is reported once the preview has closed.
    bool failed = false;
    // failed is captured by reference and read only after show returns. A single failing call is
    // enough to make output return false, which makes CardSheetDialog show the warning.
    preview_seam::show(this, CardSheetTemplate::pageLayout(), [&sheet, &failed](QPrinter* printer) {
        if (!sheet.print(*printer))
            failed = true;
    });
    return !failed;
}
