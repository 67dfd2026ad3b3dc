/*
 * Print window. output asks for a printer through the print dialog, names the job and prints the
 * filled sheet on it. A cancelled dialog returns true, so CardSheetDialog shows no warning.
 */
#include "gui/print/StampaCartolina.h"

#include "core/print/CardSheetTemplate.h"
#include "gui/kit/PrintSeam.h"

#include <QPrinter>

TfrmStampaCartolina::TfrmStampaCartolina(CardSheet& sheet, QWidget* parent)
    : CardSheetDialog(sheet, parent,
                      {QStringLiteral(" Stampa documento"), QStringLiteral("Stampa"),
                       QStringLiteral("Attenzione: la stampa non \u00e8 andata a buon fine.\n\r\n\rSi consiglia di "
                                      "ridurre le dimensioni della foto.")})
{
    kit::place<TfrmStampaCartolina>(this, panel(), QStringLiteral("print"),
                                    {
                                        {"icoInf01", QRect(23, 30, 315, 192), "info_stampa"},
                                    });
}

bool TfrmStampaCartolina::output(const CardSheetTemplate& sheet)
{
    // The printer belongs to this unique_ptr and is released when output returns, after printing
    // has finished.
    const std::unique_ptr<QPrinter> printer = print_seam::askPrinter(this, CardSheetTemplate::pageLayout());
    if (!printer)
        return true; // the dialog was cancelled: nothing to print, nothing to report
    printer->setDocName(QStringLiteral("Scheda Figurina")); // the job's name in the printer queue
    return sheet.print(*printer);
}
