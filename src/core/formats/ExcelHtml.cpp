#include "core/archive/CardRecord.h"
#include "core/formats/Workbooks.h"

#include <QStringDecoder>

namespace workbooks {

namespace {

// The start of a tag named `name` at `at` ("<td", "</tr"), in any letter case, followed by a
// blank, ">" or "/".
bool tagAt(QStringView text, qsizetype at, QLatin1StringView name)
{
    if (at + name.size() >= text.size() || text.sliced(at, name.size()).compare(name, Qt::CaseInsensitive) != 0)
        return false;
    const QChar next = text[at + name.size()];
    return next == u'>' || next == u'/' || next.isSpace();
}

// The characters a character reference stands for: &amp; &lt; &gt; &quot; &apos; &nbsp; and
// numbered ones; nothing for anything else, which stays as it is written.
std::optional<QString> reference(QStringView name)
{
    if (name == u"amp")
        return QStringLiteral("&");
    if (name == u"lt")
        return QStringLiteral("<");
    if (name == u"gt")
        return QStringLiteral(">");
    if (name == u"quot")
        return QStringLiteral("\"");
    if (name == u"apos")
        return QStringLiteral("'");
    if (name == u"nbsp")
        return QString(QChar(0xA0));
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X') ? name.sliced(2).toUInt(&ok, 16)
                                                                                  : name.sliced(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
    }
    return std::nullopt;
}

// The text of a cell: its characters, tags left out (<br> a line break), character references
// read, line ends inside the source a blank. Past one character more than a cell holds the
// rest is not gathered: the table refuses such a cell.
void appendCellText(QString& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size() && out.size() <= cell_table::kMaxCellLength; ++i) {
        const QChar c = text[i];
        if (c == u'<') {
            const qsizetype close = text.indexOf(u'>', i);
            if (tagAt(text, i, QLatin1StringView("<br")))
                out += u'\n';
            if (close < 0)
                break;
            i = close;
        } else if (c == u'&') {
            const qsizetype semicolon = text.indexOf(u';', i);
            const std::optional<QString> stands =
                semicolon > i && semicolon - i <= 10 ? reference(text.sliced(i + 1, semicolon - i - 1)) : std::nullopt;
            if (stands) {
                out += *stands;
                i = semicolon;
            } else {
                out += c;
            }
        } else if (c == u'\r' || c == u'\n') {
            out += u' ';
        } else {
            out += c;
        }
    }
}

// The document's text in the charset it names in its head; the program's own export names
// Windows-1252, which is also what such a document is without a name.
QString documentText(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(4096).toLower();
    const qsizetype charset = head.indexOf("charset=");
    const bool utf8 = charset >= 0 && (head.mid(charset + 8, 6) == "utf-8\"" || head.mid(charset + 8, 5) == "utf-8" ||
                                       head.mid(charset + 9, 5) == "utf-8");
    if (!utf8)
        return card::fromWindows1252(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Where the first table's start tag ends ("<table ...>"); -1 when the document has no table.
qsizetype tableStart(QStringView all)
{
    for (qsizetype at = all.indexOf(u'<'); at >= 0; at = all.indexOf(u'<', at + 1)) {
        if (tagAt(all, at, QLatin1StringView("<table")))
            return all.indexOf(u'>', at);
    }
    return -1;
}

// Where the cell whose text begins at `from` ends: at its end tag, or at the next cell, row or
// the table's end; else at the end of the document.
qsizetype cellEnd(QStringView all, qsizetype from)
{
    for (qsizetype end = all.indexOf(u'<', from); end >= 0; end = all.indexOf(u'<', end + 1)) {
        if (tagAt(all, end, QLatin1StringView("</td")) || tagAt(all, end, QLatin1StringView("</th")) ||
            tagAt(all, end, QLatin1StringView("<td")) || tagAt(all, end, QLatin1StringView("<th")) ||
            tagAt(all, end, QLatin1StringView("<tr")) || tagAt(all, end, QLatin1StringView("</tr")) ||
            tagAt(all, end, QLatin1StringView("</table")))
            return end;
    }
    return all.size();
}

// The columns a cell stands for by its colspan="n" among its start tag's `attributes`: 1
// without one.
int columnsSpanned(QStringView attributes)
{
    const qsizetype span = attributes.indexOf(QLatin1StringView("colspan="), 0, Qt::CaseInsensitive);
    if (span < 0)
        return 1;
    qsizetype d = span + 8;
    while (d < attributes.size() && (attributes[d] == u'"' || attributes[d] == u'\''))
        ++d;
    qsizetype e = d;
    while (e < attributes.size() && attributes[e].isDigit())
        ++e;
    return std::clamp(attributes.sliced(d, e - d).toInt(), 1, cell_table::TableBuilder::kMaxColumns);
}

} // namespace

bool isExcelHtml(const QByteArray& bytes)
{
    QByteArray start = bytes.left(4096);
    if (start.startsWith("\xEF\xBB\xBF"))
        start.remove(0, 3);
    start = start.trimmed().toLower();
    if (start.startsWith("<!doctype"))
        start = start.mid(start.indexOf('>') + 1).trimmed();
    return start.startsWith("<html") && start.contains("urn:schemas-microsoft-com:office:excel");
}

bool readExcelHtml(const QByteArray& bytes, cell_table::Table& table, cell_table::Watch* watch, QString* error)
{
    table.kind = cell_table::FileKind::Html;
    const QString text = documentText(bytes);
    const QStringView all(text);
    qsizetype i = tableStart(all);
    if (i < 0) {
        if (error)
            *error = QStringLiteral("il documento HTML non contiene una tabella");
        return false;
    }

    cell_table::TableBuilder builder(table, false, watch);
    int line = 0;
    int column = 0;
    bool inRow = false;
    QString cell;
    const auto endRow = [&] {
        inRow = false;
        return builder.endRow();
    };
    // Tags, one after another: a row begins at <tr> and ends at </tr> or at the next row; a
    // cell runs from <td> or <th> to its end tag, or to the next cell or row.
    for (i = all.indexOf(u'<', i); i >= 0; i = all.indexOf(u'<', i)) {
        if (tagAt(all, i, QLatin1StringView("</table"))) {
            break;
        } else if (tagAt(all, i, QLatin1StringView("<tr"))) {
            if (inRow && !endRow())
                break;
            builder.beginRow(++line);
            inRow = true;
            column = 0;
        } else if (tagAt(all, i, QLatin1StringView("</tr"))) {
            if (inRow && !endRow())
                break;
        } else if (inRow && (tagAt(all, i, QLatin1StringView("<td")) || tagAt(all, i, QLatin1StringView("<th")))) {
            const qsizetype open = all.indexOf(u'>', i);
            if (open < 0)
                break;
            const qsizetype end = cellEnd(all, open + 1);
            cell.clear();
            appendCellText(cell, all.sliced(open + 1, end - open - 1));
            builder.cell(column, cell);
            const int columns = columnsSpanned(all.sliced(i, open - i));
            if (columns > 1)
                builder.cellAgain(column + 1, columns - 1);
            column = std::min(column + columns, cell_table::TableBuilder::kMaxColumns + 1);
            i = end;
            continue;
        }
        ++i;
        builder.reached(i, all.size());
    }
    if (inRow)
        endRow();
    return sheetRead(builder, error);
}

} // namespace workbooks
