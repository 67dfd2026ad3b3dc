#include "tools/Command.h"

#include "core/collection/Checklist.h"
#include "core/formats/CardImport.h"
#include "core/formats/ImportFile.h"

namespace tool {

namespace {

QJsonArray findingsJson(const QList<card_import::Finding>& findings)
{
    QJsonArray list;
    for (const card_import::Finding& f : findings)
        list.append(QJsonObject{{"line", f.line}, {"column", f.column}, {"message", f.message}});
    return list;
}

// The album's fixed values, each --fisso "Campo=testo" given over them: the text every row takes
// in a field no column feeds.
column_match::FixedValues fixedValues(const Context& c)
{
    column_match::FixedValues fixed = column_match::loadFixedValues(c.archive);
    for (const QString& given : c.parser.values(QStringLiteral("fisso"))) {
        const qsizetype equals = given.indexOf(u'=');
        const column_match::Choice field = equals > 0 ? column_match::fieldFor(given.left(equals)) : std::nullopt;
        if (!field)
            throw usage(QStringLiteral("--fisso vuole \"Campo=testo\" con il nome di un campo della scheda, come "
                                       "\"Anno di uscita=2026\", non \"%1\"")
                            .arg(given));
        fixed.insert(*field, given.mid(equals + 1));
    }
    return fixed;
}

// --elenco: the file is the album's checklist, one row per position; no card is added.
void runChecklist(Context& c)
{
    const bool dryRun = c.parser.isSet(QStringLiteral("dry-run"));
    import_file::Failure failure;
    const std::optional<cell_table::Table> table = import_file::read(c.file, &failure);
    if (!table)
        throw badFile(c.file, failure.reason);
    QString reason;
    const std::optional<collection::ChecklistReading> read =
        collection::checklistOf(*table, column_match::match(table->header, column_match::loadChoices(c.archive)),
                                &reason);
    if (!read)
        throw badFile(c.file, reason + QStringLiteral("; nessun elenco scritto"));
    if (read->checklist.isEmpty())
        throw badFile(c.file, QStringLiteral("nessuna riga ha una posizione; nessun elenco scritto"));
    for (const QString& key : read->repeated)
        c.warn(c.file, QStringLiteral("la posizione %1 compare pi\u00F9 volte: vale la prima riga").arg(printable(key)));
    if (read->withoutPosition > 0)
        c.warn(c.file, counted(read->withoutPosition, "riga senza posizione, ignorata",
                               "righe senza posizione, ignorate"));
    if (!dryRun && !collection::writeChecklistFile(c.archive, read->checklist, &reason))
        throw badFile(collection::checklistFilePath(c.archive), reason + QStringLiteral("; nessun elenco scritto"));
    QStringList fields;
    for (card::Field f : read->checklist.fields)
        fields.append(column_match::fieldName(f));
    if (c.json()) {
        c.printJson(QJsonObject{
            {"file", QDir::toNativeSeparators(c.file)},
            {"archive", QDir::toNativeSeparators(c.archive)},
            {"dry_run", dryRun},
            {"positions", read->checklist.size()},
            {"fields", QJsonArray::fromStringList(fields)},
            {"repeated", QJsonArray::fromStringList(read->repeated)},
            {"without_position", read->withoutPosition},
            {"numbering", collection::numberingOf(read->checklist)},
        });
        return;
    }
    c.out << "Elenco dell'album: " << counted(read->checklist.size(), "posizione", "posizioni") << " ("
          << fields.join(QStringLiteral(", ")) << ")";
    if (dryRun)
        c.out << "; prova, nessun elenco scritto.\n";
    else
        c.out << ", scritto in " << QDir::toNativeSeparators(collection::checklistFilePath(c.archive)) << ".\n";
}

// What the reading found about the file's columns and rows, each on the error stream.
void warnFindings(Context& c, const card_import::Plan& plan)
{
    for (const QString& name : plan.unknownColumns)
        c.warn(c.file, QStringLiteral("colonna sconosciuta \"%1\", ignorata").arg(name));
    if (!plan.missingFields.isEmpty() && plan.errors.isEmpty())
        c.warn(
            c.file,
            QStringLiteral("colonne assenti, lasciate vuote: %1").arg(plan.missingFields.join(QStringLiteral(", "))));
    for (const card_import::Finding& f : plan.warnings)
        c.warn(c.file, card_import::findingText(f));
    for (const card_import::Finding& f : plan.errors)
        c.warn(c.file, card_import::findingText(f));
}

// Appends the file's cards to the album, a copy of it first, and returns their numbers. None,
// with the reason in `failure`, when the album could not be written; an unconfirmed large
// import, no room or no copy ends the command.
QList<int> appendCards(Context& c, const card_import::FileImport& file, QString& failure)
{
    const card_import::Plan& plan = file.plan;
    // An import larger than a collection plausibly is (a row repeated a hundred thousand times)
    // asks first, as the import window does.
    if (plan.cardCount > card_import::kAskAbove && !c.parser.isSet(QStringLiteral("yes")) &&
        !confirmed(c, card_import::largeImportQuestion(plan.cardCount)))
        throw badFile(c.file, QStringLiteral("nessuna scheda aggiunta all'archivio (risposta: no)"));
    if (QString room; !card_import::roomFor(c.archive, plan.cardCount, &room))
        throw badFile(c.archive, room + QStringLiteral("; nessuna scheda aggiunta all'archivio"));
    // A copy of the album first, as the import window takes it; without it nothing is added.
    const album_copies::Taken copy = album_copies::take(c.archive, album_copies::Operation::Import);
    if (!copy.ok())
        throw badFile(c.archive, copyFailure(copy) + QStringLiteral("; nessuna scheda aggiunta all'archivio"));
    QList<int> positions;
    try {
        // The cards go in one piece under the writers' lock: they stand together, no
        // other workstation's save comes between them, and a failed write leaves the
        // album as it was.
        CardArchive archive(c.archive, CardArchive::Mode::ForWriting);
        const int first = archive.appendAll(file.cards);
        archive.close();
        for (int i = 0; i < int(file.cards.size()); ++i)
            positions.append(first + i);
    } catch (const ArchiveError& e) {
        positions.clear();
        failure = archiveFailure(e) + QStringLiteral("; nessuna scheda aggiunta all'archivio");
    }
    return positions;
}

// The import as one JSON object on the standard output: the file as it was read, what was
// found and the numbers of the cards appended.
void printImportJson(Context& c, const card_import::FileImport& file, bool dryRun, const QList<int>& positions,
                     const QString& failure)
{
    const card_import::Plan& plan = file.plan;
    QJsonArray appended;
    for (int p : positions)
        appended.append(p);
    QJsonObject result{
        {"file", QDir::toNativeSeparators(c.file)},
        {"archive", QDir::toNativeSeparators(c.archive)},
        {"kind", cell_table::kindName(file.kind)},
        {"encoding", file.encoding},
        {"separator", file.separator.isNull() ? QString() : QString(file.separator)},
        {"dry_run", dryRun},
        {"cards", plan.cardCount},
        {"appended", int(positions.size())},
        {"appended_cards", appended},
        {"unknown_columns", QJsonArray::fromStringList(plan.unknownColumns)},
        {"missing_columns", QJsonArray::fromStringList(plan.missingFields)},
        {"warnings", findingsJson(plan.warnings)},
        {"errors", findingsJson(plan.errors)},
    };
    if (!failure.isEmpty())
        result.insert(QStringLiteral("failure"), failure);
    c.printJson(result);
}

void runImport(Context& c)
{
    if (c.parser.isSet(QStringLiteral("elenco")))
        return runChecklist(c);
    // A FIFO or a device given as the file would keep the command waiting: only a regular file
    // is read.
    // Read as the import window reads it: the same reader and the same size limit.
    // Fields no column gives come from the album's checklist, then from the fixed values.
    collection::Checklist checklist;
    collection::readChecklistFile(c.archive, checklist);
    const card_import::FileImport file =
        card_import::importPath(c.file, fixedValues(c), collection::fillOf(checklist));
    const card_import::Plan& plan = file.plan;
    const bool dryRun = c.parser.isSet(QStringLiteral("dry-run"));
    warnFindings(c, plan);

    QList<int> positions;
    QString failure;
    if (plan.errors.isEmpty() && !dryRun)
        positions = appendCards(c, file, failure);
    if (c.json())
        printImportJson(c, file, dryRun, positions, failure);
    if (!plan.errors.isEmpty())
        throw badFile(c.file, QStringLiteral("%1: nessuna scheda aggiunta all'archivio")
                                  .arg(counted(plan.errors.size(), "errore", "errori")));
    if (!failure.isEmpty())
        throw badFile(c.archive, failure);
    if (c.json())
        return;
    if (dryRun) {
        c.out << (plan.cardCount == 1 ? "Verificata " : "Verificate ") << cardsText(plan.cardCount)
              << " senza errori; nessuna scheda aggiunta (prova).\n";
        return;
    }
    c.out << (positions.size() == 1 ? "Aggiunta " : "Aggiunte ") << cardsText(positions.size()) << " a "
          << QDir::toNativeSeparators(c.archive);
    if (positions.size() == 1)
        c.out << " (scheda n. " << positions.first() << ")";
    else if (positions.size() > 1)
        c.out << " (schede n. " << positions.first() << "-" << positions.last() << ")";
    c.out << ".\n";
}

} // namespace

Command importCsvCommand()
{
    return {QStringLiteral("import-csv"),
            QStringLiteral("FILE"),
            QStringLiteral("aggiunge all'archivio le schede di un file CSV o di un foglio di calcolo"),
            QStringLiteral("Aggiunge in fondo all'archivio le righe di FILE: un file CSV (separatore \";\", "
                           "\",\" o tabulazione; UTF-8, UTF-16 o Windows-1252) oppure il primo foglio di un "
                           "file .xlsx o .ods. Le colonne sono riconosciute dal nome nell'intestazione (i nomi "
                           "dell'esportazione, le etichette della scheda, i nomi inglesi usuali come Player, "
                           "Team, Year, Price): le "
                           "colonne sconosciute sono segnalate e ignorate, quelle assenti restano vuote. Ogni "
                           "valore segue le regole della scheda: spazi iniziali e finali tolti, testo tagliato "
                           "alla lunghezza del campo, valore economico scritto come importo, \"In vendita\" "
                           "S\u00EC oppure No; nome, squadra, nazionalit\u00E0, anno e codice sono "
                           "obbligatori. Se una riga non va bene, nessuna scheda viene aggiunta e l'errore "
                           "indica riga e colonna. Un file di pi\u00F9 di 100.000 schede chiede conferma "
                           "(s/N) sullo standard error, salvo --yes."),
            {QCommandLineOption(QStringLiteral("dry-run"),
                                QStringLiteral("Controlla il file senza aggiungere nulla all'archivio.")),
             QCommandLineOption(QStringLiteral("yes"),
                                QStringLiteral("Importa anche un file molto grande senza chiedere conferma.")),
             QCommandLineOption(QStringLiteral("fisso"),
                                QStringLiteral("Un valore uguale per ogni riga in un campo che nessuna colonna d\u00E0, "
                                               "come \"Anno di uscita=2026\" (si pu\u00F2 ripetere); si aggiunge ai "
                                               "valori fissi dell'album."),
                                QStringLiteral("CAMPO=TESTO")),
             QCommandLineOption(QStringLiteral("elenco"),
                                QStringLiteral("Il file \u00E8 l'elenco dell'album (una riga per posizione: giocatore, "
                                               "squadra, nazionalit\u00E0, ruolo...): diventa l'elenco "
                                               "dell'archivio, che compila le figurine dei pacchetti e degli "
                                               "scambi; nessuna scheda \u00E8 aggiunta."))},
            runImport};
}

} // namespace tool
