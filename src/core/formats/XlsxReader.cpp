#include "core/formats/CellText.h"
#include "core/formats/RowFeed.h"
#include "core/formats/Workbooks.h"
#include "core/formats/XmlPart.h"
#include "core/formats/ZipContainer.h"

#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace workbooks {

namespace {

// How a cell's number is shown, from its number format.
struct Shown
{
    enum Kind : quint8
    {
        Number,
        Percent,
        Date,
        Time,
        DateTime,
        Elapsed, // a duration counted in its largest unit: [h]:mm:ss, [mm]:ss, [ss]
    };
    Kind kind = Number;
    // Of an elapsed time: the unit counted whole ('h', 'm' or 's'), and whether the minutes
    // and the seconds follow it.
    char unit = 0;
    bool minutes = false;
    bool seconds = false;
};

// The formats Excel numbers itself and never writes into the file: dates 14-17 and 27-36,
// 50-58 (East Asian dates), times 18-21 and 45-47 (46 is [h]:mm:ss), date and time 22,
// percentages 9 and 10.
Shown builtInFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return {Shown::Date};
    if (id == 46)
        return {Shown::Elapsed, 'h', true, true};
    if ((id >= 18 && id <= 21) || id == 45 || id == 47)
        return {Shown::Time};
    if (id == 22)
        return {Shown::DateTime};
    if (id == 9 || id == 10)
        return {Shown::Percent};
    return {Shown::Number};
}

// Reads a format code ("dd/mm/yyyy", "#,##0.00\ "€"", "[$-410]d mmmm yyyy;@", "[h]:mm:ss"):
// its first section, without quoted text, escaped characters and bracketed parts, tells
// dates (d, y, or m without h or s), times (h, s), elapsed times (a bracketed [h], [m] or [s],
// the unit counted whole) and percentages apart.
Shown customFormat(const QString& code)
{
    bool date = false, hours = false, seconds = false, month = false, percent = false;
    char elapsed = 0;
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
            if (!elapsed && !inside.isEmpty() && (inside[0] == u'h' || inside[0] == u's' || inside[0] == u'm') &&
                inside.count(inside[0]) == inside.size())
                elapsed = char(inside[0].unicode());
            if (end < 0)
                break;
            i = end;
        } else if (c == u';') {
            break;
        } else {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'y' || l == u'e' || l == u'g')
                date = true;
            else if (l == u'h')
                hours = true;
            else if (l == u's')
                seconds = true;
            else if (l == u'm')
                month = true;
            else if (c == u'%')
                percent = true;
        }
    }
    if (elapsed)
        return {Shown::Elapsed, elapsed, elapsed == 'h' && month, elapsed != 's' && seconds};
    const bool time = hours || seconds;
    // "General" and "0.00E+00" hold e, g and n as format words, not as dates.
    const QString lower = code.toLower();
    if (lower.startsWith(QLatin1String("general")) || lower.contains(QLatin1String("e+")) ||
        lower.contains(QLatin1String("e-")))
        date = false;
    if (month && !time)
        date = true;
    if (date && time)
        return {Shown::DateTime};
    if (date)
        return {Shown::Date};
    if (time)
        return {Shown::Time};
    if (percent)
        return {Shown::Percent};
    return {Shown::Number};
}

