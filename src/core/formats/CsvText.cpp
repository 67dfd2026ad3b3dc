#include "core/formats/CsvText.h"

#include "core/archive/CardRecord.h"

#include <QStringDecoder>
#include <algorithm>

namespace csv {

QString line(const QStringList& cells, QChar separator)
{
    QString out;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += separator;
        const QString& cell = cells[i];
        const bool quote =
            cell.contains(separator) || cell.contains(u'"') || cell.contains(u'\r') || cell.contains(u'\n');
        if (!quote) {
            out += cell;
            continue;
        }
        out += u'"';
        for (QChar c : cell) {
            if (c == u'"')
                out += u'"';
            out += c;
        }
        out += u'"';
    }
    out += QStringLiteral("\r\n");
    return out;
}

std::optional<QString> decode(const QByteArray& bytes, QString* encoding)
{
    const auto set = [&](const char* name) {
        if (encoding)
            *encoding = QString::fromLatin1(name);
    };
    std::optional<QStringConverter::Encoding> marked;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        marked = QStringConverter::Utf8;
    else if (bytes.startsWith("\xFF\xFE"))
        marked = QStringConverter::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        marked = QStringConverter::Utf16BE;
    if (marked) {
        QStringDecoder decoder(*marked, QStringConverter::Flag::Stateless);
        set(QStringConverter::nameForEncoding(*marked));
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        set("UTF-8");
        return text;
    }
    set("Windows-1252");
    return card::fromWindows1252(bytes);
}

QChar detectSeparator(QStringView text)
{
    // The first line that holds a separator tells it: a title above the header ("La mia
    // collezione 2026") holds none.
    constexpr int kLinesLookedAt = 20;
    bool quoted = false;
    bool comma = false;
    bool tab = false;
    int line = 1;
    for (QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u'\r' || c == u'\n')) {
            if (tab || comma || (c == u'\n' && ++line > kLinesLookedAt))
                break;
        } else if (!quoted && c == u';') {
            return u';';
        } else if (!quoted && c == u'\t') {
            tab = true;
        } else if (!quoted && c == u',') {
            comma = true;
        }
    }
    return tab ? QChar(u'\t') : comma ? QChar(u',') : QChar(u';');
}

// Whole on purpose: one scanner whose position, line count and pieced cell every step moves
// on, run once per character of the file; split, each piece would hand all of them back and forth.
bool parse(QStringView text, QChar separator, cell_table::TableBuilder& builder, ParseError* error)
{
    const auto fail = [error](int at, const QString& message) {
        if (error)
            *error = {at, message};
        return false;
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    QString unquoted; // a quoted cell with doubled quotes or text after its closing quote
    while (i < n) {
        builder.beginRow(line);
        int column = 0;
        bool endOfRecord = false;
        while (!endOfRecord) {
            // The cell is a range of the text as long as it needs no change.
            qsizetype from = i;
            qsizetype to = i;
            bool pieced = false;
            const int cellLine = line;
            if (i < n && text[i] == u'"') {
                // A quoted cell: everything up to the closing quote, "" standing for one quote.
                const int opened = cellLine;
                ++i;
                from = i;
                for (;;) {
                    const qsizetype quote = text.indexOf(u'"', i);
                    if (quote < 0)
                        return fail(opened, QStringLiteral("virgolette aperte e mai chiuse"));
                    // Doubled quotes aside, the cell is already longer than a cell holds.
                    if (quote - from > 2 * cell_table::kMaxCellLength + 1)
                        return fail(opened, cell_table::longCellReason(column, false));
                    // The line ends inside the quotes are counted.
                    const QStringView run = text.sliced(i, quote - i);
                    for (qsizetype k = 0; k < run.size(); ++k) {
                        if (run[k] == u'\n' || (run[k] == u'\r' && !(k + 1 < run.size() && run[k + 1] == u'\n')))
                            ++line;
                    }
                    if (pieced)
                        unquoted += run;
                    to = quote;
                    i = quote + 1;
                    if (i < n && text[i] == u'"') {
                        if (!pieced) {
                            unquoted = text.sliced(from, to - from).toString();
                            pieced = true;
                        }
                        unquoted += u'"';
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            // The rest of the cell, unquoted, up to the separator or the end of the record; a
            // cell longer than a cell holds is refused without reading it to its end.
            qsizetype end = i;
            const qsizetype most = std::min(n, i + cell_table::kMaxCellLength + 1);
            while (end < most && text[end] != separator && text[end] != u'\r' && text[end] != u'\n')
                ++end;
            if (end - i > cell_table::kMaxCellLength)
                return fail(cellLine, cell_table::longCellReason(column, false));
            if (end > i && from != i) {
                // Text after a closing quote is taken as it stands.
                if (!pieced) {
                    unquoted = text.sliced(from, to - from).toString();
                    pieced = true;
                }
                unquoted += text.sliced(i, end - i);
            } else if (from == i) {
                to = end;
            }
            i = end;
            const QStringView cell = pieced ? QStringView(unquoted) : text.sliced(from, to - from);
            if (cell.size() > cell_table::kMaxCellLength)
                return fail(cellLine, cell_table::longCellReason(column, false));
            builder.cell(column++, cell);
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            // CR LF, LF or CR ends the record.
            if (i < n && text[i] == u'\r')
                ++i;
            if (i < n && text[i] == u'\n')
                ++i;
            ++line;
            endOfRecord = true;
        }
        builder.reached(i, n);
        if (!builder.endRow())
            return true;
    }
    return true;
}

} // namespace csv
