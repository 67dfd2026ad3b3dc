#pragma once

#include <QPageLayout>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// Where printing meets the person: every window that prints asks here for the printer.
// In the program that is the print dialog; a test answers in its place (usually with a
// printer writing PDF to a file it names).
namespace print_seam {

// A printer set to `layout` and chosen by the person in the print dialog (printer, copies,
// pages); null when the dialog is cancelled, and then nothing is to be printed.
std::unique_ptr<QPrinter> askPrinter(QWidget* parent, const QPageLayout& layout);

// Takes the place of the print dialog: gets the printer already set to the layout and
// returns false to cancel. An empty function goes back to the real dialog.
using Responder = std::function<bool(QPrinter& printer)>;
void setForTesting(Responder responder);

} // namespace print_seam
