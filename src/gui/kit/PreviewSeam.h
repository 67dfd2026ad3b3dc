#pragma once

#include <QPageLayout>
#include <functional>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// The print preview of every window that previews: a modal, maximised QPrintPreviewDialog
// whose pages `paint` draws on the printer it is given. A test takes the dialog in place of
// the person (it can look at it and ask it for its pages) instead of it being shown.
//
// The preview opens at 100 % and its toolbar offers printing, zoom, full screen and close
// only; the page's orientation and setup stay as the program sets them.
namespace preview_seam {

void show(QWidget* parent, const QPageLayout& layout, const std::function<void(QPrinter*)>& paint);

// Gets the dialog, set up and connected, instead of its exec(); an empty function goes
// back to showing it.
using Responder = std::function<void(QPrintPreviewDialog& dialog)>;
void setForTesting(Responder responder);

} // namespace preview_seam
