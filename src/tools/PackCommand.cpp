/*
 * Implements `pack`, which uses collection_file::pack to write the album and the files that go
 * with it into one .zip file. Attachments that cannot be found are first reported as warnings, so
 * they are shown even when the pack then fails. An album the system cannot read is blamed on the
 * archive path, and any other failure on the output file. On success, the counts are printed as
 * JSON or as one line of text.
 */
#include "tools/Command.h"

#include "core/copies/CollectionFile.h"

namespace tool {

namespace {

void runPack(Context& c)
{
    const collection_file::Packed p = collection_file::pack(c.archive, c.file);
    // These warnings come before the failure checks, so a failed pack still names every missing
    // attachment.
    for (const QString& name : p.missingAttachments)
        c.warn(c.archive, QStringLiteral("l'allegato \"%1\" non \u00E8 nella cartella Documenti_Allegati").arg(name));
    // This is checked before done, so an unreadable album is reported against the archive path
    // rather than the .zip.
    if (p.albumUnreadable)
        throw badFile(c.archive, QStringLiteral("il sistema non permette di leggere l'archivio"));
    if (!p.done)
        throw badFile(c.file, p.reason);
    if (c.json()) {
        c.printJson(QJsonObject{{"archive", QDir::toNativeSeparators(c.archive)},
                                {"file", QDir::toNativeSeparators(c.file)},
                                {"cards", p.cards},
                                {"photos", p.photos},
                                {"attachments", p.attachments},
                                {"missing_attachments", QJsonArray::fromStringList(p.missingAttachments)}});
        return;
    }
    // counted chooses the singular or plural word; "foto" is the same in both.
    c.out << "Scritto " << QDir::toNativeSeparators(c.file) << ": " << cardsText(p.cards) << ", "
          << counted(p.photos, "foto", "foto") << ", " << counted(p.attachments, "allegato", "allegati") << ".\n";
}

} // namespace

// The options list is empty, so only the common options apply.
Command packCommand()
{
    return {QStringLiteral("pack"),
            QStringLiteral("FILE.zip"),
            QStringLiteral("scrive l'intera collezione dell'archivio in un unico file .zip"),
            QStringLiteral("Scrive in FILE.zip l'archivio, le foto delle sue schede, le copie degli allegati che le "
                           "schede nominano, la numerazione e le colonne dell'ultima importazione, con un elenco dei "
                           "file (versione del programma, numero di schede, un codice di controllo di ogni file): per "
                           "portare la collezione su un altro computer."),
            {},
            runPack};
}

} // namespace tool