// Office's escape of a character that XML cannot carry or that a writer chose to escape:
// "_x000D_" stands for the character U+000D, "_x005F_" for an underscore (so that "_x005F_x000D_"
// is the text "_x000D_" itself).
QString unescapedOffice(QStringView text)
{
    const auto hex = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'0' && u <= u'9'   ? u - u'0'
               : u >= u'A' && u <= u'F' ? u - u'A' + 10
               : u >= u'a' && u <= u'f' ? u - u'a' + 10
                                        : -1;
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int code = 0;
            for (qsizetype k = i + 2; k < i + 6 && code >= 0; ++k)
                code = hex(text[k]) < 0 ? -1 : code * 16 + hex(text[k]);
            if (code >= 0) {
                out += QChar(char16_t(code));
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

bool hasOfficeEscape(QByteArrayView utf8)
{
    // Nearly every cell has no underscore at all: memchr passes over it many bytes at a time,
    // where a search for the pair would start at every byte.
    const char* p = utf8.data();
    const char* const e = p + utf8.size();
    while (p < e && (p = static_cast<const char*>(std::memchr(p, '_', size_t(e - p))))) {
        if (p + 1 < e && p[1] == 'x')
            return true;
        ++p;
    }
    return false;
}

QString notAWorkbook()
{
    return QStringLiteral("\u00E8 un documento di Office ma non una cartella di lavoro di Excel (.xlsx)");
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

using namespace xml_part;

// A part's relationships: <Relationship Id Type Target> by their Id.
class RelationshipsPart : public XmlPart
{
public:
    RelationshipsPart(const QString& folder, QHash<QString, Relationship>& out) : m_folder(folder), m_out(out) {}

private:
    void startElement(const char*, const char* local, const char** attributes) override
    {
        if (!is(local, "Relationship"))
            return;
        if (m_out.size() >= kMaxRelationships) {
            refuse(QStringLiteral("troppe relazioni tra le parti (pi\u00F9 di %1)").arg(kMaxRelationships));
            return;
        }
        const QString type = QString::fromUtf8(attribute(attributes, "Type"));
        m_out.insert(QString::fromUtf8(attribute(attributes, "Id")),
                     {type.mid(type.lastIndexOf(u'/') + 1),
                      resolve(m_folder, QString::fromUtf8(attribute(attributes, "Target")))});
    }
    void endElement(const char*, const char*) override {}

    // As many as a package has parts, and more.
    static constexpr qsizetype kMaxRelationships = 100000;

    QString m_folder;
    QHash<QString, Relationship>& m_out;
};

bool readRelationships(const ZipContainer& zip, const QString& part, QHash<QString, Relationship>& out, QString* error)
{
    const QString rels = relsOf(part);
    if (!zip.has(rels))
        return true;
    return RelationshipsPart(folderOf(part), out).parse(zip, rels, error);
}

// The text of an <si> or <is> element, fed its descendants: its <t>, or the <t> of each run
// <r>; the phonetic hints <rPh> of East Asian text are not part of it.
struct RichText
{
    std::string text; // UTF-8
    int inText = 0;   // the depth inside a <t>
    int skipped = 0;  // the depth inside an <rPh>

    void begin()
    {
        text.clear();
        inText = skipped = 0;
    }
    void start(const char* local)
    {
        if (skipped)
            ++skipped;
        else if (inText)
            ++inText;
        else if (is(local, "t"))
            inText = 1;
        else if (is(local, "rPh"))
            skipped = 1;
    }
    void end()
    {
        if (skipped)
            --skipped;
        else if (inText)
            --inText;
    }
    void characters(const char* s, int length)
    {
        if (inText && !skipped)
            text.append(s, length);
    }
};

struct Workbook
{
    bool date1904 = false;
    // The shared strings one after another, and each one's range of them: the table takes
    // the text whole and a cell that shows a shared string is its range, so that a string
    // shown in a hundred thousand cells is held once.
    QString sharedText;
    std::vector<cell_table::Cell> shared;
    QList<Shown> styles; // by the cell's style index s
};

// Bounds on what the shared strings cost before the sheet is read: a list of a hundred
// thousand cards has a few hundred thousand different texts. Each one costs the parser a
// quarter of a microsecond even when it is empty (<si/>), so the bound on their number is
// also one on the time they take.
constexpr qsizetype kMaxSharedStrings = 2'000'000;
constexpr qsizetype kMaxSharedText = cell_table::TableBuilder::kMaxText;

// The workbook part: its date system and the relationship of its first sheet. The main part
// of a word processor's or a presentation's package is no workbook, and is refused.
class WorkbookPart : public XmlPart
{
public:
    explicit WorkbookPart(Workbook& book) : m_book(book) {}
    QString firstSheetId;

private:
    void startElement(const char*, const char* local, const char** attributes) override
    {
        if (!m_rootSeen) {
            m_rootSeen = true;
            if (!is(local, "workbook"))
                refuse(notAWorkbook());
            return;
        }
        if (is(local, "workbookPr")) {
            const char* d = attribute(attributes, "date1904");
            m_book.date1904 = d && (is(d, "1") || is(d, "true"));
        } else if (is(local, "sheet") && firstSheetId.isEmpty()) {
            if (const char* id = namespacedAttribute(attributes, "id"))
                firstSheetId = QString::fromUtf8(id);
        }
    }
    void endElement(const char*, const char*) override {}

    Workbook& m_book;
    bool m_rootSeen = false;
};

// The shared strings: the text of each <si>, in order. Their number and their characters are
// bounded as they are read, and so is each one's length, as a cell's.
class StringsPart : public XmlPart
{
public:
    StringsPart(const QString& part, Workbook& book, cell_table::Watch* watch)
        : m_part(part), m_book(book), m_watch(watch)
    {}

private:
    void startElement(const char*, const char* local, const char** attributes) override
    {
        if (m_depth > 0) {
            ++m_depth;
            m_text.start(local);
        } else if (is(local, "si")) {
            m_depth = 1;
            m_text.begin();
        } else if (is(local, "sst")) {
            // Room is made for what the part claims, within the bound and up to a million.
            qint64 claimed = 0;
            for (const char* count : {attribute(attributes, "count"), attribute(attributes, "uniqueCount")})
                claimed = std::max(claimed, QByteArrayView(count).toLongLong());
            if (claimed > kMaxSharedStrings)
                return tooMany();
            m_book.shared.reserve(size_t(std::clamp<qint64>(claimed, 0, 1 << 20)));
        }
    }
    void endElement(const char*, const char*) override
    {
        if (m_depth == 0)
            return;
        if (--m_depth > 0) {
            m_text.end();
            return;
        }
        if (qsizetype(m_book.shared.size()) >= kMaxSharedStrings)
            return tooMany();
        QString& text = m_book.sharedText;
        const qsizetype at = text.size();
        const QByteArrayView utf8(m_text.text.data(), qsizetype(m_text.text.size()));
        // UTF-8 never takes fewer bytes than UTF-16 takes code units.
        if (at + utf8.size() > kMaxSharedText)
            return tooMuchText();
        if (text.capacity() < at + utf8.size())
            text.reserve(std::min(std::max(2 * text.capacity(), at + utf8.size()), kMaxSharedText));
        text.resize(at + utf8.size());
        QChar* end = m_decoder.appendToBuffer(text.data() + at, utf8);
        text.resize(end - text.constData());
        if (hasOfficeEscape(utf8)) {
            const QString unescaped = unescapedOffice(QStringView(text).sliced(at));
            text.truncate(at);
            text += unescaped;
        }
        m_book.shared.push_back({quint32(at), quint32(text.size() - at)});
    }
    void characters(const char* text, int length) override
    {
        if (m_depth == 0)
            return;
        m_text.characters(text, length);
        if (qsizetype(m_text.text.size()) > cell_table::kMaxCellUtf8)
            refuse(QStringLiteral("%1: il testo n. %2 ha pi\u00F9 di 32.767 caratteri, pi\u00F9 di quanti ne tenga "
                                  "una cella")
                       .arg(m_part)
                       .arg(m_book.shared.size() + 1));
    }
    void progress(qint64, qint64) override
    {
        if (m_watch && m_watch->stop.load(std::memory_order_relaxed))
            stop(true);
    }
    void tooMany()
    {
        refuse(QStringLiteral("%1: pi\u00F9 di %2 milioni di testi, pi\u00F9 di quanti un foglio da importare ne "
                              "possa mostrare")
                   .arg(m_part)
                   .arg(kMaxSharedStrings / 1000000));
    }
    void tooMuchText()
    {
        refuse(QStringLiteral("%1: pi\u00F9 di %2 milioni di caratteri di testo, pi\u00F9 di quanti un foglio da "
                              "importare ne possa mostrare")
                   .arg(m_part)
                   .arg(kMaxSharedText / 1000000));
    }

    const QString& m_part;
    Workbook& m_book;
    cell_table::Watch* m_watch;
    int m_depth = 0; // inside an <si>
    RichText m_text;
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// The styles: the custom number formats and the number format of each cell format <xf> in
// <cellXfs>, by which a cell's style index s says how its number is shown.
class StylesPart : public XmlPart
{
public:
    explicit StylesPart(Workbook& book) : m_book(book) {}

    void finish()
    {
        for (int id : std::as_const(m_formats))
            m_book.styles.append(m_custom.contains(id) ? m_custom.value(id) : builtInFormat(id));
    }

private:
    void startElement(const char*, const char* local, const char** attributes) override
    {
        ++m_depth;
        if (m_skipUntil)
            return;
        // Excel keeps at most 64 000 cell formats: those past them are read as plain numbers.
        if (is(local, "numFmt") && m_custom.size() < kMaxFormats) {
            m_custom.insert(QByteArrayView(attribute(attributes, "numFmtId")).toInt(),
                            customFormat(QString::fromUtf8(attribute(attributes, "formatCode"))));
        } else if (is(local, "cellXfs")) {
            m_inCellXfs = true;
        } else if (m_inCellXfs && is(local, "xf")) {
            if (m_formats.size() < kMaxFormats)
                m_formats.append(QByteArrayView(attribute(attributes, "numFmtId")).toInt());
            m_skipUntil = m_depth; // what an <xf> holds is not read
        }
    }
    void endElement(const char*, const char* local) override
    {
        if (m_skipUntil) {
            if (m_depth-- == m_skipUntil)
                m_skipUntil = 0;
            return;
        }
        --m_depth;
        if (is(local, "cellXfs"))
            m_inCellXfs = false;
    }

    static constexpr qsizetype kMaxFormats = 65536;

    Workbook& m_book;
    QHash<int, Shown> m_custom;
    QList<int> m_formats;
    bool m_inCellXfs = false;
    int m_depth = 0;
    int m_skipUntil = 0; // the depth of the element whose content is skipped
};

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

// A duration of `days` as its format shows it: "255:00:00" for [h]:mm:ss, "90:30" for [m]:ss.
QString elapsedTime(double days, const Shown& shown)
{
    const double rounded = std::round(std::abs(days) * 86400.0);
    if (!std::isfinite(rounded) || rounded > 1e15)
        return cell_text::number(days);
    const qint64 total = qint64(rounded);
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString out = days < 0 && total > 0 ? QStringLiteral("-") : QString();
    if (shown.unit == 'h') {
        out += QString::number(total / 3600);
        if (shown.minutes || shown.seconds)
            out += u':' + two(total / 60 % 60);
        if (shown.seconds)
            out += u':' + two(total % 60);
    } else if (shown.unit == 'm') {
        out += QString::number(total / 60);
        if (shown.seconds)
            out += u':' + two(total % 60);
    } else {
        out += QString::number(total);
    }
    return out;
}

QString shownNumber(double v, const Shown& shown, bool date1904)
{
    // Dates before the workbook's first day or past year 9999 are shown as numbers.
    const bool datable = v >= 0 && v < 2958466;
    switch (shown.kind) {
    case Shown::Percent:
        return cell_text::percent(v);
    case Shown::Date:
        if (datable)
            return cell_text::date(serialDate(v, date1904).date());
        break;
    case Shown::Time:
        if (datable) {
            const QTime t = serialDate(v, date1904).time();
            return cell_text::time(t, t.second() != 0);
        }
        break;
    case Shown::DateTime:
        if (datable)
            return cell_text::dateTime(serialDate(v, date1904));
        break;
    case Shown::Elapsed:
        return elapsedTime(v, shown);
    case Shown::Number:
        break;
    }
    return cell_text::number(v);
}

// A whole number written as cell_text::number writes it ("1998", "-5", "0"): no leading zero,
// no sign but a minus, few enough digits to be exact as a double. Such a number is its own text.
bool plainInteger(QByteArrayView n)
{
    const QByteArrayView digits = n.startsWith('-') ? n.sliced(1) : n;
    if (digits.isEmpty() || digits.size() > 15 || (digits[0] == '0' && (digits.size() > 1 || n.size() > 1)))
        return false;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Column from a cell reference "B12": 1 for A, 26 for Z, 27 for AA; 0 when there is none.
int columnOf(const char* ref)
{
    int column = 0;
    for (const char* p = ref; p && *p; ++p) {
        const char u = *p;
        if (u >= 'A' && u <= 'Z')
            column = column * 26 + (u - 'A' + 1);
        else if (u >= 'a' && u <= 'z')
            column = column * 26 + (u - 'a' + 1);
        else
            break;
        if (column > 1 << 20)
            return 1 << 20;
    }
    return column;
}

// The worksheet: each <row> and its cells <c>, their value <v> or inline string <is> shown as
// the cell's type t and style s say.
class SheetPart : public XmlPart
{
public:
    SheetPart(const QString& part, const Workbook& book, RowFeed& feed) : m_part(part), m_book(book), m_feed(feed) {}

private:
    enum class Type
    {
        Number,
        Shared,
        Inline,
        Truth,
        Text, // a formula's text, an error value
        Date,
    };
    enum class Child
    {
        None,
        Value,
        Inline,
        Skipped, // a formula <f>, extensions
    };

    void startElement(const char*, const char* local, const char** attributes) override
    {
        if (m_cellDepth > 0) {
            ++m_cellDepth;
            if (m_cellDepth == 2) {
                if (is(local, "v")) {
                    m_child = Child::Value;
                    m_value.clear();
                } else if (is(local, "is")) {
                    m_child = Child::Inline;
                    m_hasInline = true;
                    m_inline.begin();
                } else {
                    m_child = Child::Skipped;
                }
            } else if (m_child == Child::Inline) {
                m_inline.start(local);
            }
            return;
        }
        if (is(local, "row")) {
            // Past the lines an int counts a row stands at the last of them, refused there
            // when it has text.
            constexpr int most = std::numeric_limits<int>::max();
            const qint64 r = QByteArrayView(attribute(attributes, "r")).toLongLong();
            m_line = r > m_line ? int(std::min<qint64>(r, most)) : m_line == most ? most : m_line + 1;
            m_inRow = true;
            m_nextColumn = 0;
            m_feed.beginRow(m_line);
        } else if (m_inRow && is(local, "c")) {
            m_cellDepth = 1;
            m_child = Child::None;
            // The reference r, the type t and the style s, in one pass: a sheet has millions of cells.
            const char* ref = nullptr;
            const char* t = nullptr;
            const char* style = nullptr;
            for (const char** a = attributes; *a; a += 2) {
                if (a[0][0] == 'r' && a[0][1] == 0)
                    ref = a[1];
                else if (a[0][0] == 't' && a[0][1] == 0)
                    t = a[1];
                else if (a[0][0] == 's' && a[0][1] == 0)
                    style = a[1];
            }
            m_ref.assign(ref ? ref : "");
            const int c = columnOf(ref);
            m_column = c > 0 ? c - 1 : m_nextColumn;
            m_nextColumn = m_column + 1;
            m_type = !t                           ? Type::Number
                     : is(t, "s")                 ? Type::Shared
                     : is(t, "inlineStr")         ? Type::Inline
                     : is(t, "b")                 ? Type::Truth
                     : is(t, "str") || is(t, "e") ? Type::Text
                     : is(t, "d")                 ? Type::Date
                                                  : Type::Number;
            m_style = style ? QByteArrayView(style).toInt() : 0;
            m_value.clear();
            m_hasInline = false;
        }
    }

    void endElement(const char*, const char* local) override
    {
        if (m_cellDepth > 0) {
            if (m_cellDepth == 1) {
                m_cellDepth = 0;
                endCell();
                return;
            }
            if (m_cellDepth > 2 && m_child == Child::Inline)
                m_inline.end();
            if (--m_cellDepth == 1)
                m_child = Child::None;
            return;
        }
        if (is(local, "row")) {
            m_inRow = false;
            if (!m_feed.endRow())
                stop(true);
        } else if (is(local, "sheetData")) {
            stop();
        }
    }

    void characters(const char* text, int length) override
    {
        if (m_child == Child::Value)
            m_value.append(text, length);
        else if (m_child == Child::Inline)
            m_inline.characters(text, length);
        else
            return;
        // A cell longer than a cell holds is refused as soon as it is, not read to its end.
        if (qsizetype(m_value.size()) > cell_table::kMaxCellUtf8 ||
            qsizetype(m_inline.text.size()) > cell_table::kMaxCellUtf8)
            refuse(QStringLiteral("riga %1: %2").arg(m_line).arg(cell_table::longCellReason(m_column, true)));
    }

    void progress(qint64 done, qint64 total) override { m_feed.reached(done, total); }

    void endCell()
    {
        const QByteArrayView value(m_value.data(), qsizetype(m_value.size()));
        QStringView text;
        QString made;
        switch (m_type) {
        case Type::Shared: {
            // A shared string cell without an index is empty, as spreadsheets show it.
            if (value.trimmed().isEmpty())
                return;
            bool ok = false;
            const qint64 index = value.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= qint64(m_book.shared.size())) {
                refuse(QStringLiteral("%1: la cella %2 rimanda a un testo che non c'\u00E8")
                           .arg(m_part, QString::fromStdString(m_ref)));
                return;
            }
            m_feed.sharedCell(m_column, quint32(index));
            return;
        }
        case Type::Inline:
        case Type::Text: {
            // An inline string, or a formula's text or an error value.
            const QByteArrayView utf8 =
                m_hasInline ? QByteArrayView(m_inline.text.data(), qsizetype(m_inline.text.size())) : value;
            if (utf8.isEmpty())
                return;
            if (hasOfficeEscape(utf8))
                text = made = unescapedOffice(QString::fromUtf8(utf8));
            else
                m_feed.cellUtf8(m_column, utf8);
            break;
        }
        case Type::Truth:
            if (!value.trimmed().isEmpty())
                text = made = cell_text::truth(value.trimmed() != QByteArrayView("0"));
            break;
        case Type::Date: {
            const QString written = QString::fromUtf8(value);
            const QDateTime dt = QDateTime::fromString(written.trimmed(), Qt::ISODate);
            text = made = !dt.isValid()              ? written
                          : dt.time() == QTime(0, 0) ? cell_text::date(dt.date())
                                                     : cell_text::dateTime(dt);
            break;
        }
        case Type::Number: {
            const QByteArrayView number = value.trimmed();
            if (number.isEmpty())
                break;
            const Shown shown = m_style >= 0 && m_style < m_book.styles.size() ? m_book.styles[m_style] : Shown{};
            bool ok = false;
            const double v = number.toDouble(&ok);
            if (!ok || (shown.kind == Shown::Number && plainInteger(number))) {
                m_feed.cellUtf8(m_column, ok ? number : value);
                return;
            }
            text = made = shownNumber(v, shown, m_book.date1904);
            break;
        }
        }
        if (!text.isEmpty())
            m_feed.cell(m_column, text);
    }

    const QString& m_part;
    const Workbook& m_book;
    RowFeed& m_feed;
    int m_line = 0;
    bool m_inRow = false;
    int m_nextColumn = 0;

    // The cell being read.
    int m_cellDepth = 0; // 1 on the <c> itself, more inside it; 0 outside a cell
    Child m_child = Child::None;
    int m_column = 0;
    Type m_type = Type::Number;
    int m_style = 0;
    std::string m_ref;
    std::string m_value; // UTF-8
    bool m_hasInline = false;
    RichText m_inline;
};

bool readSheet(const ZipContainer& zip, const QString& part, Workbook& book, cell_table::Table& table,
               cell_table::Watch* watch, QString* error)
{
    cell_table::TableBuilder builder(table, false, watch);
    RowFeed feed(builder);
    if (!book.shared.empty()) {
        builder.shareText(std::move(book.sharedText));
        feed.shareText(&book.shared);
    }
    SheetPart sheet(part, book, feed);
    bool parsed = false;
    feed.run([&] { parsed = sheet.parse(zip, part, error); });
    if (!parsed)
        return false;
    builder.finish();
    return sheetRead(builder, error);
}

} // namespace

bool sheetRead(cell_table::TableBuilder& builder, QString* error)
{
    builder.finish(); // the rows held while the header was looked for, in a short sheet
    if (const auto& refusal = builder.refusal()) {
        if (error)
            *error = refusal->line > 0 ? QStringLiteral("riga %1: %2").arg(refusal->line).arg(refusal->reason)
                                       : refusal->reason;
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
    builder.reached(1, 1);
    return true;
}

bool readXlsx(const ZipContainer& zip, cell_table::Table& table, cell_table::Watch* watch, QString* error)
{
    table.kind = cell_table::FileKind::Xlsx;
    const auto refuse = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // The package's relationships name the workbook part wherever it lies; xl/workbook.xml
    // is where it is when a writer left them out.
    QHash<QString, Relationship> rootRels;
    if (!readRelationships(zip, QString(), rootRels, error))
        return false;
    QString workbookPart;
    for (const Relationship& r : std::as_const(rootRels)) {
        if (r.type == u"officeDocument")
            workbookPart = r.target;
    }
    if (workbookPart.isEmpty()) {
        for (const QString& part : {QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/workbook.bin")}) {
            if (zip.has(part))
                workbookPart = part;
        }
        if (workbookPart.isEmpty())
            return refuse(notAWorkbook()); // another kind of package
    }
    // Excel's binary workbook has the same package, with parts of records instead of XML.
    if (workbookPart.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
        return refuse(QStringLiteral("\u00E8 una cartella di lavoro binaria di Excel (.xlsb): salvarla come .xlsx, "
                                     ".ods o .csv"));
    Workbook book;
    WorkbookPart workbook(book);
    if (!workbook.parse(zip, workbookPart, error))
        return false;
    const QString firstSheetId = workbook.firstSheetId;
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
    if (sheetPart.isEmpty())
        return refuse(QStringLiteral("la cartella di lavoro non ha fogli"));
    if (!stringsPart.isEmpty() && !StringsPart(stringsPart, book, watch).parse(zip, stringsPart, error))
        return false;
    if (watch && watch->stop.load(std::memory_order_relaxed))
        return refuse(QStringLiteral("la lettura \u00E8 stata annullata"));
    if (!stylesPart.isEmpty()) {
        StylesPart styles(book);
        if (!styles.parse(zip, stylesPart, error))
            return false;
        styles.finish();
    }
    return readSheet(zip, sheetPart, book, table, watch, error);
}

} // namespace workbooks
