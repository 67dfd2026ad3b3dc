#include "core/formats/CardCsv.h"

#include "core/ValueNormalisation.h"
#include "core/archive/SaveRules.h"
#include "core/export/ExportDocument.h"
#include "core/export/SpreadsheetCells.h"
#include "core/text/Text.h"
#include "core/formats/CsvText.h"

#include <QHash>

namespace cardcsv {

namespace {

constexpr QChar kSeparator = u';';

// Headers are matched without regard to letter case or the blanks around them.
QString matchKey(const QString& header)
{
    return text::trimmed(header).toCaseFolded();
}

QString quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

const QList<Column>& columns()
{
    static const QList<Column> table = [] {
        QList<Column> t;
        for (int c = 0; c < ExportDocument::kColumnCount; ++c)
            t.append({ExportDocument::columns()[c].field, ExportDocument::header(c)});
        t.append({card::File01, QStringLiteral("Allegato 1")});
        t.append({card::Desc01, QStringLiteral("Descrizione allegato 1")});
        t.append({card::File02, QStringLiteral("Allegato 2")});
        t.append({card::Desc02, QStringLiteral("Descrizione allegato 2")});
        t.append({card::File03, QStringLiteral("Allegato 3")});
        t.append({card::Desc03, QStringLiteral("Descrizione allegato 3")});
        return t;
    }();
    return table;
}

QString headerLine()
{
    QStringList headers;
    for (const Column& c : columns())
        headers.append(c.header);
    return QChar(0xFEFF) + csv::line(headers, kSeparator);
}

QString cardLine(const card::CardRecord& record)
{
    QStringList cells;
    for (const Column& c : columns())
        cells.append(spreadsheet_cells::toCsv(record[c.field]));
    return csv::line(cells, kSeparator);
}

Import read(const QByteArray& bytes)
{
    Import result;
    const std::optional<QString> text = csv::decode(bytes, &result.encoding);
    if (!text) {
        result.errors.append(
            {1,
             {},
             QStringLiteral("il testo non segue la codifica %1 indicata all'inizio del file").arg(result.encoding)});
        return result;
    }
    result.separator = csv::detectSeparator(*text);
    QList<csv::Row> rows;
    if (const auto failure = csv::parse(*text, result.separator, rows)) {
        result.errors.append({failure->line, {}, failure->message});
        return result;
    }
    if (rows.isEmpty() || text::trimmed(rows.first().cells.join(QString())).isEmpty()) {
        result.errors.append({1, {}, QStringLiteral("manca la riga di intestazione con i nomi delle colonne")});
        return result;
    }

    // Which column of the file feeds which field; -1 for an unknown column.
    QHash<QString, int> known;
    for (int c = 0; c < columns().size(); ++c)
        known.insert(matchKey(columns()[c].header), c);
    const csv::Row& header = rows.first();
    QList<int> target(header.cells.size(), -1);
    QList<int> source(columns().size(), -1);
    for (int i = 0; i < header.cells.size(); ++i) {
        const QString name = text::trimmed(header.cells[i]);
        const auto it = known.constFind(matchKey(name));
        if (it == known.constEnd()) {
            result.unknownColumns.append(name);
            continue;
        }
        if (source[*it] >= 0) {
            result.errors.append({header.line, columns()[*it].header, QStringLiteral("colonna ripetuta")});
            continue;
        }
        source[*it] = i;
        target[i] = *it;
    }
    for (int c = 0; c < columns().size(); ++c) {
        if (source[c] >= 0)
            continue;
        result.missingColumns.append(columns()[c].header);
        for (const saverules::RequiredField& r : saverules::requiredFields()) {
            if (r.field == columns()[c].field)
                result.errors.append({header.line, columns()[c].header,
                                      QStringLiteral("colonna obbligatoria assente dall'intestazione")});
        }
    }
    if (!result.errors.isEmpty())
        return result;

    const auto headerOf = [](card::Field f) {
        for (const Column& c : columns()) {
            if (c.field == f)
                return c.header;
        }
        return QString();
    };

    for (qsizetype r = 1; r < rows.size(); ++r) {
        const csv::Row& row = rows[r];
        if (text::trimmed(row.cells.join(QString())).isEmpty())
            continue; // a blank line
        const int errorsBefore = int(result.errors.size());

        // Cells past the header's columns may only be empty (a spreadsheet's trailing separators).
        for (qsizetype i = header.cells.size(); i < row.cells.size(); ++i) {
            if (!text::trimmed(row.cells[i]).isEmpty()) {
                result.errors.append({row.line,
                                      {},
                                      QStringLiteral("la riga ha %1 colonne, l'intestazione %2")
                                          .arg(row.cells.size())
                                          .arg(header.cells.size())});
                break;
            }
        }

        card::CardRecord texts;
        for (int c = 0; c < columns().size(); ++c) {
            if (source[c] >= 0 && source[c] < row.cells.size())
                texts[columns()[c].field] = spreadsheet_cells::fromCsv(row.cells[source[c]]);
        }

        const QString value = text::trimmed(texts[card::Valore]);
        if (!value.isEmpty() && !amountInCents(value))
            result.errors.append({row.line, headerOf(card::Valore),
                                  QStringLiteral("%1 non \u00E8 un importo (per esempio 12,50)").arg(quoted(value))});
        texts[card::Valore] = normaliseValue(value);

        const std::optional<bool> forSale = saverules::readForSale(texts[card::InVendita]);
        if (!forSale)
            result.errors.append({row.line, headerOf(card::InVendita),
                                  QStringLiteral("%1 non \u00E8 ammesso: scrivere S\u00EC oppure No")
                                      .arg(quoted(text::trimmed(texts[card::InVendita])))});

        for (const saverules::RequiredField& req : saverules::requiredFields()) {
            if (text::trimmed(texts[req.field]).isEmpty())
                result.errors.append({row.line, headerOf(req.field), QStringLiteral("campo obbligatorio vuoto")});
        }
        if (result.errors.size() > errorsBefore)
            continue;

        // Letters the archive cannot hold become their nearest letters, as the editor stores
        // them, and each changed text is reported as it is stored.
        const card::CardRecord sheet = saverules::sheetRecord(texts, *forSale);
        const card::CardRecord held = saverules::withHoldableLetters(sheet);
        const card::CardRecord stored = saverules::asStored(held);
        for (int c = 0; c < columns().size(); ++c) {
            const card::Field f = columns()[c].field;
            if (stored[f] == sheet[f])
                continue;
            const int capacity = card::info(f).capacity;
            if (held[f].size() > capacity)
                result.warnings.append({row.line, columns()[c].header,
                                        QStringLiteral("testo di %1 caratteri, ne sono tenuti i primi %2")
                                            .arg(held[f].size())
                                            .arg(capacity)});
            if (held[f] != sheet[f])
                result.warnings.append(
                    {row.line, columns()[c].header,
                     QStringLiteral("lettere che l'archivio non pu\u00F2 contenere, conservato come %1")
                         .arg(quoted(stored[f]))});
        }
        result.cards.push_back(stored);
        result.cardLines.push_back(row.line);
    }
    return result;
}

} // namespace cardcsv
