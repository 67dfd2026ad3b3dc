/*
 * Opens and save dialogs go through a responder when one is set, so tests answer without a window;
 * otherwise the Qt file dialogs are used. Both calls return an empty text for a cancel.
 */
#include "gui/kit/FileDialogs.h"

#include <QFileDialog>

namespace file_dialogs {

namespace {
Responder& responder()
{
    static Responder r;
    return r;
}
} // namespace

QString openFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder)
{
    // The responder sees an open request with no default suffix and the folder in the suggested
    // slot.
    if (responder())
        return responder()(Request{false, title, filter, {}, folder});
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultSuffix,
                 const QString& suggestedPath)
{
    if (responder())
        return responder()(Request{true, title, filter, defaultSuffix, suggestedPath});
    QFileDialog dialog(parent, title, suggestedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // A cancel, or an accepted dialog that selected no file, both give the empty text that means
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void setForTesting(Responder r)
{
    responder() = std::move(r);
}

} // namespace file_dialogs
