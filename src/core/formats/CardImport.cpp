#include "core/formats/CardImport.h"

#include "core/ValueNormalisation.h"
#include "core/archive/Cp1252.h"
#include "core/archive/SaveRules.h"
#include "core/export/SpreadsheetCells.h"
#include "core/formats/CellText.h"
#include "core/formats/SheetFile.h"
#include "core/text/Text.h"

#include <QRegularExpression>

namespace cardimport {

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
    static const QRegularExpression decimalPoint(QStringLiteral("^[+-]?\\d*\\.(\\d{1,2}|\\d{4,})$"));
    static const QRegularExpression zeroPoint(QStringLiteral("^[+-]?0?\\.\\d+$"));
    static const QRegularExpression thousands(QStringLiteral("^[+-]?\\d{1,3}(\\.\\d{3})+,\\d*$"));
    if (decimalPoint.match(text).hasMatch() || zeroPoint.match(text).hasMatch())
        return QString(text).replace(u'.', u',');
    if (thousands.match(text).hasMatch())
        return QString(text).remove(u'.');
    return text;
}

// The text trimmed as the editor trims (text::trimmed), without a copy when there is nothing to trim.
QString trimmed(const QString& s)
{
    if (s.isEmpty() || (s.front().unicode() > 32 && s.back().unicode() > 32))
        return s;
    return text::trimmed(s);
}

// The cell without the apostrophe the export puts before a text a spreadsheet would take for
// a formula (spreadsheet_cells::fromCsv), looked at only when the cell holds an apostrophe.
QString fromCsv(const QString& cell)
{
    return cell.contains(u'\'') ? spreadsheet_cells::fromCsv(cell) : cell;
}

// A trimmed text that Windows-1252 holds with every character as it stands (ASCII and the
// letters from U+00A0 to U+00FF, which the code page has at the same numbers), within the
// field's capacity: stored, it reads back unchanged.
bool storedAsItStands(const QString& text, int capacity)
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
    if (amountInCents(t))
        return normaliseValue(t);
    const QString comma = commaForm(t);
    if (comma != t && amountInCents(comma))
        return normaliseValue(comma);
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

Plan build(const sheet::Table& table, const columnmatch::Mapping& mapping)
{
    Plan plan;
    const qsizetype width = table.header.size();

    // Which column feeds each field; -1 for a field no column feeds.
    std::array<int, card::kFieldCount> source;
    source.fill(-1);
    std::array<QString, card::kFieldCount> columnName;
    for (card::Field f : columnmatch::importable())
        columnName[f] = columnmatch::fieldName(f);
    for (qsizetype i = 0; i < width; ++i) {
        const QString name = text::trimmed(table.header[i]);
        const columnmatch::Choice choice = i < mapping.size() ? mapping[i] : std::nullopt;
        if (!choice) {
            plan.unknownColumns.append(name);
            continue;
        }
        if (source[*choice] >= 0) {
            plan.errors.append(
                {table.headerLine, name.isEmpty() ? columnName[*choice] : name, QStringLiteral("colonna ripetuta")});
            plan.columnsInError = true;
            continue;
        }
        source[*choice] = int(i);
        if (!name.isEmpty())
            columnName[*choice] = name;
    }
    // In the order of the program's own files: the export's columns, then the attachments.
    for (card::Field f : columnmatch::importable()) {
        if (source[f] >= 0)
            continue;
        plan.missingFields.append(columnmatch::fieldName(f));
        for (const saverules::RequiredField& r : saverules::requiredFields()) {
            if (r.field == f) {
                plan.errors.append({table.headerLine, columnName[f],
                                    QStringLiteral("colonna obbligatoria assente dall'intestazione")});
                plan.columnsInError = true;
            }
        }
    }
    if (plan.columnsInError)
        return plan;

    const bool csv = table.kind == QLatin1String("CSV");
    plan.cards.reserve(table.rows.size());
    plan.cardLines.reserve(table.rows.size());
    plan.rows.reserve(table.rows.size());
    for (const sheet::Row& row : table.rows) {
        const qsizetype errorsBefore = plan.errors.size();

        // Cells past the header's columns may only be empty (a spreadsheet's trailing separators).
        if (row.beyond)
            plan.errors.append(
                {row.line, {}, QStringLiteral("la riga ha %1 colonne, l'intestazione %2").arg(row.width).arg(width)});

        card::CardRecord texts;
        for (int f = 0; f < card::kFieldCount; ++f) {
            if (source[f] >= 0)
                texts.values[f] = trimmed(csv ? fromCsv(row.cells[source[f]]) : row.cells[source[f]]);
        }

        const std::optional<QString> value = amount(texts[card::Valore]);
        if (!value)
            plan.errors.append(
                {row.line, columnName[card::Valore],
                 QStringLiteral("%1 non \u00E8 un importo (per esempio 12,50)").arg(quoted(texts[card::Valore]))});
        texts[card::Valore] = value.value_or(QString());

        std::optional<bool> forSale = saverules::readForSale(texts[card::InVendita]);
        if (!forSale)
            forSale = celltext::readTruth(texts[card::InVendita]);
        if (!forSale)
            plan.errors.append({row.line, columnName[card::InVendita],
                                QStringLiteral("%1 non \u00E8 ammesso: scrivere S\u00EC oppure No")
                                    .arg(quoted(texts[card::InVendita]))});
        texts[card::InVendita] = saverules::forSaleFlag(forSale.value_or(false));

        for (const saverules::RequiredField& req : saverules::requiredFields()) {
            if (texts[req.field].isEmpty())
                plan.errors.append({row.line, columnName[req.field], QStringLiteral("campo obbligatorio vuoto")});
        }
        if (plan.errors.size() > errorsBefore) {
            ++plan.rowsInError;
            plan.rows.push_back({row.line, -1});
            continue;
        }

        // The record as the editor stores it (saverules): letters the archive cannot hold
        // become their nearest letters, each text is cut to its capacity, and each changed
        // text is reported as it is stored. A text of letters Windows-1252 holds as they are,
        // within its capacity, is stored unchanged and is not converted at all.
        card::CardRecord& stored = texts;
        for (card::Field f : columnmatch::importable()) {
            const int capacity = card::info(f).capacity;
            if (storedAsItStands(texts[f], capacity))
                continue;
            const QString sheet = texts[f];
            const QString held = cp1252::holdable(sheet);
            stored[f] = card::decodeField(card::encodeField(held, capacity).constData(), capacity);
            if (stored[f] == sheet)
                continue;
            if (held.size() > capacity)
                plan.warnings.append({row.line, columnName[f],
                                      QStringLiteral("testo di %1 caratteri, ne sono tenuti i primi %2")
                                          .arg(held.size())
                                          .arg(capacity)});
            if (held != sheet)
                plan.warnings.append(
                    {row.line, columnName[f],
                     QStringLiteral("lettere che l'archivio non pu\u00F2 contenere, conservato come %1")
                         .arg(quoted(stored[f]))});
        }
        plan.rows.push_back({row.line, int(plan.cards.size())});
        plan.cards.push_back(std::move(stored));
        plan.cardLines.push_back(row.line);
    }
    return plan;
}

FileImport importFile(const QByteArray& bytes)
{
    FileImport result;
    sheetfile::Failure failure;
    const std::optional<sheet::Table> table = sheetfile::fromBytes(bytes, &failure);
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
    result.plan = build(*table, columnmatch::match(table->header));
    return result;
}

} // namespace cardimport
