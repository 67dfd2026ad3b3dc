#include "core/formats/CardImport.h"

#include "core/archive/Cp1252.h"
#include "core/archive/SaveRules.h"
#include "core/export/SpreadsheetCells.h"
#include "core/formats/CellText.h"
#include "core/formats/ImportFile.h"
#include "core/system/Threads.h"
#include "core/text/Text.h"
#include "core/values/PositionKey.h"
#include "core/values/ProcessFormats.h"
#include "core/values/ValueNormalisation.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <thread>

namespace card_import {

namespace {

QString quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// A value written with the full stop before the decimals ("12.50"), as spreadsheets set to
// English write it, or with full stops between the thousands ("1.234,50"), as Italian ones
// show it; either is given back with the comma alone. A full stop before exactly three
// digits ("1.500") could be either, and stays as it is (not an amount).
QString commaForm(const QString& text)
{
    // One of each per thread: the rows of a large file are checked on two threads at once.
    thread_local const QRegularExpression decimalPoint(QStringLiteral("^[+-]?\\d*\\.(\\d{1,2}|\\d{4,})$"));
    thread_local const QRegularExpression zeroPoint(QStringLiteral("^[+-]?0?\\.\\d+$"));
    thread_local const QRegularExpression thousands(QStringLiteral("^[+-]?\\d{1,3}(\\.\\d{3})+,\\d*$"));
    if (decimalPoint.match(text).hasMatch() || zeroPoint.match(text).hasMatch())
        return QString(text).replace(u'.', u',');
    if (thousands.match(text).hasMatch())
        return QString(text).remove(u'.');
    return text;
}

// A trimmed text that Windows-1252 holds with every character as it stands (ASCII and the
// letters from U+00A0 to U+00FF, which the code page has at the same numbers), within the
// field's capacity: stored, it reads back unchanged.
bool storedAsItStands(QStringView text, int capacity)
{
    if (text.size() > capacity)
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u > 0xFF)
            return false;
    }
    return true;
}

bool blankOrSpace(QChar c)
{
    return c.unicode() <= 32 || c.unicode() == 0xA0 || c.unicode() == 0x202F;
}

} // namespace

std::optional<QString> amount(const QString& text)
{
    // A currency cell shown as "€ 12,50" or "12,50 €".
    QString t = text;
    while (!t.isEmpty() && (blankOrSpace(t.front()) || t.front() == u'\u20AC'))
        t.remove(0, 1);
    while (!t.isEmpty() && (blankOrSpace(t.back()) || t.back() == u'\u20AC'))
        t.chop(1);
    if (t.isEmpty())
        return normaliseValue(t);
    if (std::optional<QString> normalised = normalisedAmount(t))
        return normalised;
    const QString comma = commaForm(t);
    if (comma != t)
        return normalisedAmount(comma);
    return std::nullopt;
}

