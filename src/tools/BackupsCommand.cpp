/*
 * Implements the backups command. It lists the copies album_copies finds for the archive's album,
 * either as a JSON array or as one text line per copy. The album is marked MayBeGone, so the list
 * is also available for a deleted archive.
 */
#include "tools/Command.h"

#include <QFileInfo>

namespace tool {

namespace {

void runBackups(Context& c)
{
    // completeBaseName drops only the last suffix, so "Serie.A.alb" gives the album "Serie.A".
    const QString album = QFileInfo(c.archive).completeBaseName();
    const QList<album_copies::Copy> copies = album_copies::list(album_copies::folderOf(c.archive), album);
    if (c.json()) {
        QJsonArray list;
        // Each copy appears under its file name only; its taken time is written in ISO form.
        for (const album_copies::Copy& copy : copies)
            list.append(QJsonObject{{"file", QFileInfo(copy.path).fileName()},
                                    {"taken", copy.taken.toString(Qt::ISODate)},
                                    {"operation", copy.operation},
                                    {"cards", copy.cards},
                                    {"bytes", double(copy.size)},
                                    {"photos", copy.photos}});
        c.printJson(list);
        return;
    }
    // In JSON an empty list prints "[]"; only the text form says that there are no copies.
    if (copies.isEmpty()) {
        c.out << "Nessuna copia di sicurezza di \"" << album << "\".\n";
        return;
    }
    // A negative card count marks a damaged copy, which is shown as "copia danneggiata" instead of
    // a count.
    for (const album_copies::Copy& copy : copies)
        c.out << copy.taken.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) << "  "
              << album_copies::label(copy.operation) << "  "
              << (copy.cards < 0 ? QStringLiteral("copia danneggiata") : cardsText(copy.cards)) << "  "
              << album_copies::sizeText(copy.size) << "  " << QFileInfo(copy.path).fileName() << '\n';
}

} // namespace

Command backupsCommand()
{
    Command command{QStringLiteral("backups"),
                    QString(),
                    QStringLiteral("le copie di sicurezza dell'archivio, dalla pi\u00F9 recente"),
                    QStringLiteral("Elenca le copie di sicurezza dell'archivio nella cartella Copie_di_sicurezza, "
                                   "fatte prima di ogni modifica di molte schede e del primo salvataggio di ogni "
                                   "giorno: data e ora, operazione, schede, dimensione e nome del file. Anche di un "
                                   "archivio eliminato. Si conservano le ultime 20 copie di ogni archivio e la prima "
                                   "di ogni giorno per 30 giorni."),
                    {},
                    runBackups};
    // MayBeGone lets the first argument name an album that has been deleted, as Command::Album
    // describes.
    command.album = Command::Album::MayBeGone;
    return command;
}

} // namespace tool
