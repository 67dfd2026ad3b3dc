#include "core/formats/CellText.h"
#include "core/formats/Workbooks.h"
#include "core/formats/ZipContainer.h"

#include <QHash>
#include <QList>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace workbooks {

namespace {

// How a cell's number is shown, from its number format.
enum class Shown
{
    Number,
    Percent,
    Date,
    Time,
    DateTime,
};

// The formats Excel numbers itself and never writes into the file: dates 14-17 and 27-36,
// 50-58 (East Asian dates), times 18-21 and 45-47, date and time 22, percentages 9 and 10.
Shown builtInFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return Shown::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return Shown::Time;
    if (id == 22)
        return Shown::DateTime;
    if (id == 9 || id == 10)
        return Shown::Percent;
    return Shown::Number;
}

// Reads a format code ("dd/mm/yyyy", "#,##0.00\ "€"", "[$-410]d mmmm yyyy;@"): its first
// section, without quoted text, escaped characters and bracketed parts, tells dates (d, y,
// or m without h or s), times (h, s) and percentages apart.
Shown customFormat(const QString& code)
{
    bool date = false, time = false, month = false, percent = false;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it stands
        } else if (c == u'[') {
            // [h], [mm] and [ss] are elapsed times; [Red], [$€-410] and the like are not.
            const qsizetype end = code.indexOf(u']', i);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (!inside.isEmpty() && (inside[0] == u'h' || inside[0] == u's' || inside[0] == u'm') &&
                inside.count(inside[0]) == inside.size())
                time = true;
            if (end < 0)
                break;
            i = end;
        } else if (c == u';') {
            break;
        } else {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'y' || l == u'e' || l == u'g')
                date = true;
            else if (l == u'h' || l == u's')
                time = true;
            else if (l == u'm')
                month = true;
            else if (c == u'%')
                percent = true;
        }
    }
    // "General" and "0.00E+00" hold e, g and n as format words, not as dates.
    const QString lower = code.toLower();
    if (lower.startsWith(QLatin1String("general")) || lower.contains(QLatin1String("e+")) ||
        lower.contains(QLatin1String("e-")))
        date = false;
    if (month && !time)
        date = true;
    if (date && time)
        return Shown::DateTime;
    if (date)
        return Shown::Date;
    if (time)
        return Shown::Time;
    if (percent)
        return Shown::Percent;
    return Shown::Number;
}

// A part's path inside the container from a relationship's target, relative to the folder
// of the part that names it ("worksheets/sheet1.xml" from "xl/workbook.xml") or absolute
// ("/xl/worksheets/sheet1.xml").
QString resolve(const QString& folder, const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts = folder.isEmpty() ? QStringList() : folder.split(u'/');
    for (const QString& p : target.split(u'/')) {
        if (p == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (p != QLatin1String(".") && !p.isEmpty())
            parts.append(p);
    }
    return parts.join(u'/');
}

QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

QString relsOf(const QString& part)
{
    const QString folder = folderOf(part);
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + name + QStringLiteral(".rels");
}

struct Relationship
{
    QString type; // the last word of the type: officeDocument, worksheet, sharedStrings, styles
    QString target;
};

bool readRelationships(const ZipContainer& zip, const QString& part, QHash<QString, Relationship>& out, QString* error)
{
    const QString rels = relsOf(part);
    if (!zip.has(rels))
        return true;
    const std::optional<QByteArray> bytes = zip.read(rels, error);
    if (!bytes)
        return false;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship") {
            const QXmlStreamAttributes a = xml.attributes();
            const QString type = a.value(QLatin1String("Type")).toString();
            out.insert(a.value(QLatin1String("Id")).toString(),
                       {type.mid(type.lastIndexOf(u'/') + 1),
                        resolve(folderOf(part), a.value(QLatin1String("Target")).toString())});
        }
    }
    if (xml.hasError()) {
        if (error)
            *error = damaged(xml, rels);
        return false;
    }
    return true;
}

// The text of an <si> or <is> element: its <t>, or the <t> of each run <r>; the phonetic
// hints <rPh> of East Asian text are not part of it.
QString richText(QXmlStreamReader& xml)
{
    QString text;
    const QStringView outer = xml.name();
    const QString end = outer.toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == end)
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"t")
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.name() == u"rPh")
            xml.skipCurrentElement();
    }
    return text;
}

struct Workbook
{
    bool date1904 = false;
    QStringList strings;
    QList<Shown> styles; // by the cell's style index s
};

