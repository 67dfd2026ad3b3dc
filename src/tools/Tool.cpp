#include "tools/Tool.h"

#include "core/archive/ArchiveFolder.h"
#include "core/archive/CardArchive.h"
#include "core/archive/CardDeletion.h"
#include "core/archive/DeletionJournal.h"
#include "core/attachments/AttachmentFolder.h"
#include "core/collection/AlbumScan.h"
#include "core/collection/ArchiveFacts.h"
#include "core/collection/Completion.h"
#include "core/collection/Numbering.h"
#include "core/formats/CardCsv.h"
#include "core/formats/CardImport.h"
#include "core/lists/SummaryLine.h"
#include "core/system/FileSafety.h"
#include "core/system/ProgramFolder.h"
#include "core/system/WholeFile.h"
#include "core/text/Text.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <functional>

namespace tool {

namespace {

const QString kProgram = QStringLiteral("albumero-tool");

// The widest range `missing` lists, so that a slip of the finger does not print a billion numbers.
constexpr qint64 kMaxRange = 1000000;

// What is said of an ARCHIVE that is neither an .alb file nor the name of an album.
const QString kNotAnArchive = QStringLiteral("non \u00E8 un archivio di figurine (.alb)");

// The fields the command line names: the option is the label the collector reads on the
// sheet, written in lower case with hyphens, and the field's stem stays as another name.
struct FieldOption
{
    card::Field field;
    const char* name;  // the option, from the sheet's label
    const char* label; // the label itself, UTF-8
};

// The search window's ten criteria first, in the order of its boxes, then the other fields
// the collector searches by number or role.
constexpr FieldOption kSearchOptions[] = {
    {card::Denominazione, "nome", "Nome giocatore"},
    {card::Tipologia, "squadra", "Squadra"},
    {card::Paese, "nazionalita", "Nazionalit\u00E0"},
    {card::Serie, "data-nascita", "Data di nascita"},
    {card::Fronte, "descrizione", "Descrizione figurina"},
    {card::Anno, "anno", "Anno di uscita"},
    {card::Catalogo, "codice", "Codice figurina"},
    {card::Retro, "descrizione-retro", "Descrizione retro"},
    {card::Provenienza, "provenienza", "Provenienza"},
    {card::Note, "note", "Note"},
    {card::Disegnatore, "numero-maglia", "Numero di maglia"},
    {card::Sicurezza, "ruolo", "Ruolo in campo"},
    {card::Valore, "valore", "Valore economico"},
    {card::Periodo, "posizione", "Posizione in album"},
};

// The fields `missing --field` reads numbers from.
constexpr FieldOption kNumberFields[] = {
    {card::Periodo, "posizione", "Posizione in album"},
    {card::Catalogo, "codice", "Codice figurina"},
};

QString stemOf(card::Field field)
{
    return QString::fromLatin1(card::info(field).stem);
}

// "1 scheda", "2 schede": the count with the noun (or participle) that agrees with it.
QString counted(qsizetype n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

QString cardsText(qsizetype n)
{
    return counted(n, "scheda", "schede");
}

// A failure that ends the command: its exit status and the message for the error stream.
struct Failure
{
    int status;
    QString message;
};

Failure usage(const QString& message)
{
    return {UsageError, message};
}

Failure badFile(const QString& file, const QString& message)
{
    return {BadArchiveOrFile, QDir::toNativeSeparators(file) + QStringLiteral(": ") + message};
}

struct Context
{
    QCommandLineParser& parser;
    QTextStream& out;
    QTextStream& err;
    QTextStream* in;     // the answers to questions; standard input when null
    QString archive;     // the archive's path
    QString file;        // the CSV file of export-csv and import-csv
    QStringList numbers; // the card numbers of delete, as given

    bool json() const { return parser.isSet(QStringLiteral("json")); }

    void printJson(const QJsonValue& value) const
    {
        const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
        out << QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
    }

    void warn(const QString& file, const QString& message) const
    {
        err << kProgram << ": " << QDir::toNativeSeparators(file) << ": " << message << '\n';
    }
};

struct Command
{
    QString name;
    QString files;   // the positional arguments after ARCHIVE, for the usage line ("", "FILE" or "N [N ...]")
    QString summary; // one line for the general help
    QString details; // the command's own help
    QList<QCommandLineOption> options;
    std::function<void(Context&)> run; // throws Failure
};

QString archiveFailure(const ArchiveError& e)
{
    return QStringLiteral("il sistema non permette di accedere all'archivio (%1)")
        .arg(QString::fromStdString(e.what()));
}

QJsonArray tallyJson(const QList<facts::Tally>& tallies)
{
    QJsonArray list;
    for (const facts::Tally& t : tallies)
        list.append(QJsonArray{t.text, t.count});
    return list;
}

void printTallies(QTextStream& out, const QString& title, const QList<facts::Tally>& tallies)
{
    out << '\n' << title << '\n';
    const int width = tallies.isEmpty() ? 1 : int(QString::number(tallies.first().count).size());
    for (const facts::Tally& t : tallies)
        out << "  " << QString::number(t.count).rightJustified(width) << "  "
            << (t.text.isEmpty() ? QStringLiteral("(vuoto)") : t.text) << '\n';
}

template <typename F> auto readingArchive(const Context& c, F&& read)
{
    try {
        return read();
    } catch (const ArchiveError& e) {
        throw badFile(c.archive, archiveFailure(e));
    }
}

// --- The commands -------------------------------------------------------------------

void runStats(Context& c)
{
    const facts::Stats s = readingArchive(c, [&] { return facts::stats(c.archive); });
    if (c.json()) {
        c.printJson(QJsonObject{
            {"cards", s.cards},
            {"total_value", s.totalValue},
            {"without_value", s.withoutValue},
            {"for_sale", s.forSale},
            {"for_sale_value", s.forSaleValue},
            {"by_team", tallyJson(s.byTeam)},
            {"by_country", tallyJson(s.byCountry)},
            {"by_year", tallyJson(s.byYear)},
        });
        return;
    }
    c.out << "Archivio: " << QDir::toNativeSeparators(c.archive) << '\n'
          << "Schede: " << s.cards << '\n'
          << QString::fromUtf8("Valore totale: € ") << s.totalValue << '\n'
          << "Schede senza valore: " << s.withoutValue << '\n'
          << "Schede in vendita: " << s.forSale << QString::fromUtf8(", valore € ") << s.forSaleValue << '\n';
    printTallies(c.out, QStringLiteral("Per squadra:"), s.byTeam);
    printTallies(c.out, QString::fromUtf8("Per nazionalità:"), s.byCountry);
    printTallies(c.out, QStringLiteral("Per anno di uscita:"), s.byYear);
}

QString positionsText(const QList<int>& positions)
{
    QStringList parts;
    for (int p : positions)
        parts.append(QString::number(p));
    return parts.join(QStringLiteral(", "));
}

// The field named by --field (missing, doubles), `fallback` without the option.
card::Field numberField(const Context& c, card::Field fallback)
{
    if (!c.parser.isSet(QStringLiteral("field")))
        return fallback;
    const QString name = c.parser.value(QStringLiteral("field"));
    const auto named = std::find_if(std::begin(kNumberFields), std::end(kNumberFields), [&](const FieldOption& o) {
        return text::equalFoldAZ(name, QLatin1String(o.name)) || text::equalFoldAZ(name, stemOf(o.field));
    });
    if (named == std::end(kNumberFields))
        throw usage(QStringLiteral("--field vale posizione (Periodo) oppure codice (Catalogo), non \"%1\"").arg(name));
    return named->field;
}

// The album's numbering from its numbering file ("<album>.numeri"), nothing when it has none.
// A file that cannot be read, or whose line is refused, ends the command.
std::optional<collection::Numbering> storedNumbering(const Context& c)
{
    QString text;
    QString reason;
    const QString file = collection::numberingFilePath(c.archive);
    switch (collection::readNumberingFile(c.archive, text, &reason)) {
    case collection::NumberingRead::Missing:
        return std::nullopt;
    case collection::NumberingRead::Failed:
        throw badFile(file, QStringLiteral("il file non si pu\u00F2 leggere (%1)").arg(reason));
    case collection::NumberingRead::Read:
        break;
    }
    collection::NumberingFault fault;
    std::optional<collection::Numbering> numbering = collection::Numbering::parse(text, &fault);
    if (!numbering)
        throw badFile(file, fault.message);
    return numbering;
}

// A position in JSON: a plain number as a number, any other position as its text.
QJsonValue positionJson(const collection::Position& p)
{
    if (p.prefix.isEmpty() && p.suffix.isEmpty() && p.number >= 0)
        return QJsonValue(p.number);
    return QJsonValue(p.key);
}

// The doubles of an album with a numbering: its positions held more than once.
void printNumberedDoubles(Context& c, const collection::Numbering& numbering)
{
    const card::Field field = numberField(c, card::Periodo);
    const collection::AlbumScan scan = readingArchive(c, [&] { return collection::scanAlbum(c.archive, field); });
    const collection::Completion completion = collection::complete(numbering, scan);
    const QList<collection::Counted> doubles = collection::doublePositions(completion);
    if (c.json()) {
        QJsonArray list;
        for (const collection::Counted& d : doubles) {
            QJsonArray cards;
            for (int p : scan.holdings[completion.holding[d.index]].records)
                cards.append(p);
            list.append(QJsonObject{{"position", positionJson(numbering.at(d.index))},
                                    {"count", completion.copies[d.index]},
                                    {"spare", d.count},
                                    {"cards", cards}});
        }
        c.printJson(list);
        return;
    }
    if (doubles.isEmpty())
        c.out << QString::fromUtf8("Nessuna posizione della numerazione è presente più di una volta.") << '\n';
    else
        c.out << collection::compactText(numbering, doubles) << '\n';
}

void runDoubles(Context& c)
{
    if (const std::optional<collection::Numbering> numbering = storedNumbering(c)) {
        printNumberedDoubles(c, *numbering);
        return;
    }
    // Without a numbering: every text of the field held by more than one card, in the order of
    // the lists; cards with the field empty are no doubles of each other.
    const card::Field field = numberField(c, card::Catalogo);
    const collection::AlbumScan scan = readingArchive(c, [&] { return collection::scanAlbum(c.archive, field); });
    QList<const collection::Holding*> doubles;
    for (const collection::Holding& h : scan.holdings) {
        if (h.records.size() > 1)
            doubles.append(&h);
    }
    std::stable_sort(doubles.begin(), doubles.end(), [](const collection::Holding* a, const collection::Holding* b) {
        return summary::lessThan(a->text, b->text);
    });
    const bool codes = field == card::Catalogo;
    if (c.json()) {
        QJsonArray list;
        for (const collection::Holding* d : doubles) {
            QJsonArray positions;
            for (int p : d->records)
                positions.append(p);
            list.append(QJsonObject{
                {codes ? "code" : "position", d->text}, {"count", int(d->records.size())}, {"cards", positions}});
        }
        c.printJson(list);
        return;
    }
    if (doubles.isEmpty()) {
        c.out << QString::fromUtf8(codes ? "Nessun codice figurina è presente più di una volta."
                                         : "Nessuna posizione in album è presente più di una volta.")
              << '\n';
        return;
    }
    for (const collection::Holding* d : doubles)
        c.out << d->text << ": " << d->records.size() << " schede (schede n. " << positionsText(d->records) << ")\n";
}

int numberOption(const Context& c, const QString& name)
{
    const QString text = c.parser.value(name);
    if (text.isEmpty() && !c.parser.isSet(name))
        throw usage(QStringLiteral("manca l'opzione --%1").arg(name));
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0)
        throw usage(QStringLiteral("--%1 vuole un numero intero non negativo, non \"%2\"").arg(name, text));
    return n;
}

void runMissing(Context& c)
{
    // The numbers from --from to --to, or else the album's numbering, or else the numbering the
    // collection window proposes: 1 to the highest number held.
    const bool ranged = c.parser.isSet(QStringLiteral("from")) || c.parser.isSet(QStringLiteral("to"));
    std::optional<collection::Numbering> numbering;
    int from = 0;
    int to = 0;
    if (ranged) {
        from = numberOption(c, QStringLiteral("from"));
        to = numberOption(c, QStringLiteral("to"));
        if (from > to)
            throw usage(QStringLiteral("--from %1 viene dopo --to %2").arg(from).arg(to));
        if (qint64(to) - from + 1 > kMaxRange)
            throw usage(QStringLiteral("l'intervallo da %1 a %2 supera %3 numeri").arg(from).arg(to).arg(kMaxRange));
    }
    const card::Field field = numberField(c, card::Periodo);
    if (ranged)
        numbering = collection::Numbering::numbers(from, to);
    else
        numbering = storedNumbering(c);
    const collection::AlbumScan scan = readingArchive(c, [&] { return collection::scanAlbum(c.archive, field); });
    if (!numbering) {
        const QString proposal = collection::proposedNumbering(scan.highestNumber);
        if (proposal.isEmpty())
            throw usage(QStringLiteral("l'archivio non ha una numerazione (%1) e nessuna scheda ha un numero nel "
                                       "campo: indicare --from e --to")
                            .arg(QDir::toNativeSeparators(collection::numberingFilePath(c.archive))));
        numbering = collection::Numbering::parse(proposal);
    }
    const collection::Completion completion = collection::complete(*numbering, scan);
    const QList<collection::Counted> missing = collection::missingPositions(completion);
    if (c.json()) {
        QJsonArray list;
        for (const collection::Counted& m : missing)
            list.append(positionJson(numbering->at(m.index)));
        c.printJson(list);
        return;
    }
    if (missing.isEmpty() && ranged)
        c.out << "Nessun numero mancante da " << from << " a " << to << ".\n";
    else if (missing.isEmpty())
        c.out << "Nessuna posizione mancante.\n";
    else
        c.out << collection::compactText(*numbering, missing) << '\n';
}

void runExport(Context& c)
{
    // A slip of the finger must not write the CSV over the album itself, however the path
    // reaches it (a hard link, a bind mount, another spelling of the folder).
    if (file_safety::sameFile(c.file, c.archive))
        throw usage(QStringLiteral("il file CSV non pu\u00F2 essere l'archivio stesso: %1")
                        .arg(QDir::toNativeSeparators(c.file)));
    QString document = card_csv::headerLine();
    int cards = 0;
    readingArchive(c, [&] {
        CardArchive archive(c.archive, CardArchive::Mode::ReadOnly);
        archive.scan([&](int, const char* record) {
            document += card_csv::cardLine(card::decodeRecord(record));
            ++cards;
        });
        archive.close();
        return 0;
    });
    // Whole or not at all, never through a link in the file's place (its target, anywhere,
    // would be replaced), the reason of a failure in Italian.
    QString reason;
    if (!whole_file::write(c.file, document.toUtf8(), &reason))
        throw badFile(c.file, QStringLiteral("il file non si pu\u00F2 scrivere (%1)").arg(reason));
    if (c.json()) {
        c.printJson(QJsonObject{{"file", QDir::toNativeSeparators(c.file)}, {"cards", cards}});
        return;
    }
    c.out << (cards == 1 ? "Esportata " : "Esportate ") << cardsText(cards) << " in "
          << QDir::toNativeSeparators(c.file) << '\n';
}

QJsonArray findingsJson(const QList<card_import::Finding>& findings)
{
    QJsonArray list;
    for (const card_import::Finding& f : findings)
        list.append(QJsonObject{{"line", f.line}, {"column", f.column}, {"message", f.message}});
    return list;
}

void runImport(Context& c)
{
    // A FIFO or a device given as the file would keep the command waiting: only a regular file
    // is read.
    // Read as the import window reads it: the same reader and the same size limit.
    const card_import::FileImport file = card_import::importPath(c.file);
    const card_import::Plan& plan = file.plan;
    const bool dryRun = c.parser.isSet(QStringLiteral("dry-run"));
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

    QList<int> positions;
    QString failure;
    if (plan.errors.isEmpty() && !dryRun) {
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
    }

    if (c.json()) {
        QJsonArray appended;
        for (int p : positions)
            appended.append(p);
        QJsonObject result{
            {"file", QDir::toNativeSeparators(c.file)},
            {"archive", QDir::toNativeSeparators(c.archive)},
            {"kind", file.kind},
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

void runSearch(Context& c)
{
    QList<card_search::Typed> criteria;
    for (const FieldOption& o : kSearchOptions)
        criteria.append({o.field, c.parser.value(QLatin1String(o.name))});
    const QList<facts::Found> found = readingArchive(c, [&] { return facts::search(c.archive, criteria); });
    if (c.json()) {
        QJsonArray list;
        for (const facts::Found& f : found)
            list.append(QJsonObject{{"card", f.position}, {"line", f.line}});
        c.printJson(list);
        return;
    }
    for (const facts::Found& f : found)
        c.out << f.line << '\n';
}

// The card numbers of `delete`: numbers and ranges ("12-15") of cards the album holds.
QList<int> cardNumbers(const Context& c, int count)
{
    QList<int> numbers;
    for (const QString& given : c.numbers) {
        const QStringList ends = given.split(u'-');
        bool ok = ends.size() <= 2;
        int from = ok ? ends.first().toInt(&ok) : 0;
        int to = from;
        if (ok && ends.size() == 2)
            to = ends.last().toInt(&ok);
        if (!ok || from < 1 || to < from)
            throw usage(
                QStringLiteral("\"%1\" non \u00E8 un numero di scheda n\u00E9 un intervallo come 12-15").arg(given));
        if (to > count)
            throw badFile(c.archive, QStringLiteral("l'archivio ha %1: la scheda n. %2 non c'\u00E8; nessuna scheda "
                                                    "eliminata")
                                         .arg(cardsText(count))
                                         .arg(to));
        for (int n = from; n <= to; ++n)
            numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

bool confirmed(Context& c, const QString& question)
{
    c.err << QString(question).replace(QStringLiteral("\n\n"), QStringLiteral("\n")) << " [s/N] ";
    c.err.flush();
    QTextStream standardInput(stdin);
    QTextStream& in = c.in ? *c.in : standardInput;
    const QString answer = text::trimmed(in.readLine());
    return text::equalFoldAZ(answer, QStringLiteral("s")) || text::equalFoldAZ(answer, QStringLiteral("si")) ||
           text::equalFoldAZ(answer, QStringLiteral("s\u00EC")) || text::equalFoldAZ(answer, QStringLiteral("s\u00CC"));
}

void runDelete(Context& c)
{
    const bool dryRun = c.parser.isSet(QStringLiteral("dry-run"));
    QList<std::pair<int, card::CardRecord>> cards;
    QList<int> numbers;
    readingArchive(c, [&] {
        CardArchive archive(c.archive, CardArchive::Mode::ReadOnly);
        numbers = cardNumbers(c, archive.count());
        for (int n : std::as_const(numbers))
            cards.append({n, archive.read(n)});
        archive.close();
        return 0;
    });
    const QString question = card_deletion::question(cards);
    if (!dryRun && !c.parser.isSet(QStringLiteral("yes")) && !confirmed(c, question))
        throw badFile(c.archive, QStringLiteral("nessuna scheda eliminata (risposta: no)"));

    card_deletion::Result result;
    attachment_folder::Removal copies;
    if (!dryRun) {
        // Every card is deleted only as it was read for the question: a card changed or moved
        // by another workstation meanwhile stops the deletion before anything is written.
        QList<card_deletion::Expected> expected;
        for (const auto& [n, record] : std::as_const(cards))
            expected.append({n, record});
        try {
            result = card_deletion::deleteCards(c.archive, numbers, expected);
        } catch (const deletion_journal::PhotoError& e) {
            throw badFile(e.path(), QStringLiteral("la foto non si pu\u00F2 spostare n\u00E9 eliminare; nessuna "
                                                   "scheda eliminata"));
        } catch (const ArchiveError& e) {
            throw badFile(c.archive, archiveFailure(e) + QStringLiteral("; nessuna scheda eliminata"));
        }
        if (!result.deleted)
            throw badFile(c.archive, QStringLiteral("la scheda n. %1 \u00E8 cambiata mentre si rispondeva; nessuna "
                                                    "scheda eliminata")
                                         .arg(result.changed));
        copies = attachment_folder::removeUnnamedCopies(QFileInfo(c.archive).absolutePath(), result.attachmentNames);
    }

    if (c.json()) {
        QJsonArray deleted;
        for (int n : std::as_const(numbers))
            deleted.append(n);
        c.printJson(QJsonObject{
            {"archive", QDir::toNativeSeparators(c.archive)},
            {"dry_run", dryRun},
            {"cards", deleted},
            {"deleted", dryRun ? 0 : int(numbers.size())},
            {"attachments_removed", QJsonArray::fromStringList(copies.removed)},
            {"attachments_left", QJsonArray::fromStringList(copies.left)},
        });
        return;
    }
    if (dryRun) {
        c.out << question.section(QStringLiteral("\n\n"), 0, 0) << '\n' << "Prova: nessuna scheda eliminata.\n";
        return;
    }
    c.out << (numbers.size() == 1 ? "Eliminata " : "Eliminate ") << cardsText(numbers.size()) << " da "
          << QDir::toNativeSeparators(c.archive) << " (" << (numbers.size() == 1 ? "scheda" : "schede") << " n. "
          << text::numberRanges(numbers) << "); l'archivio ha ora " << cardsText(result.after) << ".\n";
    for (const QString& name : std::as_const(copies.left))
        c.warn(name, QStringLiteral("copia allegata non pi\u00F9 usata che non si pu\u00F2 eliminare"));
}

// --- The command line -------------------------------------------------------------------

const QList<Command>& commands()
{
    static const QList<Command> list = [] {
        QList<Command> l;
        l.append({QStringLiteral("stats"),
                  QString(),
                  QStringLiteral("numero di schede, valore totale, schede in vendita, conteggi per squadra, "
                                 "nazionalit\u00E0 e anno"),
                  QStringLiteral("Il valore \u00E8 letto come importo (\"1234,50\"); le schede con il valore vuoto o "
                                 "non leggibile sono contate a parte. Sono in vendita le schede il cui contrassegno "
                                 "non \u00E8 \"No\", come nel riepilogo delle figurine in vendita. I conteggi per "
                                 "squadra, nazionalit\u00E0 e anno di uscita sono in ordine dal pi\u00F9 grande."),
                  {},
                  runStats});
        const QCommandLineOption fieldOption(QStringLiteral("field"),
                                             QStringLiteral("Campo che dice la posizione della figurina: posizione "
                                                            "(Posizione in album) o codice (Codice figurina)."),
                                             QStringLiteral("CAMPO"));
        const QString numberingHelp =
            QStringLiteral("La numerazione dell'album \u00E8 quella data nella finestra della collezione e "
                           "conservata in ARCHIVIO.numeri, per esempio \"1-640, X1-X20, 1A\"; le posizioni sono "
                           "confrontate senza badare a spazi, maiuscole e zeri iniziali (\"x 01\" \u00E8 X1).");
        l.append({QStringLiteral("doubles"),
                  QString(),
                  QStringLiteral("le figurine presenti pi\u00F9 di una volta (i doppioni da scambiare)"),
                  QStringLiteral("Se l'album ha una numerazione, elenca le sue posizioni presenti in pi\u00F9 schede "
                                 "come la lista delle doppie (\"5, 12 x2, X3\": x2 sono due copie in pi\u00F9), "
                                 "secondo il campo scelto con --field (predefinito: posizione). Senza numerazione "
                                 "elenca i testi del campo (predefinito: codice, il codice figurina) presenti in "
                                 "pi\u00F9 schede, con i numeri di scheda, in ordine di testo; le schede con "
                                 "il campo vuoto non sono doppioni. ") +
                      numberingHelp,
                  {fieldOption},
                  runDoubles});
        l.append({QStringLiteral("missing"),
                  QString(),
                  QStringLiteral("le posizioni che nessuna scheda possiede (la mancolista)"),
                  QStringLiteral("Elenca, come intervalli (\"1-3, 7, 10-12, X2-X5\"), le posizioni che nessuna "
                                 "scheda contiene nel campo scelto con --field: posizione, la posizione in album (il "
                                 "campo predefinito, anche Periodo), oppure codice, il codice figurina (anche "
                                 "Catalogo). Le posizioni sono i numeri da --from a --to; senza, quelle della "
                                 "numerazione dell'album; senza numerazione, i numeri da 1 al pi\u00F9 alto "
                                 "presente. Un campo che contiene \"12\", \" 12 \" o \"012\" possiede il 12. ") +
                      numberingHelp,
                  {QCommandLineOption(QStringLiteral("from"), QStringLiteral("Primo numero dell'album."),
                                      QStringLiteral("N")),
                   QCommandLineOption(QStringLiteral("to"), QStringLiteral("Ultimo numero dell'album."),
                                      QStringLiteral("M")),
                   fieldOption},
                  runMissing});
        l.append({QStringLiteral("export-csv"),
                  QStringLiteral("FILE"),
                  QStringLiteral("scrive tutte le schede in un file CSV per i fogli di calcolo"),
                  QStringLiteral("Scrive ogni scheda come una riga di FILE: una riga di intestazione con le 21 "
                                 "colonne dell'esportazione in Excel e le colonne degli allegati, separatore \";\", "
                                 "testo UTF-8 con il segno BOM, come i fogli di calcolo italiani lo aprono senza "
                                 "domande. Un file esistente \u00E8 sostituito solo a scrittura completata."),
                  {},
                  runExport});
        l.append({QStringLiteral("import-csv"),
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
                                 "indica riga e colonna."),
                  {QCommandLineOption(QStringLiteral("dry-run"),
                                      QStringLiteral("Controlla il file senza aggiungere nulla all'archivio."))},
                  runImport});
        l.append({QStringLiteral("delete"),
                  QStringLiteral("N [N ...]"),
                  QStringLiteral("elimina schede dall'archivio, con le loro foto"),
                  QStringLiteral("Elimina dall'archivio le schede con i numeri di scheda dati (il numero che la "
                                 "finestra delle schede mostra tra le frecce; anche intervalli come 12-15). Le "
                                 "schede che seguono salgono di numero e le loro foto le seguono; le foto delle "
                                 "schede eliminate sono eliminate, e una copia allegata solo quando nessun'altra "
                                 "scheda la nomina. Prima chiede conferma sullo standard error (risposta s "
                                 "oppure no; senza --yes e senza risposta non elimina nulla). Un'interruzione in "
                                 "qualsiasi momento lascia l'archivio come prima o come dopo; con un qualsiasi "
                                 "errore nessuna scheda \u00E8 eliminata."),
                  {QCommandLineOption(QStringLiteral("dry-run"),
                                      QStringLiteral("Mostra le schede che sarebbero eliminate, senza eliminarle.")),
                   QCommandLineOption(QStringLiteral("yes"), QStringLiteral("Elimina senza chiedere conferma."))},
                  runDelete});
        QList<QCommandLineOption> criteria;
        for (const FieldOption& o : kSearchOptions) {
            criteria.append(QCommandLineOption(
                QStringList{QLatin1String(o.name), stemOf(o.field)},
                QStringLiteral("Testo cercato in \"%1\".").arg(QString::fromUtf8(o.label)), QStringLiteral("TESTO")));
        }
        l.append({QStringLiteral("search"), QString(),
                  QStringLiteral("le righe di riepilogo delle schede trovate, come la finestra di ricerca"),
                  QStringLiteral("Trova le schede come la finestra \"Trova figurine in archivio\": ogni testo "
                                 "dato deve comparire nel suo campo (maiuscole e minuscole da A a Z sono uguali); "
                                 "senza testi elenca tutte le schede. Oltre ai dieci campi della finestra cerca "
                                 "anche per numero di maglia, ruolo, valore e posizione in album. Ogni opzione ha "
                                 "il nome dell'etichetta della scheda e, come secondo nome, quello del campo "
                                 "(--nome oppure --Denominazione). Stampa le righe di riepilogo nello stesso "
                                 "ordine dell'elenco della finestra."),
                  criteria, runSearch});
        return l;
    }();
    return list;
}

QList<QCommandLineOption> commonOptions()
{
    return {
        QCommandLineOption(QStringLiteral("json"),
                           QStringLiteral("Scrive il risultato come un documento JSON (UTF-8).")),
        QCommandLineOption(QStringLiteral("folder"),
                           QStringLiteral("Cartella in cui cercare l'archivio dato per nome, al posto della cartella "
                                          "del programma."),
                           QStringLiteral("CARTELLA")),
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra questo aiuto.")),
    };
}

QString optionsHelp(const QList<QCommandLineOption>& options)
{
    QStringList names;
    for (const QCommandLineOption& o : options) {
        QStringList forms;
        for (const QString& n : o.names())
            forms.append((n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n);
        QString name = forms.join(QStringLiteral(", "));
        if (!o.valueName().isEmpty())
            name += QLatin1Char(' ') + o.valueName();
        names.append(name);
    }
    qsizetype width = 0;
    for (const QString& n : names)
        width = std::max(width, n.size());
    QString text;
    for (qsizetype i = 0; i < options.size(); ++i)
        text += QStringLiteral("  ") + names[i].leftJustified(width + 2) + options[i].description() + QLatin1Char('\n');
    return text;
}

const QString kArchiveHelp =
    QStringLiteral("ARCHIVIO \u00E8 il percorso di un file .alb oppure il nome di un archivio nella cartella del "
                   "programma (o nella cartella data con --folder). Ogni altro file \u00E8 rifiutato senza "
                   "scriverci nulla.");

// A paragraph broken into lines of at most 79 characters, at blanks.
QString wrapped(const QString& paragraph)
{
    QString text;
    qsizetype lineLength = 0;
    for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
        if (lineLength > 0 && lineLength + 1 + word.size() > 79) {
            text += QLatin1Char('\n');
            lineLength = 0;
        } else if (lineLength > 0) {
            text += QLatin1Char(' ');
            ++lineLength;
        }
        text += word;
        lineLength += word.size();
    }
    return text;
}

QString generalHelp()
{
    QString text = QStringLiteral("Uso: %1 COMANDO ARCHIVIO [FILE] [opzioni]\n\n").arg(kProgram) +
                   wrapped(QStringLiteral("Il compagno a riga di comando di Albumero: legge gli archivi di "
                                          "figurine, li esporta in CSV e vi aggiunge schede da un CSV.")) +
                   QStringLiteral("\n\n") + wrapped(kArchiveHelp) + QStringLiteral("\n\nComandi:\n");
    qsizetype width = 0;
    for (const Command& c : commands())
        width = std::max(width, c.name.size());
    for (const Command& c : commands())
        text += QStringLiteral("  ") + c.name.leftJustified(width + 2) + c.summary + QLatin1Char('\n');
    text += QStringLiteral("\nOpzioni di ogni comando:\n") + optionsHelp(commonOptions());
    text += QStringLiteral("\n\"%1 COMANDO --help\" mostra l'aiuto di un comando.\n"
                           "Stato di uscita: 0 riuscito, 1 archivio o file non valido, 2 riga di comando errata.\n")
                .arg(kProgram);
    return text;
}

QString usageLine(const Command& c)
{
    return QStringLiteral("%1 %2 ARCHIVIO%3 [opzioni]")
        .arg(kProgram, c.name, c.files.isEmpty() ? QString() : QLatin1Char(' ') + c.files);
}

QString commandHelp(const Command& c)
{
    return QStringLiteral("Uso: %1\n\n%2\n\n%3\n\nOpzioni:\n%4")
        .arg(usageLine(c), wrapped(c.details), wrapped(kArchiveHelp), optionsHelp(c.options + commonOptions()));
}

// The archive's path from the command line: a path as it stands when it holds a folder
// separator or ends with .alb, otherwise the name of an archive in the program folder (or
// in the folder of --folder), found without regard to letter case. A path must end with
// .alb (in any letter case) and a name must be an album's: a CSV or a photo given by mistake
// is refused before anything is read or written, since its bytes would be taken for records.
QString resolveArchive(const QString& given, const QCommandLineParser& parser)
{
    const bool isArchiveFile = given.endsWith(archive_folder::kExtension, Qt::CaseInsensitive);
    const bool isPath = given.contains(u'/') || given.contains(QDir::separator()) || isArchiveFile;
    const bool folderGiven = parser.isSet(QStringLiteral("folder"));
    if (isPath) {
        if (folderGiven)
            throw usage(
                QStringLiteral("--folder vale solo con il nome di un archivio, non con il percorso \"%1\"").arg(given));
        if (!isArchiveFile)
            throw badFile(given, kNotAnArchive);
        const QFileInfo info(given);
        if (!info.exists())
            throw badFile(given, QStringLiteral("archivio non trovato"));
        if (!info.isFile())
            throw badFile(given, QStringLiteral("non \u00E8 un file di archivio"));
        return given;
    }
    const QString folder = folderGiven ? parser.value(QStringLiteral("folder")) : program_folder::path();
    const QDir dir(folder);
    if (!dir.exists())
        throw badFile(folder, QStringLiteral("cartella non trovata"));
    const QString wanted = given + archive_folder::kExtension;
    for (const QString& name : archive_folder::archiveFileNames(folder)) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    // No album has that name, but a file does (a CSV or a photo in the current folder).
    if (QFileInfo::exists(given))
        throw badFile(given, kNotAnArchive);
    throw badFile(dir.filePath(wanted), QStringLiteral("archivio non trovato"));
}

// The reason QCommandLineParser refused the arguments, in Italian.
QString parseFailure(const QCommandLineParser& parser, const QStringList& arguments,
                     const QList<QCommandLineOption>& options)
{
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().first();
        return QStringLiteral("opzione sconosciuta: %1%2").arg(name.size() == 1 ? "-" : "--", name);
    }
    if (!arguments.isEmpty()) {
        const QString last = arguments.last();
        for (const QCommandLineOption& o : options) {
            if (o.valueName().isEmpty())
                continue;
            for (const QString& n : o.names()) {
                if (last == QStringLiteral("--") + n || last == QStringLiteral("-") + n)
                    return QStringLiteral("manca il valore dopo %1").arg(last);
            }
        }
    }
    return QStringLiteral("riga di comando non valida (%1)").arg(parser.errorText());
}

int fail(QTextStream& err, const Failure& f, const QString& hint = QString())
{
    err << kProgram << ": " << f.message << '\n';
    if (f.status == UsageError)
        err << (hint.isEmpty() ? QStringLiteral("\"%1 --help\" mostra i comandi.").arg(kProgram) : hint) << '\n';
    return f.status;
}

} // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err, QTextStream* in)
{
    const QStringList args = arguments.mid(1);
    if (args.isEmpty())
        return fail(err, usage(QStringLiteral("manca il comando")));
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h") ||
        args.first() == QLatin1String("help")) {
        out << generalHelp();
        return Done;
    }
    const Command* command = nullptr;
    for (const Command& c : commands()) {
        if (c.name == args.first())
            command = &c;
    }
    if (!command)
        return fail(err, usage(QStringLiteral("comando sconosciuto: %1").arg(args.first())));
    const QString hint = QStringLiteral("\"%1 %2 --help\" mostra l'aiuto del comando.").arg(kProgram, command->name);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QList<QCommandLineOption> options = command->options + commonOptions();
    parser.addOptions(options);
    // The parser takes the first argument as the program's name: here, the command's.
    if (!parser.parse(args))
        return fail(err, usage(parseFailure(parser, args, options)), hint);
    if (parser.isSet(QStringLiteral("help"))) {
        out << commandHelp(*command);
        return Done;
    }

    const QStringList positional = parser.positionalArguments();
    const bool manyNumbers = command->files.endsWith(QStringLiteral("...]"));
    const int wanted = command->files.isEmpty() ? 1 : 2;
    if (manyNumbers ? positional.size() < wanted : positional.size() != wanted) {
        const QString what = positional.isEmpty()                        ? QStringLiteral("manca l'archivio")
                             : positional.size() < wanted && manyNumbers ? QStringLiteral("manca il numero di scheda")
                             : positional.size() < wanted
                                 ? QStringLiteral("manca il file")
                                 : QStringLiteral("argomento di troppo: %1").arg(positional.at(wanted));
        return fail(err, usage(what + QStringLiteral("\nUso: ") + usageLine(*command)), hint);
    }

    Context context{parser, out, err, in, {}, {}, {}};
    try {
        context.archive = resolveArchive(positional.first(), parser);
        if (manyNumbers)
            context.numbers = positional.mid(1);
        else if (wanted == 2)
            context.file = positional.at(1);
        command->run(context);
    } catch (const Failure& f) {
        out.flush();
        return fail(err, f, hint);
    }
    return Done;
}

} // namespace tool
