/*
 * Implements `packets`, which records stickers found in packets as new cards. The positional
 * arguments are joined into one text and previewed against the album, which sorts them into new,
 * double and unknown stickers. The tool asks for confirmation unless --yes or --dry-run is given,
 * then records through recordPackets. The preview or the JSON result is printed before the final
 * checks, so a run that ends with zero album stickers or with cards lacking fields still shows
 * what was read.
 */
#include "tools/Command.h"
#include "tools/NumberingOptions.h"
#include "tools/StickerOptions.h"

#include "core/text/Text.h"

namespace tool {

namespace {

void runPackets(Context& c)
{
    const bool dryRun = c.parser.isSet(QStringLiteral("dry-run"));
    const StickerAlbum s = readStickerAlbum(c);
    // Joining the arguments with blanks means that "45" "x2", given as two arguments, reads the
    // same as the single text "45 x2".
    const stickers::PacketPreview preview = stickers::previewPackets(s.album, c.numbers.join(u' '));
    const QString nothing = QStringLiteral("nessuna figurina registrata");
    const QString said = stickers::previewText(s.album, preview);

    stickers::Recorded recorded;
    // Nothing is recorded on a dry run or when the preview says it cannot be recorded. In both
    // cases the later output still runs.
    const bool recording = !dryRun && preview.recordable();
    // The question goes out only when recording; a "no" ends the command before recordPackets
    // touches the archive.
    if (recording && !c.parser.isSet(QStringLiteral("yes")) &&
        !confirmed(c, said + QStringLiteral("\n\nRegistrare %1 nell'archivio?")
                                 .arg(counted(preview.stickers, "figurina", "figurine"))))
        throw badFile(c.archive, nothing + QStringLiteral(" (risposta: no)"));
    if (recording) {
        recorded = stickers::recordPackets(c.archive, preview);
        // A failed recording ends the command here, with the "nessuna figurina registrata"
        // wording.
        endIfFailed(c, recorded, nothing);
    }

    if (c.json()) {
        QJsonArray appended;
        // The appended card numbers are consecutive: firstAppended 120 with appended 3 gives 120,
        // 121 and 122.
        for (int i = 0; i < recorded.appended; ++i)
            appended.append(recorded.firstAppended + i);
        QJsonArray lacking;
        for (card::Field f : preview.lackingFields)
            lacking.append(column_match::fieldName(f));
        c.printJson(QJsonObject{
            {"archive", QDir::toNativeSeparators(c.archive)},
            {"dry_run", dryRun},
            {"new", countedJson(s.album.numbering, preview.fresh)},
            {"doubles", countedJson(s.album.numbering, preview.doubles)},
            {"unknown", QJsonArray::fromStringList(preview.unknown)},
            {"stickers", preview.stickers},
            {"lacking_fields", lacking},
            {"lacking_cards", preview.lackingCards},
            {"appended_cards", appended},
        });
    } else if (!said.isEmpty()) {
        c.out << printable(said) << '\n';
    }
    // These checks run after the output and also on a dry run. Zero album stickers goes through
    // usage(), while cards lacking fields go through badFile() on the archive.
    if (preview.stickers == 0)
        throw usage(QStringLiteral("nessuna figurina dell'album nel testo dato; %1").arg(nothing));
    if (preview.lackingCards > 0)
        throw badFile(c.archive, lackingFailure(preview.lackingFields, preview.lackingCards, nothing));
    if (c.json())
        return;
    if (dryRun) {
        c.out << "Prova: " << nothing << ".\n";
        return;
    }
    // With firstAppended 120 and 3 appended, the text reads "Registrate … (schede n. 120-122)". A
    // single card shows its number alone.
    c.out << (recorded.appended == 1 ? "Registrata " : "Registrate ")
          << counted(recorded.appended, "figurina", "figurine") << " in " << QDir::toNativeSeparators(c.archive)
          << " (" << (recorded.appended == 1 ? "scheda" : "schede") << " n. " << recorded.firstAppended;
    if (recorded.appended > 1)
        c.out << "-" << recorded.firstAppended + recorded.appended - 1;
    c.out << ").\n";
}

} // namespace

// The files text "FIGURINE [...]" goes into the usage line after ARCHIVIO, and the shared
// numbering help is appended to the details.
Command packetsCommand()
{
    return {QStringLiteral("packets"),
            QStringLiteral("FIGURINE [...]"),
            QStringLiteral("registra le figurine trovate nei pacchetti"),
            QStringLiteral("Registra le figurine trovate nei pacchetti, scritte come la pagina degli scambi le "
                           "legge: \"12 45 45 301 X3\", \"45 x2\", intervalli come 1-5 o \"dal 100 al 105\". "
                           "Dice prima quali sono nuove, quali doppie e quali non sono posizioni dell'album; "
                           "poi aggiunge una scheda per figurina, tutte insieme, compilata dall'elenco "
                           "dell'album e dai suoi valori fissi, con la posizione (e, se nient'altro lo d\u00E0, il "
                           "codice) uguale al numero della figurina. Prima chiede conferma sullo standard "
                           "error (senza --yes e senza risposta non registra nulla) e fa una copia di "
                           "sicurezza dell'archivio. ") +
                numberingHelp(),
            {fieldOption(),
             QCommandLineOption(QStringLiteral("dry-run"),
                                QStringLiteral("Mostra che cosa sarebbe registrato, senza registrarlo.")),
             QCommandLineOption(QStringLiteral("yes"), QStringLiteral("Registra senza chiedere conferma."))},
            runPackets};
}

} // namespace tool
