/*
 * Builds a high-resolution printer with the given page layout and either hands it to the installed
 * responder or shows the print dialog, returning null when either declines. The responder is one
 * process-wide function held in a function-local static and replaced by setResponder; toPdf makes
 * one that sends the output to a PDF file without asking.
 */
#include "print/PrintSeam.h"

#include <QPrintDialog>
#include <QPrinter>

namespace PrintSeam {

namespace {
Responder& responder()
{
    static Responder r;
    return r;
}
} // namespace

std::unique_ptr<QPrinter> askPrinter(QWidget* parent, const QPageLayout& layout)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(layout);
    // An empty responder means no substitute is installed, so the dialog asks the user.
    if (responder()) {
        if (!responder()(*printer))
            return nullptr;
        return printer;
    }
    QPrintDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

void setResponder(Responder r)
{
    responder() = std::move(r);
}

Responder toPdf(const QString& path)
{
    return [path](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    };
}

} // namespace PrintSeam