bool readStrings(const ZipContainer& zip, const QString& part, Workbook& book, QString* error)
{
    const std::optional<QByteArray> bytes = zip.read(part, error);
    if (!bytes)
        return false;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            book.strings.append(richText(xml));
    }
    if (xml.hasError()) {
        if (error)
            *error = damaged(xml, part);
        return false;
    }
    return true;
}

bool readStyles(const ZipContainer& zip, const QString& part, Workbook& book, QString* error)
{
    const std::optional<QByteArray> bytes = zip.read(part, error);
    if (!bytes)
        return false;
    QXmlStreamReader xml(*bytes);
    QHash<int, Shown> custom;
    QList<int> formats;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt") {
                const QXmlStreamAttributes a = xml.attributes();
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                              customFormat(a.value(QLatin1String("formatCode")).toString()));
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf") {
                formats.append(xml.attributes().value(QLatin1String("numFmtId")).toInt());
                xml.skipCurrentElement();
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    if (xml.hasError()) {
        if (error)
            *error = damaged(xml, part);
        return false;
    }
    for (int id : formats)
        book.styles.append(custom.contains(id) ? custom.value(id) : builtInFormat(id));
    return true;
}

// A serial day number of the workbook's date system: days since 30 December 1899 (where
// 1900 is counted as a leap year, as Lotus 1-2-3 did, so days before 1 March 1900 are one
// day off), or since 1 January 1904.
QDateTime serialDate(double serial, bool date1904)
{
    const double days = std::floor(serial);
    QDate base = date1904 ? QDate(1904, 1, 1) : (serial < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    const qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    QDateTime dt(base.addDays(qint64(days)), QTime(0, 0));
    return dt.addMSecs(ms);
}

QString shownNumber(double v, Shown shown, bool date1904)
{
    // Dates before the workbook's first day or past year 9999 are shown as numbers.
    const bool datable = v >= 0 && v < 2958466;
    switch (shown) {
    case Shown::Percent:
        return celltext::percent(v);
    case Shown::Date:
        if (datable)
            return celltext::date(serialDate(v, date1904).date());
        break;
    case Shown::Time:
        if (datable) {
            const QTime t = serialDate(v, date1904).time();
            return celltext::time(t, t.second() != 0);
        }
        break;
    case Shown::DateTime:
        if (datable)
            return celltext::dateTime(serialDate(v, date1904));
        break;
    case Shown::Number:
        break;
    }
    return celltext::number(v);
}

// Column from a cell reference "B12": 1 for A, 26 for Z, 27 for AA; 0 when there is none.
int columnOf(QStringView ref)
{
    int column = 0;
    for (QChar c : ref) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            column = column * 26 + (u - u'A' + 1);
        else if (u >= u'a' && u <= u'z')
            column = column * 26 + (u - u'a' + 1);
        else
            break;
        if (column > 1 << 20)
            return 1 << 20;
    }
    return column;
}

