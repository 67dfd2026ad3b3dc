/*
 * Implements the restore command. runRestore finds the chosen backup copy, asks for confirmation
 * unless --yes is set, hands the copy and the archive to copy_restore::restore, and reports the
 * result as text or as JSON. restoreCommand marks the album as MayBeGone, so runCommand resolves
 * the archive argument with resolveAlbumPath instead of resolveArchive before runRestore receives
 * it through the Context.
 */
#include "tools/Command.h"

#include "core/copies/Restore.h"

#include <QFileInfo>

namespace tool {

namespace {

void runRestore(Context& c)
{
    // The copy by its path, or by its name in the copies folder.
    QString copy = c.file;
    // A path that is not an existing file is tried again as a bare file name inside the archive's
    // copies folder. Any directories in the given text are dropped, so "x/y.zip" is looked for as
    // "y.zip" there.
    if (!QFileInfo(copy).isFile()) {
        const QString named = QDir(album_copies::folderOf(c.archive)).filePath(QFileInfo(copy).fileName());
        if (!QFileInfo(named).isFile())
            throw badFile(copy, QStringLiteral("copia non trovata"));
        copy = named;
    }
    // The date in the question and in the final message comes from the copy's file name when
    // album_copies::parse recognises it. Otherwise the raw file name is shown instead.
    const std::optional<album_copies::Copy> parsed = album_copies::parse(QFileInfo(copy).fileName());
    const QString when =
        parsed ? parsed->taken.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QFileInfo(copy).fileName();
    // --yes skips the question. A refusal ends the command through badFile before restore is
    // called.
    if (!c.parser.isSet(QStringLiteral("yes")) &&
        !confirmed(c, QStringLiteral("Riportare l'archivio %1 com'era il %2? Prima viene fatta una copia dello stato "
                                     "attuale.")
                          .arg(QDir::toNativeSeparators(c.archive), when)))
        throw badFile(c.archive, QStringLiteral("l'archivio \u00E8 rimasto com'era (risposta: no)"));
    const copy_restore::Result r = copy_restore::restore(copy, c.archive);
    // An unreadable archive is checked before `done`, so it gets its own message naming the
    // system's reason. Both failures report that the archive was left as it was.
    if (r.albumUnreadable)
        throw badFile(c.archive, QStringLiteral("il sistema non permette di accedere all'archivio (%1); l'archivio "
                                                "\u00E8 rimasto com'era")
                                     .arg(r.reason));
    if (!r.done)
        throw badFile(copy, r.reason + QStringLiteral("; l'archivio \u00E8 rimasto com'era"));
    if (c.json()) {
        c.printJson(QJsonObject{{"archive", QDir::toNativeSeparators(c.archive)},
                                {"copy", QDir::toNativeSeparators(copy)},
                                {"present_state_copy", QDir::toNativeSeparators(r.presentCopy)}});
        return;
    }
    c.out << "Archivio " << QDir::toNativeSeparators(c.archive) << " ripristinato com'era il " << when << ".\n";
    // presentCopy can be empty, and then the line about the copy of the previous state is left
    // out. The JSON prints the field in either case.
    if (!r.presentCopy.isEmpty())
        c.out << "Lo stato di prima \u00E8 nella copia " << QFileInfo(r.presentCopy).fileName() << ".\n";
}

} // namespace

Command restoreCommand()
{
    Command command{QStringLiteral("restore"),
                    QStringLiteral("COPIA"),
                    QStringLiteral("riporta l'archivio com'era in una sua copia di sicurezza"),
                    QStringLiteral("COPIA \u00E8 il file della copia, con il suo percorso o con il suo nome nella "
                                   "cartella Copie_di_sicurezza (come lo elenca backups). Prima viene fatta una copia "
                                   "dello stato attuale; poi l'archivio, la sua numerazione, le colonne "
                                   "dell'importazione e le foto che la copia contiene tornano com'erano, tutti insieme "
                                   "o nessuno. Riporta anche un archivio eliminato. Chiede conferma sullo standard "
                                   "error, salvo con --yes."),
                    {QCommandLineOption(QStringLiteral("yes"), QStringLiteral("Ripristina senza chiedere."))},
                    runRestore};
    // Makes runCommand resolve the first positional with resolveAlbumPath. Because files is
    // "COPIA", the command wants two positionals: the archive and the copy.
    command.album = Command::Album::MayBeGone;
    return command;
}

} // namespace tool