QString findingText(const Finding& f)
{
    QString where;
    if (f.line > 0)
        where = QStringLiteral("riga %1").arg(f.line);
    if (!f.column.isEmpty())
        where += (where.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("colonna \"%1\"").arg(f.column);
    return where.isEmpty() ? f.message : where + QStringLiteral(": ") + f.message;
}

namespace {

using ColumnNames = std::array<QString, card::kFieldCount>;

// Reads one row of the table as the editor would store it: whether it can be stored, the
// errors that keep it out and the warnings about texts stored otherwise than written (each
// list only when given), and the stored card (only when given). The texts are looked at in
// place; only those that change are copied.
// Whole on purpose: run once per row, its checks share the row's text views, the texts changed
// in their place and the row's verdict; split, every step would take all three.
bool examine(const cell_table::Table& table, const Plan& plan, const Outcome& outcome, const ColumnNames& names,
             QList<Finding>* errors, QList<Finding>* warnings, card::CardRecord* stored)
{
    const cell_table::Row& row = table.rows[outcome.row];
    bool ok = true;
    const auto error = [&](const QString& column, const QString& message) {
        ok = false;
        if (errors)
            errors->append({outcome.line, column, message});
    };

    // Cells past the header's columns may only be empty (a spreadsheet's trailing separators).
    if (row.beyond)
        error({}, QStringLiteral("la riga ha %1 colonne, l'intestazione %2").arg(row.width).arg(table.columns()));

    std::array<QStringView, card::kFieldCount> texts{};
    std::array<QString, card::kFieldCount> changed;
    // The checklist's entry for the row's position.
    const card::CardRecord* entry = nullptr;
    if (plan.fill && plan.source[card::Periodo] >= 0) {
        const auto it = plan.fill->constFind(
            position_key::positionKey(table.cell(outcome.row, plan.source[card::Periodo])));
        if (it != plan.fill->constEnd())
            entry = &*it;
    }
    for (int f = 0; f < card::kFieldCount; ++f) {
        if (plan.source[f] < 0) {
            texts[f] = entry && !entry->values[f].isEmpty() ? QStringView(entry->values[f]) : QStringView(plan.fixed[f]);
            continue;
        }
        texts[f] = text::trimmed(table.cell(outcome.row, plan.source[f]));
        if (plan.csv && std::find(texts[f].cbegin(), texts[f].cend(), u'\'') != texts[f].cend()) {
            changed[f] = text::trimmed(spreadsheet_cells::fromCsv(texts[f].toString()));
            texts[f] = changed[f];
        }
    }

    const QString valueText = texts[card::Valore].toString();
    const std::optional<QString> value = amount(valueText);
    if (!value)
        error(names[card::Valore],
              QStringLiteral("%1 non \u00E8 un importo (per esempio 12,50)").arg(quoted(valueText)));
    changed[card::Valore] = value.value_or(QString());
    texts[card::Valore] = changed[card::Valore];

    const QString forSaleText = texts[card::InVendita].toString();
    std::optional<bool> forSale = save_rules::readForSale(forSaleText);
    if (!forSale)
        forSale = cell_text::readTruth(forSaleText);
    if (!forSale && plan.truthAsNumber && (forSaleText == u"1" || forSaleText == u"0"))
        forSale = forSaleText == u"1";
    if (!forSale)
        error(names[card::InVendita],
              QStringLiteral("%1 non \u00E8 ammesso: scrivere S\u00EC oppure No").arg(quoted(forSaleText)));
    changed[card::InVendita] = save_rules::forSaleFlag(forSale.value_or(false));
    texts[card::InVendita] = changed[card::InVendita];

    for (const save_rules::RequiredField& req : save_rules::requiredFields()) {
        if (texts[req.field].isEmpty())
            error(names[req.field], QStringLiteral("campo obbligatorio vuoto"));
    }
    if (!ok)
        return false;

    // The record as the editor stores it (saverules): letters the archive cannot hold
    // become their nearest letters, each text is cut to its capacity, and each changed
    // text is reported as it is stored. A text of letters Windows-1252 holds as they are,
    // within its capacity, is stored unchanged and is not converted at all.
    for (card::Field f : column_match::importable()) {
        const int capacity = card::info(f).capacity;
        if (storedAsItStands(texts[f], capacity)) {
            if (stored)
                (*stored)[f] = changed[f].isNull() ? texts[f].toString() : changed[f];
            continue;
        }
        const QString sheet = texts[f].toString();
        const QString held = cp1252::holdable(sheet);
        const QString kept = card::decodeField(card::encodeField(held, capacity).constData(), capacity);
        if (stored)
            (*stored)[f] = kept;
        if (!warnings || kept == sheet)
            continue;
        if (held.size() > capacity)
            warnings->append(
                {outcome.line, names[f],
                 QStringLiteral("testo di %1 caratteri, ne sono tenuti i primi %2").arg(held.size()).arg(capacity)});
        if (held != sheet)
            warnings->append({outcome.line, names[f],
                              QStringLiteral("lettere che l'archivio non pu\u00F2 contenere, conservato come %1")
                                  .arg(quoted(kept))});
    }
    return true;
}

// The fields the checklist gives some position; none without a column for the position, since
// no row then finds its checklist entry.
void markFilled(Plan& plan)
{
    if (!plan.fill || plan.source[card::Periodo] < 0)
        return;
    for (const card::CardRecord& entry : *plan.fill) {
        for (int f = 0; f < card::kFieldCount; ++f)
            plan.filled[f] = plan.filled[f] || !entry.values[f].isEmpty();
    }
}

// Which column feeds each field (-1 for a field no column feeds): the columns `mapping` gives a
// field, then those `also` gives a second one; a field two columns feed is an error of the
// columns. Returns the names findings give the fields: the header of the column that feeds
// each, else the field's own.
ColumnNames matchColumns(Plan& plan, const cell_table::Table& table, const column_match::Mapping& mapping,
                         const column_match::Mapping& also, const column_match::FixedValues& fixed)
{
    const qsizetype width = table.header.size();
    std::array<int, card::kFieldCount>& source = plan.source;
    source.fill(-1);
    ColumnNames columnName;
    for (card::Field f : column_match::importable())
        columnName[f] = column_match::fieldName(f);
    const auto feed = [&](qsizetype column, card::Field field) {
        const QString name = text::trimmed(table.header[column]);
        if (source[field] == int(column))
            return; // the column's second field is its first
        if (source[field] >= 0) {
            plan.errors.append(
                {table.headerLine, name.isEmpty() ? columnName[field] : name, QStringLiteral("colonna ripetuta")});
            plan.columnsInError = true;
            return;
        }
        source[field] = int(column);
        if (!name.isEmpty())
            columnName[field] = name;
    };
    for (qsizetype i = 0; i < width; ++i) {
        const column_match::Choice choice = i < mapping.size() ? mapping[i] : std::nullopt;
        if (choice)
            feed(i, *choice);
        else if (i >= also.size() || !also[i])
            plan.unknownColumns.append(text::trimmed(table.header[i]));
    }
    for (qsizetype i = 0; i < width && i < also.size(); ++i) {
        if (also[i])
            feed(i, *also[i]);
    }
    // A sticker's number is its code when no column and no fixed value gives the code.
    if (source[card::Catalogo] < 0 && source[card::Periodo] >= 0 && text::trimmed(fixed.value(card::Catalogo)).isEmpty()) {
        source[card::Catalogo] = source[card::Periodo];
        columnName[card::Catalogo] = columnName[card::Periodo];
    }
    return columnName;
}

// The warning about the lines above the header, which are not imported.
void noteLinesBeforeHeader(Plan& plan, const cell_table::Table& table)
{
    if (table.linesBeforeHeader.isEmpty())
        return;
    plan.warnings.append({0, {},
                          table.linesBeforeHeader.size() == 1
                              ? QStringLiteral("intestazione alla riga %1: la riga %2, sopra di essa, non \u00E8 "
                                               "importata")
                                    .arg(table.headerLine)
                                    .arg(table.linesBeforeHeader.first())
                              : QStringLiteral("intestazione alla riga %1: le righe %2, sopra di essa, non sono "
                                               "importate")
                                    .arg(table.headerLine)
                                    .arg(text::numberRanges(table.linesBeforeHeader))});
}

// The fields no column feeds: each takes its fixed value, or the checklist's text row by row,
// or is missing; a missing required field is an error of the columns. In the order of the
// program's own files: the export's columns, then the attachments.
void settleUnfedFields(Plan& plan, const cell_table::Table& table, const column_match::FixedValues& fixed,
                       const ColumnNames& columnName)
{
    for (card::Field f : column_match::importable()) {
        if (plan.source[f] >= 0)
            continue;
        if (const QString value = text::trimmed(fixed.value(f)); !value.isEmpty()) {
            plan.fixed[f] = value;
            continue;
        }
        // A field the checklist gives is checked row by row.
        if (plan.filled[f])
            continue;
        plan.missingFields.append(column_match::fieldName(f));
        for (const save_rules::RequiredField& r : save_rules::requiredFields()) {
            if (r.field == f) {
                plan.errors.append({table.headerLine, columnName[f],
                                    QStringLiteral("colonna obbligatoria assente dall'intestazione")});
                plan.columnsInError = true;
            }
        }
    }
}

// Rows [first, end) examined, each outcome in `plan.rows` (its card 0 for a row without
// errors, numbered once every row is examined) and the findings appended to `errors` and
// `warnings`.
void checkRows(const cell_table::Table& table, Plan& plan, const ColumnNames& columnName, int first, int end,
               QList<Finding>& errors, QList<Finding>& warnings)
{
    for (int r = first; r < end; ++r) {
        Outcome& outcome = plan.rows[size_t(r)];
        outcome = {table.rows[r].line, r, -1};
        if (examine(table, plan, outcome, columnName, &errors, &warnings, nullptr))
            outcome.card = 0;
    }
}

// The rows from `from` examined, their outcomes in `plan.rows` (those above `from` are there
// already, checked while the file was read, with their findings), and the rows without errors
// numbered as cards. The rows are checked in two halves at once, each into findings of its
// own, which then follow one another in file order: a large file is read again in half the
// time when a column is matched anew.
void examineRows(Plan& plan, const cell_table::Table& table, const ColumnNames& columnName, int from = 0)
{
    const int rows = int(table.rows.size());
    plan.rows.resize(size_t(rows));
    struct Half
    {
        QList<Finding> errors;
        QList<Finding> warnings;
    };
    std::array<Half, 2> halves;
    threads::inTwoHalves(from, rows, 20000, [&](int first, int end, int half) {
        checkRows(table, plan, columnName, first, end, halves[size_t(half)].errors, halves[size_t(half)].warnings);
    });
    for (Half& half : halves) {
        plan.errors += std::move(half.errors);
        plan.warnings += std::move(half.warnings);
    }
    for (Outcome& outcome : plan.rows) {
        if (outcome.card >= 0)
            outcome.card = plan.cardCount++;
        else
            ++plan.rowsInError;
    }
}

// The plan's columns and values for `table`, its rows not yet examined; `columnName` the names
// its findings give the fields.
Plan prepare(const cell_table::Table& table, const column_match::Mapping& mapping,
             const column_match::FixedValues& fixed, std::shared_ptr<const Fill> fill,
             const column_match::Mapping& also, ColumnNames& columnName)
{
    Plan plan;
    plan.fill = std::move(fill);
    plan.csv = table.kind == cell_table::FileKind::Csv;
    plan.truthAsNumber = table.truthAsNumber;
    columnName = matchColumns(plan, table, mapping, also, fixed);
    markFilled(plan);
    noteLinesBeforeHeader(plan, table);
    settleUnfedFields(plan, table, fixed, columnName);
    return plan;
}

} // namespace

// What an early check has done: the plan it checks with, each row's outcome (its card 0 for a
// row without errors, numbered by build()) and the rows' findings.
struct EarlyCheck::Checked
{
    Setup setup;
    Plan plan;
    ColumnNames names;
    QStringList header;
    int headerLine = 0;
    QList<Finding> errors;
    QList<Finding> warnings;
};

bool EarlyCheck::Setup::operator==(const Setup& other) const
{
    const bool sameFill = fill == other.fill || (fill && other.fill && *fill == *other.fill);
    return mapping == other.mapping && fixed == other.fixed && also == other.also && sameFill;
}

EarlyCheck::EarlyCheck(std::function<Setup(const cell_table::Table&)> setup) : m_setup(std::move(setup)) {}

EarlyCheck::~EarlyCheck() = default;

void EarlyCheck::attach(cell_table::Watch& watch)
{
    watch.onRows = [this](const cell_table::Table& table) { follow(table); };
}

int EarlyCheck::checkedRows() const
{
    return m_checked ? int(m_checked->plan.rows.size()) : 0;
}

void EarlyCheck::follow(const cell_table::Table& table)
{
    if (!m_checked) {
        auto c = std::make_unique<Checked>();
        c->setup = m_setup(table);
        c->plan = prepare(table, c->setup.mapping, c->setup.fixed, c->setup.fill, c->setup.also, c->names);
        c->header = table.header;
        c->headerLine = table.headerLine;
        m_checked = std::move(c);
    }
    Checked& c = *m_checked;
    if (c.plan.columnsInError)
        return;
    const int from = int(c.plan.rows.size());
    c.plan.rows.resize(size_t(table.rows.size()));
    checkRows(table, c.plan, c.names, from, int(table.rows.size()), c.errors, c.warnings);
}

Plan build(const cell_table::Table& table, const column_match::Mapping& mapping,
           const column_match::FixedValues& fixed, std::shared_ptr<const Fill> fill, const column_match::Mapping& also)
{
    return build(table, mapping, fixed, std::move(fill), also, nullptr);
}

Plan build(const cell_table::Table& table, const column_match::Mapping& mapping,
           const column_match::FixedValues& fixed, std::shared_ptr<const Fill> fill, const column_match::Mapping& also,
           const EarlyCheck* early)
{
    ColumnNames columnName;
    Plan plan = prepare(table, mapping, fixed, fill, also, columnName);
    if (plan.columnsInError)
        return plan;
    // The rows checked while this very table was read, with these columns and values: the
    // same header, and the last row checked standing where it stood.
    int from = 0;
    const EarlyCheck::Checked* c = early ? early->m_checked.get() : nullptr;
    if (c && !c->plan.columnsInError && c->header == table.header && c->headerLine == table.headerLine &&
        c->plan.csv == plan.csv && c->plan.truthAsNumber == plan.truthAsNumber &&
        c->plan.rows.size() <= size_t(table.rows.size()) &&
        (c->plan.rows.empty() || c->plan.rows.back().line == table.rows[qsizetype(c->plan.rows.size()) - 1].line) &&
        c->setup == EarlyCheck::Setup{mapping, fixed, fill, also}) {
        plan.rows = c->plan.rows;
        plan.errors += c->errors;
        plan.warnings += c->warnings;
        from = int(c->plan.rows.size());
    }
    examineRows(plan, table, columnName, from);
    return plan;
}

void leaveOut(Plan& plan, const std::vector<int>& rows)
{
    for (int r : rows) {
        Outcome& outcome = plan.rows[size_t(r)];
        if (outcome.card >= 0) {
            outcome.card = -1;
            ++plan.leftOut;
        }
    }
    plan.cardCount = 0;
    for (Outcome& outcome : plan.rows) {
        if (outcome.card >= 0)
            outcome.card = plan.cardCount++;
    }
}

card::CardRecord cardOf(const cell_table::Table& table, const Plan& plan, const Outcome& outcome)
{
    card::CardRecord card;
    examine(table, plan, outcome, {}, nullptr, nullptr, &card);
    return card;
}

std::vector<card::CardRecord> cards(const cell_table::Table& table, const Plan& plan)
{
    std::vector<card::CardRecord> out;
    out.reserve(size_t(plan.cardCount));
    for (const Outcome& outcome : plan.rows) {
        if (outcome.card >= 0)
            out.push_back(cardOf(table, plan, outcome));
    }
    return out;
}

namespace {
// The file `read` gives, planned with every column matched by its header: its rows are checked
// while it is read.
FileImport importWith(const std::function<std::optional<cell_table::Table>(import_file::Failure*, cell_table::Watch*)>& read,
                      const column_match::FixedValues& fixed, std::shared_ptr<const Fill> fill)
{
    FileImport result;
    import_file::Failure failure;
    cell_table::Watch watch;
    EarlyCheck early([&](const cell_table::Table& table) {
        return EarlyCheck::Setup{column_match::match(table.header), fixed, fill, {}};
    });
    early.attach(watch);
    const std::optional<cell_table::Table> table = read(&failure, &watch);
    if (!table) {
        result.plan.errors.append({failure.line, {}, failure.reason});
        result.plan.columnsInError = true;
        return result;
    }
    result.kind = table->kind;
    result.encoding = table->encoding;
    result.separator = table->separator;
    if (table->header.isEmpty()) {
        result.plan.errors.append({1, {}, QStringLiteral("manca la riga di intestazione con i nomi delle colonne")});
        result.plan.columnsInError = true;
        return result;
    }
    result.plan = build(*table, column_match::match(table->header), fixed, std::move(fill), {}, &early);
    result.cards = cards(*table, result.plan);
    return result;
}
} // namespace

FileImport importFile(const QByteArray& bytes, const column_match::FixedValues& fixed,
                      std::shared_ptr<const Fill> fill)
{
    return importWith([&](import_file::Failure* failure,
                          cell_table::Watch* watch) { return import_file::fromBytes(bytes, failure, watch); },
                      fixed, std::move(fill));
}

FileImport importPath(const QString& path, const column_match::FixedValues& fixed, std::shared_ptr<const Fill> fill)
{
    return importWith([&](import_file::Failure* failure,
                          cell_table::Watch* watch) { return import_file::read(path, failure, watch); },
                      fixed, std::move(fill));
}

namespace {
// "3,7 GB", "512,0 MB": a size as the collector reads it.
QString sizeText(qint64 bytes)
{
    const double mb = double(bytes) / (1024.0 * 1024.0);
    const bool gb = mb >= 1024.0;
    QString number = QString::number(gb ? mb / 1024.0 : mb, 'f', 1);
    number.replace(u'.', process_formats::decimalSeparator());
    return number + (gb ? QStringLiteral(" GB") : QStringLiteral(" MB"));
}
} // namespace

QString largeImportQuestion(qint64 cards)
{
    return QStringLiteral("Il file porta %1 schede, che occuperebbero %2 nell'archivio.\r\n\r\nImportarle davvero "
                          "tutte?")
        .arg(cards)
        .arg(sizeText(cards * card::kRecordSize));
}

bool roomFor(const QString& archivePath, qint64 cards, QString* reason)
{
    const QStorageInfo disk(QFileInfo(archivePath).absolutePath());
    const qint64 needed = cards * card::kRecordSize;
    if (!disk.isValid() || disk.bytesAvailable() < 0 || disk.bytesAvailable() >= needed)
        return true;
    if (reason)
        *reason =
            QStringLiteral("sul disco dell'archivio non c'\u00E8 spazio per %1 schede (servono %2, ne restano %3)")
                .arg(cards)
                .arg(sizeText(needed), sizeText(disk.bytesAvailable()));
    return false;
}

} // namespace card_import
