#include "core/export/SpreadsheetCells.h"

#include "core/values/ValueNormalisation.h"
#include "core/text/Text.h"

namespace spreadsheet_cells {

namespace {
constexpr QChar kTextMark = u'\'';

// Whether a text, read by a spreadsheet after its leading apostrophes are taken away one by
// one, would at some point be a formula: then toCsv() marks it.
bool needsMark(const QString& text)
{
    QString t = text::trimmed(text);
    while (t.startsWith(kTextMark))
        t = text::trimmed(t.mid(1));
    return readAsFormula(t);
}
} // namespace

bool readAsFormula(const QString& text)
{
    const QString t = text::trimmed(text);
    if (t.isEmpty())
        return false;
    const QChar first = t.front();
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@')
        return false;
    return !amountInCents(t).has_value();
}

QString toCsv(const QString& text)
{
    return needsMark(text) ? kTextMark + text : text;
}

QString fromCsv(const QString& cell)
{
    const QString t = text::trimmed(cell);
    if (t.startsWith(kTextMark) && needsMark(t.mid(1)))
        return t.mid(1);
    return cell;
}

} // namespace spreadsheet_cells
