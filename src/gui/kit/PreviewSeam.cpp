/*
 * show() builds a high-resolution printer with the given page layout and a preview dialog over it
 * that is application-modal and starts maximised. It connects the dialog's page requests to
 * `paint` and trims the dialog's own toolbar. Then it either runs the dialog or gives it to a test
 * responder. The toolbar work finds Qt's actions by their translated texts and object names, hides
 * all but printing, zoom and page fitting, adds full-screen and close actions, and sets the zoom
 * box to 100 %.
 */
#include "gui/kit/PreviewSeam.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>

namespace preview_seam {

namespace {
Responder& responder()
{
    static Responder r;
    return r;
}

// The context must be the dialog's class name so that the lookup gives the same string the dialog
// put on its actions, in whatever language is loaded.
QString qtText(const char* text)
{
    // The texts QPrintPreviewDialog gives its own actions, translated as it translates them.
    return QCoreApplication::translate("QPrintPreviewDialog", text);
}

// Keeps printing and zoom on the dialog's toolbar, hides the rest, adds full screen and close,
// and starts at 100 %.
void setUpToolbar(QPrintPreviewDialog& dialog)
{
    QToolBar* toolbar = dialog.findChild<QToolBar*>();
    // With no toolbar found, the dialog keeps Qt's full toolbar and zoom.
    if (!toolbar)
        return;
    const QStringList kept = {qtText("Print"), qtText("Zoom in"), qtText("Zoom out")};
    QComboBox* zoom = nullptr;
    bool lastWasKept = false;
    for (QAction* action : toolbar->actions()) {
        auto* combo = qobject_cast<QComboBox*>(toolbar->widgetForAction(action));
        // A separator is kept only when it directly follows a kept action, so hidden groups leave
        // no stray separators: in Print, separator, Setup, separator, Zoom in, the first separator
        // stays and the second goes.
        const bool keep =
            combo || kept.contains(action->text()) || action->objectName() == QLatin1String("fitWidthAction") ||
            action->objectName() == QLatin1String("fitPageAction") || (action->isSeparator() && lastWasKept);
        if (combo)
            zoom = combo;
        action->setVisible(keep);
        // A separator never counts as kept for the next one, so two separators in a row never both
        // stay.
        lastWasKept = keep && !action->isSeparator();
    }
    toolbar->addSeparator();
    QAction* fullScreen = toolbar->addAction(dialog.style()->standardIcon(QStyle::SP_TitleBarMaxButton),
                                             QStringLiteral("Schermo intero"));
    fullScreen->setObjectName(QStringLiteral("fullScreenAction"));
    fullScreen->setCheckable(true);
    // The dialog is the connection's context, so the connection goes with the dialog and the
    // captured reference is never used after it.
    QObject::connect(fullScreen, &QAction::toggled, &dialog, [&dialog](bool on) {
        dialog.setWindowState(on ? (dialog.windowState() | Qt::WindowFullScreen)
                                 : (dialog.windowState() & ~Qt::WindowFullScreen));
    });
    QAction* close =
        toolbar->addAction(dialog.style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Chiudi"));
    close->setObjectName(QStringLiteral("closeAction"));
    QObject::connect(close, &QAction::triggered, &dialog, &QDialog::reject);

    // Choosing the "100%" entry through the combo box lets the dialog's own handler switch off
    // page fitting; a missing entry leaves the zoom as Qt starts it.
    if (zoom) {
        // The zoom box's own handler leaves page fitting and applies the factor.
        const int hundred = zoom->findText(qtText("%1%").arg(100));
        if (hundred >= 0)
            zoom->setCurrentIndex(hundred);
    }
}
} // namespace

void show(QWidget* parent, const QPageLayout& layout, const std::function<void(QPrinter*)>& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    // `paint` is captured by reference, which holds because the dialog never outlives this call.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* p) { paint(p); });
    setUpToolbar(dialog);
    // The responder gets the dialog only after setUpToolbar, so a test sees the same toolbar the
    // person would.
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

} // namespace preview_seam