bool readSheet(const ZipContainer& zip, const QString& part, const Workbook& book, sheet::Table& table,
               sheet::Watch* watch, QString* error)
{
    const std::optional<QByteArray> bytes = zip.read(part, error);
    if (!bytes)
        return false;
    sheet::TableBuilder builder(table, false, watch);
    QXmlStreamReader xml(*bytes);
    int line = 0;
    bool inRow = false;
    int nextColumn = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == u"row") {
                const int r = xml.attributes().value(QLatin1String("r")).toInt();
                line = r > line ? r : line + 1;
                inRow = true;
                nextColumn = 0;
                builder.beginRow(line);
            } else if (inRow && name == u"c") {
                const QXmlStreamAttributes a = xml.attributes();
                const int c = columnOf(a.value(QLatin1String("r")));
                const int column = c > 0 ? c - 1 : nextColumn;
                nextColumn = column + 1;
                const QStringView type = a.value(QLatin1String("t"));
                const int style = a.value(QLatin1String("s")).toInt();
                QString value;
                QString inlineText;
                bool hasInline = false;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isEndElement() && xml.name() == u"c")
                        break;
                    if (!xml.isStartElement())
                        continue;
                    if (xml.name() == u"v") {
                        value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    } else if (xml.name() == u"is") {
                        inlineText = richText(xml);
                        hasInline = true;
                    } else {
                        xml.skipCurrentElement(); // a formula <f>, extensions
                    }
                }
                QString text;
                if (type == u"s") {
                    bool ok = false;
                    const int index = value.toInt(&ok);
                    if (!ok || index < 0 || index >= book.strings.size()) {
                        if (error)
                            *error = QStringLiteral("%1: la cella %2 rimanda a un testo che non c'\u00E8")
                                         .arg(part, a.value(QLatin1String("r")).toString());
                        return false;
                    }
                    text = book.strings[index];
                } else if (type == u"inlineStr") {
                    text = hasInline ? inlineText : value;
                } else if (type == u"b") {
                    text = value.trimmed().isEmpty() ? QString() : celltext::truth(value.trimmed() != u"0");
                } else if (type == u"str" || type == u"e") {
                    text = value;
                } else if (type == u"d") {
                    const QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODate);
                    text = !dt.isValid()              ? value
                           : dt.time() == QTime(0, 0) ? celltext::date(dt.date())
                                                      : celltext::dateTime(dt);
                } else if (!value.trimmed().isEmpty()) {
                    bool ok = false;
                    const double v = value.trimmed().toDouble(&ok);
                    const Shown shown = style >= 0 && style < book.styles.size() ? book.styles[style] : Shown::Number;
                    text = ok ? shownNumber(v, shown, book.date1904) : value;
                }
                if (!text.isEmpty())
                    builder.cell(column, text);
            }
        } else if (xml.isEndElement() && xml.name() == u"row") {
            inRow = false;
            builder.reached(xml.characterOffset(), bytes->size());
            if (!builder.endRow())
                break;
        } else if (xml.isEndElement() && xml.name() == u"sheetData") {
            break;
        }
    }
    return sheetRead(xml, part, builder, error);
}

} // namespace

QString damaged(const QXmlStreamReader& xml, const QString& part)
{
    return QStringLiteral("%1 danneggiato (riga %2: %3)").arg(part).arg(xml.lineNumber()).arg(xml.errorString());
}

bool sheetRead(const QXmlStreamReader& xml, const QString& part, const sheet::TableBuilder& builder, QString* error)
{
    if (xml.hasError()) {
        if (error)
            *error = damaged(xml, part);
        return false;
    }
    if (builder.stopped()) {
        if (error)
            *error = QStringLiteral("la lettura \u00E8 stata annullata");
        return false;
    }
    if (builder.tooLarge()) {
        if (error)
            *error = QStringLiteral("il foglio \u00E8 troppo grande per essere importato");
        return false;
    }
    return true;
}

bool readXlsx(const ZipContainer& zip, sheet::Table& table, sheet::Watch* watch, QString* error)
{
    table.kind = QStringLiteral("XLSX");
    // The package's relationships name the workbook part; xl/workbook.xml is where every
    // writer puts it.
    QHash<QString, Relationship> rootRels;
    if (!readRelationships(zip, QString(), rootRels, error))
        return false;
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const Relationship& r : std::as_const(rootRels)) {
        if (r.type == u"officeDocument")
            workbookPart = r.target;
    }
    const std::optional<QByteArray> workbookBytes = zip.read(workbookPart, error);
    if (!workbookBytes)
        return false;

    Workbook book;
    QString firstSheetId;
    {
        QXmlStreamReader xml(*workbookBytes);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"workbookPr") {
                const QStringView d = xml.attributes().value(QLatin1String("date1904"));
                book.date1904 = d == u"1" || d == u"true";
            } else if (xml.name() == u"sheet" && firstSheetId.isEmpty()) {
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                        firstSheetId = a.value().toString();
                }
            }
        }
        if (xml.hasError()) {
            if (error)
                *error = damaged(xml, workbookPart);
            return false;
        }
    }
    QHash<QString, Relationship> rels;
    if (!readRelationships(zip, workbookPart, rels, error))
        return false;
    QString sheetPart, stringsPart, stylesPart;
    for (auto it = rels.constBegin(); it != rels.constEnd(); ++it) {
        if (it.key() == firstSheetId)
            sheetPart = it->target;
        else if (it->type == u"sharedStrings")
            stringsPart = it->target;
        else if (it->type == u"styles")
            stylesPart = it->target;
    }
    if (sheetPart.isEmpty()) {
        if (error)
            *error = QStringLiteral("la cartella di lavoro non ha fogli");
        return false;
    }
    if (!stringsPart.isEmpty() && !readStrings(zip, stringsPart, book, error))
        return false;
    if (!stylesPart.isEmpty() && !readStyles(zip, stylesPart, book, error))
        return false;
    return readSheet(zip, sheetPart, book, table, watch, error);
}

} // namespace workbooks
