/*
 * Implements the unpack command, which turns a .zip written by pack into a new archive in the
 * program folder or in the folder given by --folder. runUnpack checks the folder, has
 * collection_file::inspect examine the file and refuses a name already taken. It then asks for
 * confirmation, and only after that calls collection_file::unpack. Every refusal after the folder
 * check says that nothing was written.
 */
#include "tools/Command.h"

#include "core/archive/ArchiveFolder.h"
#include "core/copies/CollectionFile.h"
#include "core/system/ProgramFolder.h"

#include <QFileInfo>

namespace tool {

namespace {

void runUnpack(Context& c)
{
    // --folder replaces the program folder only when it is set, and its text is used as given.
    const QString folder =
        c.parser.isSet(QStringLiteral("folder")) ? c.parser.value(QStringLiteral("folder")) : program_folder::path();
    if (!QFileInfo(folder).isDir())
        throw badFile(folder, QStringLiteral("cartella non trovata"));
    QString reason;
    // inspect reports a failure through `reason` and an empty optional. On success, its summary
    // supplies the default name and the card count.
    const std::optional<collection_file::Summary> summary = collection_file::inspect(c.file, folder, &reason);
    if (!summary)
        throw badFile(c.file, reason + QStringLiteral("; nulla \u00E8 stato scritto"));
    // A name given as the second positional wins. Otherwise the album name stored in the file is
    // used.
    const QString name = c.name.isEmpty() ? summary->album : c.name;
    // The check appends archive_folder::kExtension, so it compares the full archive file name
    // rather than the bare name.
    if (archive_folder::nameTaken(folder, name + archive_folder::kExtension))
        throw badFile(c.file, QStringLiteral("esiste gi\u00E0 un archivio di nome \"%1\": dare un altro nome (unpack "
                                             "FILE.zip NOME); nulla \u00E8 stato scritto")
                                  .arg(name));
    if (!c.parser.isSet(QStringLiteral("yes")) &&
        !confirmed(c, QStringLiteral("Portare la collezione \"%1\" (%2) nella cartella %3 come archivio \"%4\"?")
                          .arg(summary->album, cardsText(summary->cards), QDir::toNativeSeparators(folder), name)))
        throw badFile(c.file, QStringLiteral("nulla \u00E8 stato scritto (risposta: no)"));
    const collection_file::Unpacked u = collection_file::unpack(c.file, folder, name);
    // unpack can still fail after every check has passed, and its reason is reported the same way.
    if (!u.done)
        throw badFile(c.file, u.reason + QStringLiteral("; nulla \u00E8 stato scritto"));
    // Renamed attachments are only warnings, because the archive has already been written when
    // they are reported.
    for (const QString& renamed : u.renamedAttachments)
        c.warn(c.file, QStringLiteral("un allegato diverso con lo stesso nome era gi\u00E0 presente: quello della "
                                      "collezione \u00E8 ora \"%1\"")
                           .arg(renamed));
    if (c.json()) {
        c.printJson(QJsonObject{{"file", QDir::toNativeSeparators(c.file)},
                                {"archive", QDir::toNativeSeparators(u.archivePath)},
                                {"cards", summary->cards},
                                {"renamed_attachments", QJsonArray::fromStringList(u.renamedAttachments)}});
        return;
    }
    c.out << "Creato l'archivio " << QDir::toNativeSeparators(u.archivePath) << " (" << cardsText(summary->cards)
          << ").\n";
}

} // namespace

Command unpackCommand()
{
    Command command{QStringLiteral("unpack"),
                    QStringLiteral("[NOME]"),
                    QStringLiteral("porta nella cartella del programma la collezione di un file .zip"),
                    QStringLiteral("FILE.zip, scritto con pack, diventa un archivio della cartella del programma (o "
                                   "della cartella data con --folder), con il suo nome o con NOME, le foto rinominate "
                                   "per lui. Prima si controlla tutto il file (l'elenco dei file e i loro codici di "
                                   "controllo, nomi che porterebbero fuori dalla cartella, collegamenti, dimensioni): "
                                   "se qualcosa non va non viene scritto nulla. Un archivio con lo stesso nome non "
                                   "viene mai sostituito. Chiede conferma sullo standard error, salvo con --yes."),
                    {QCommandLineOption(QStringLiteral("yes"), QStringLiteral("Porta la collezione senza chiedere."))},
                    runUnpack};
    // Album::None makes runCommand put the first positional in c.file and the second in c.name.
    // optional 1 lets NOME be left out.
    command.album = Command::Album::None;
    command.optional = 1;
    return command;
}

} // namespace tool
