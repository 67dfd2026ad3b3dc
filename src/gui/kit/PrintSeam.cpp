/*
 * askPrinter makes a high-resolution printer set to the page layout and lets either a test
 * responder or a QPrintDialog accept or cancel it; the caller owns the printer returned, and null
 * means cancelled.
 */
#include "gui/kit/PrintSeam.h"

#include <QPrintDialog>
#include <QPrinter>

namespace print_seam {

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
    if (responder()) {
        // The responder may reconfigure the printer, for instance to write PDF, before returning
        // true.
        if (!responder()(*printer))
            return nullptr;
        return printer;
    }
    QPrintDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

void setForTesting(Responder r)
{
    responder() = std::move(r);
}

} // namespace print_seam
