/*
 * Takes back an album's last recorded operation. available only asks whether last_operation holds
 * an entry for the archive; offer looks the entry up again, asks with No as the default, runs the
 * undo under a wait cursor and reports one of three outcomes. No state is kept between calls.
 */
#include "gui/copies/UndoLast.h"

#include "core/copies/LastOperation.h"
#include "gui/kit/Notices.h"

#include <QApplication>
#include <QCursor>

namespace undo_last {

bool available(const QString& archivePath)
{
    return last_operation::of(archivePath).has_value();
}

bool offer(QWidget* parent, const QString& archivePath)
{
    const std::optional<last_operation::Entry> entry = last_operation::of(archivePath);
    if (!entry)
        return false;
    if (notices::askDefaultNo(parent, last_operation::question(*entry)) != notices::Answer::Yes)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const copy_restore::Result result = last_operation::undo(*entry);
    // The wait cursor is restored as soon as the undo returns, before any notice opens.
    QApplication::restoreOverrideCursor();
    // An unreadable album is checked before done, so it gets the access-failure notice instead of
    // a reason.
    if (result.albumUnreadable) {
        notices::accessFailure(parent);
        return false;
    }
    if (!result.done) {
        notices::warning(parent, QStringLiteral("Attenzione: l'operazione non \u00E8 stata annullata (%1): l'archivio "
                                                "\u00E8 rimasto com'era.")
                                     .arg(result.reason));
        return false;
    }
    notices::information(parent,
                         QStringLiteral("L'operazione \u00E8 stata annullata: l'archivio \u00E8 tornato com'era "
                                        "prima. Lo stato di prima dell'annullamento \u00E8 conservato tra le "
                                        "copie di sicurezza."));
    return true;
}

} // namespace undo_last
