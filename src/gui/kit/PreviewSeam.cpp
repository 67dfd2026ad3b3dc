#include "gui/kit/PreviewSeam.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace PreviewSeam {

namespace {
Responder& responder()
{
    static Responder r;
    return r;
}
} // namespace

void show(QWidget* parent, const QPageLayout& layout, const std::function<void(QPrinter*)>& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* p) { paint(p); });
    if (responder()) {
        responder()(dialog);
        return;
    }
    dialog.exec();
}

void setForTesting(Responder r)
{
    responder() = std::move(r);
}

} // namespace PreviewSeam
