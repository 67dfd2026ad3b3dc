#include "core/formats/CsvText.h"

#include "core/archive/CardRecord.h"

#include <QStringDecoder>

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
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
        set(QStringConverter::nameForEncoding(*marked));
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
    bool quoted = false;
    bool comma = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\r' || c == u'\n'))
            break;
        else if (!quoted && c == u';')
            return u';';
        else if (!quoted && c == u',')
            comma = true;
    }
    return comma ? QChar(u',') : QChar(u';');
}

std::optional<ParseError> parse(QStringView text, QChar separator, QList<Row>& rows)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    while (i < n) {
        Row row;
        row.line = line;
        QString cell;
        bool endOfRecord = false;
        while (!endOfRecord) {
            if (i < n && text[i] == u'"') {
                // A quoted cell: everything up to the closing quote, "" standing for one quote.
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= n)
                        return ParseError{opened, QStringLiteral("virgolette aperte e mai chiuse")};
                    const QChar c = text[i];
                    if (c == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            cell += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == u'\n' || (c == u'\r' && !(i + 1 < n && text[i + 1] == u'\n')))
                        ++line;
                    cell += c;
                    ++i;
                }
            }
            // The rest of the cell, unquoted, up to the separator or the end of the record.
            while (i < n && text[i] != separator && text[i] != u'\r' && text[i] != u'\n')
                cell += text[i++];
            row.cells.append(cell);
            cell.clear();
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
        rows.append(row);
    }
    return std::nullopt;
}

} // namespace csv
