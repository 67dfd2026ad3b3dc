#include "core/formats/CellText.h"
#include "core/formats/Workbooks.h"
#include "core/formats/ZipContainer.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <limits>

namespace workbooks {

namespace {

const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// A count attribute (number-columns-repeated, text:c): 1 when absent or not a positive number.
qint64 countOf(const QXmlStreamAttributes& a, const QString& ns, const char* name)
{
    bool ok = false;
    const qint64 n = a.value(ns, QLatin1String(name)).toLongLong(&ok);
    return ok && n > 0 ? n : 1;
}

// The text of a paragraph <text:p> or <text:h>: its characters and those of its spans and
// links, with <text:s text:c="n"/> as n spaces, <text:tab/> and <text:line-break/>. Notes and
// other objects inside it are not part of the text.
void paragraphText(QXmlStreamReader& xml, QString& out)
{
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            out += xml.text();
        } else if (xml.isEndElement()) {
            --depth;
        } else if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (xml.namespaceUri() != kTextNs) {
                xml.skipCurrentElement();
            } else if (name == u"s") {
                out += QString(qsizetype(std::min<qint64>(countOf(xml.attributes(), kTextNs, "c"), 1024)), u' ');
                xml.skipCurrentElement();
            } else if (name == u"tab") {
                out += u'\t';
                xml.skipCurrentElement();
            } else if (name == u"line-break") {
                out += u'\n';
                xml.skipCurrentElement();
            } else if (name == u"note" || name == u"ruby-text") {
                xml.skipCurrentElement();
            } else {
                ++depth; // a span, a link: its text is the paragraph's
            }
        }
    }
}

// "PT10H30M05S" as a time of day.
QTime durationTime(QStringView text)
{
    static const QRegularExpression form(QStringLiteral("^-?P(?:\\d+D)?T(\\d+)H(\\d+)M(\\d+)(?:[.,]\\d+)?S$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    return QTime(m.captured(1).toInt() % 24, m.captured(2).toInt(), m.captured(3).toInt());
}

// The text of the cell the reader stands on (a <table:table-cell>), as the value type
// says: numbers, percentages and currencies from office:value, dates and times from their
// values, truth values as words, and any other cell from its paragraphs.
QString cellText(QXmlStreamReader& xml)
{
    const QXmlStreamAttributes a = xml.attributes();
    const QStringView type = a.value(kOfficeNs, QLatin1String("value-type"));
    QString value;
    bool fromValue = true;
    if (type == u"float" || type == u"currency" || type == u"percentage") {
        bool ok = false;
        const double v = a.value(kOfficeNs, QLatin1String("value")).toDouble(&ok);
        if (ok)
            value = type == u"percentage" ? celltext::percent(v) : celltext::number(v);
        else
            fromValue = false;
    } else if (type == u"date") {
        const QString d = a.value(kOfficeNs, QLatin1String("date-value")).toString();
        const QDateTime dt = QDateTime::fromString(d, Qt::ISODate);
        const QDate day = QDate::fromString(d.left(10), Qt::ISODate);
        if (dt.isValid() && dt.time() != QTime(0, 0))
            value = celltext::dateTime(dt);
        else if (day.isValid())
            value = celltext::date(day);
        else
            fromValue = false;
    } else if (type == u"time") {
        const QTime t = durationTime(a.value(kOfficeNs, QLatin1String("time-value")));
        if (t.isValid())
            value = celltext::time(t, t.second() != 0);
        else
            fromValue = false;
    } else if (type == u"boolean") {
        const QStringView b = a.value(kOfficeNs, QLatin1String("boolean-value"));
        value = celltext::truth(b == u"true" || b == u"1");
    } else if (a.hasAttribute(kOfficeNs, QLatin1String("string-value"))) {
        value = a.value(kOfficeNs, QLatin1String("string-value")).toString();
    } else {
        fromValue = false;
    }
    QString paragraphs;
    bool first = true;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement())
            break; // the cell's own end: every child element is read or skipped whole
        if (!xml.isStartElement())
            continue;
        if (!fromValue && xml.namespaceUri() == kTextNs && (xml.name() == u"p" || xml.name() == u"h")) {
            if (!first)
                paragraphs += u'\n';
            first = false;
            paragraphText(xml, paragraphs);
        } else {
            xml.skipCurrentElement(); // notes (office:annotation), pictures, subtables
        }
    }
    return fromValue ? value : paragraphs;
}

} // namespace

bool readOds(const ZipContainer& zip, sheet::Table& table, sheet::Watch* watch, QString* error)
{
    table.kind = QStringLiteral("ODS");
    if (zip.has(QStringLiteral("META-INF/manifest.xml"))) {
        const std::optional<QByteArray> manifest = zip.read(QStringLiteral("META-INF/manifest.xml"), error);
        if (!manifest)
            return false;
        if (manifest->contains("encryption-data")) {
            if (error)
                *error = QStringLiteral("il foglio \u00E8 protetto da password");
            return false;
        }
    }
    const QString part = QStringLiteral("content.xml");
    const std::optional<QByteArray> bytes = zip.read(part, error);
    if (!bytes)
        return false;

    sheet::TableBuilder builder(table, false, watch);
    QXmlStreamReader xml(*bytes);
    bool inSpreadsheet = false;
    bool found = false;
    int tableDepth = 0; // 1 inside the first table, more inside a table within it
    qint64 line = 1;
    constexpr qint64 kColumnLimit = sheet::TableBuilder::kMaxColumns + 1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            const bool tableElement = xml.namespaceUri() == kTableNs;
            if (!inSpreadsheet) {
                inSpreadsheet = name == u"spreadsheet" && xml.namespaceUri() == kOfficeNs;
                continue;
            }
            if (tableElement && name == u"table") {
                if (tableDepth == 0 && found)
                    break; // the first table is read
                found = true;
                ++tableDepth;
                continue;
            }
            if (tableDepth != 1)
                continue;
            if (!tableElement || name != u"table-row")
                continue;
            // One row, maybe standing for several equal rows.
            const qint64 rows = countOf(xml.attributes(), kTableNs, "number-rows-repeated");
            builder.beginRow(int(line));
            qint64 column = 0;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement())
                    break;
                if (!xml.isStartElement())
                    continue;
                if (xml.namespaceUri() != kTableNs ||
                    (xml.name() != u"table-cell" && xml.name() != u"covered-table-cell")) {
                    xml.skipCurrentElement();
                    continue;
                }
                const qint64 repeat = countOf(xml.attributes(), kTableNs, "number-columns-repeated");
                const QString text = cellText(xml);
                // Blank cells, however many a row repeats to fill the sheet's width, are
                // only counted; a cell with text is spelled out up to one past the widest header.
                if (!text.isEmpty()) {
                    for (qint64 k = 0; k < repeat && column + k < kColumnLimit; ++k)
                        builder.cell(int(column + k), text);
                }
                column = std::min(column + repeat, kColumnLimit);
            }
            const qint64 count = std::min<qint64>(rows, std::numeric_limits<int>::max() - line);
            builder.reached(xml.characterOffset(), bytes->size());
            if (!builder.endRow(int(count)))
                break;
            line += count;
            if (line >= std::numeric_limits<int>::max())
                break;
        } else if (xml.isEndElement() && xml.namespaceUri() == kTableNs && xml.name() == u"table") {
            --tableDepth;
            if (tableDepth == 0)
                break;
        }
    }
    if (!xml.hasError() && !found) {
        if (error)
            *error = QStringLiteral("il documento non contiene un foglio di calcolo");
        return false;
    }
    return sheetRead(xml, part, builder, error);
}

} // namespace workbooks
