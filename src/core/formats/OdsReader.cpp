#include "core/formats/CellText.h"
#include "core/formats/RowFeed.h"
#include "core/formats/Workbooks.h"
#include "core/formats/XmlPart.h"
#include "core/formats/ZipContainer.h"

#include <QRegularExpression>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

// The names of the OpenDocument namespaces as expat joins them to a local name.
#define TABLE_NS "urn:oasis:names:tc:opendocument:xmlns:table:1.0\001"
#define OFFICE_NS "urn:oasis:names:tc:opendocument:xmlns:office:1.0\001"
#define TEXT_NS "urn:oasis:names:tc:opendocument:xmlns:text:1.0\001"

namespace workbooks {

namespace {

using namespace xml_part;

// A count (number-columns-repeated, text:c): 1 when absent or not a positive number.
qint64 countIn(const char* value)
{
    bool ok = false;
    const qint64 n = QByteArrayView(value).toLongLong(&ok);
    return ok && n > 0 ? n : 1;
}

qint64 countOf(const char** attributes, const char* name)
{
    return countIn(attribute(attributes, name));
}

// Whether the name whose local name starts at `local` is in the namespace `ns` (as joined to
// a local name). Local names are compared first: they are short, and they tell most names
// apart before the long namespace is.
template <size_t N> bool inNamespace(const char* name, const char* local, const char (&ns)[N])
{
    return size_t(local - name) == N - 1 && std::memcmp(name, ns, N - 1) == 0;
}

template <size_t N> bool named(const char* name, const char* local, const char (&ns)[N], const char* want)
{
    return is(local, want) && inNamespace(name, local, ns);
}

// The attributes of a cell that its reading looks at, found in one pass over them: a sheet
// has millions of cells.
struct CellAttributes
{
    const char* repeated = nullptr; // table:number-columns-repeated
    const char* type = nullptr;     // office:value-type, and the values it names
    const char* value = nullptr;
    const char* dateValue = nullptr;
    const char* timeValue = nullptr;
    const char* booleanValue = nullptr;
    const char* stringValue = nullptr;

    explicit CellAttributes(const char** a)
    {
        for (; *a; a += 2) {
            const char* local = localName(*a);
            if (inNamespace(*a, local, OFFICE_NS)) {
                const char** into = is(local, "value-type")      ? &type
                                    : is(local, "value")         ? &value
                                    : is(local, "date-value")    ? &dateValue
                                    : is(local, "time-value")    ? &timeValue
                                    : is(local, "boolean-value") ? &booleanValue
                                    : is(local, "string-value")  ? &stringValue
                                                                 : nullptr;
                if (into)
                    *into = a[1];
            } else if (named(*a, local, TABLE_NS, "number-columns-repeated")) {
                repeated = a[1];
            }
        }
    }
};

// "PT10H30M05S" as a time of day.
QTime durationTime(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^-?P(?:\\d+D)?T(\\d+)H(\\d+)M(\\d+)(?:[.,]\\d+)?S$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    return QTime(m.captured(1).toInt() % 24, m.captured(2).toInt(), m.captured(3).toInt());
}

// The cell's text from its value, as the value type says: numbers, percentages and currencies
// from office:value, dates and times from their values, truth values as words; nothing when
// the text is that of its paragraphs.
std::optional<QString> valueText(const CellAttributes& a)
{
    const QByteArrayView type(a.type);
    if (type == "float" || type == "currency" || type == "percentage") {
        bool ok = false;
        const double v = QByteArrayView(a.value).toDouble(&ok);
        if (ok)
            return type == "percentage" ? cell_text::percent(v) : cell_text::number(v);
    } else if (type == "date") {
        const QString d = QString::fromUtf8(a.dateValue);
        const QDateTime dt = QDateTime::fromString(d, Qt::ISODate);
        const QDate day = QDate::fromString(d.left(10), Qt::ISODate);
        if (dt.isValid() && dt.time() != QTime(0, 0))
            return cell_text::dateTime(dt);
        if (day.isValid())
            return cell_text::date(day);
    } else if (type == "time") {
        const QTime t = durationTime(QString::fromUtf8(a.timeValue));
        if (t.isValid())
            return cell_text::time(t, t.second() != 0);
    } else if (type == "boolean") {
        const QByteArrayView b(a.booleanValue);
        return cell_text::truth(b == "true" || b == "1");
    } else if (a.stringValue) {
        return QString::fromUtf8(a.stringValue);
    }
    return std::nullopt;
}

// The manifest: whether any part is encrypted.
class ManifestPart : public XmlPart
{
public:
    bool encrypted = false;

private:
    void startElement(const char*, const char* local, const char**) override
    {
        if (is(local, "encryption-data")) {
            encrypted = true;
            stop();
        }
    }
    void endElement(const char*, const char*) override {}
};

// The document's content: the rows of its first table. A row's cells are taken by their
// value type or else from their paragraphs <text:p> and <text:h>: their characters and those
// of their spans and links, with <text:s text:c="n"/> as n spaces, <text:tab/> and
// <text:line-break/>. Notes, pictures and other objects inside a cell are not its text.
class ContentPart : public XmlPart
{
public:
    explicit ContentPart(RowFeed& feed) : m_feed(feed) {}
    bool found = false; // the document holds a table

private:
    static constexpr qint64 kColumnLimit = cell_table::TableBuilder::kMaxColumns + 1;

    void startElement(const char* name, const char* local, const char** attributes) override
    {
        ++m_depth;
        if (m_skipped)
            return;
        if (m_paragraph) {
            if (!inNamespace(name, local, TEXT_NS)) {
                m_skipped = m_depth;
                return;
            }
            if (is(local, "s")) {
                m_text.append(size_t(std::min<qint64>(countOf(attributes, TEXT_NS "c"), 1024)), ' ');
                boundText();
            } else if (is(local, "tab"))
                m_text.push_back('\t');
            else if (is(local, "line-break"))
                m_text.push_back('\n');
            else if (!is(local, "note") && !is(local, "ruby-text"))
                return; // a span, a link: its text is the paragraph's
            m_skipped = m_depth;
            return;
        }
        if (m_cell) {
            if (!m_value && (is(local, "p") || is(local, "h")) && inNamespace(name, local, TEXT_NS)) {
                if (m_paragraphs++ > 0)
                    m_text.push_back('\n');
                m_paragraph = m_depth;
            } else {
                m_skipped = m_depth; // notes (office:annotation), pictures, subtables
            }
            return;
        }
        if (m_row) {
            if ((is(local, "table-cell") || is(local, "covered-table-cell")) && inNamespace(name, local, TABLE_NS)) {
                const CellAttributes cell(attributes);
                m_cell = m_depth;
                m_repeat = countIn(cell.repeated);
                m_value = valueText(cell);
                m_paragraphs = 0;
                m_text.clear();
            } else {
                m_skipped = m_depth;
            }
            return;
        }
        if (!m_inSpreadsheet) {
            m_inSpreadsheet = named(name, local, OFFICE_NS, "spreadsheet");
            return;
        }
        if (named(name, local, TABLE_NS, "table")) {
            if (m_tableDepth == 0 && found) {
                stop(); // the first table is read
                return;
            }
            found = true;
            ++m_tableDepth;
            return;
        }
        if (m_tableDepth == 1 && named(name, local, TABLE_NS, "table-row")) {
            // One row, maybe standing for several equal rows. Past the lines an int counts
            // every row stands at the last of them: a blank one is left out as any other, one
            // with text is refused as lying past a worksheet's last line.
            m_rows = countOf(attributes, TABLE_NS "number-rows-repeated");
            m_feed.beginRow(int(std::min<qint64>(m_line, std::numeric_limits<int>::max())));
            m_column = 0;
            m_row = m_depth;
        }
    }

    void endElement(const char* name, const char* local) override
    {
        const int depth = m_depth--;
        if (m_skipped) {
            if (depth == m_skipped)
                m_skipped = 0;
        } else if (m_paragraph) {
            if (depth == m_paragraph)
                m_paragraph = 0;
        } else if (m_cell) {
            m_cell = 0;
            endCell();
        } else if (m_row) {
            m_row = 0;
            endRow();
        } else if (m_inSpreadsheet && named(name, local, TABLE_NS, "table")) {
            if (--m_tableDepth == 0)
                stop();
        }
    }

    void characters(const char* text, int length) override
    {
        if (m_paragraph && !m_skipped) {
            m_text.append(text, length);
            boundText();
        }
    }

    // A cell's text is refused as soon as it is longer than a cell holds.
    void boundText()
    {
        if (qsizetype(m_text.size()) > cell_table::kMaxCellUtf8)
            refuse(QStringLiteral("riga %1: %2")
                       .arg(m_line)
                       .arg(cell_table::longCellReason(int(std::min(m_column, kColumnLimit)), true)));
    }

    void progress(qint64 done, qint64 total) override { m_feed.reached(done, total); }

    void endCell()
    {
        // Blank cells, however many a row repeats to fill the sheet's width, are only
        // counted; a cell with text is spelled out up to one past the widest header.
        if (m_column < kColumnLimit && (m_value ? !m_value->isEmpty() : !m_text.empty())) {
            if (m_value)
                m_feed.cell(int(m_column), *m_value);
            else
                m_feed.cellUtf8(int(m_column), QByteArrayView(m_text.data(), qsizetype(m_text.size())));
            const qint64 again = std::min(m_repeat, kColumnLimit - m_column) - 1;
            if (again > 0)
                m_feed.cellAgain(int(m_column + 1), int(again));
        }
        m_column = std::min(m_column + m_repeat, kColumnLimit);
    }

    void endRow()
    {
        if (!m_feed.endRow(int(std::min<qint64>(m_rows, std::numeric_limits<int>::max())))) {
            stop(true);
            return;
        }
        m_line = std::min(m_line + std::min(m_rows, kLineLimit), kLineLimit);
    }

    // Far past any line an int counts, so that adding a row's count never overflows.
    static constexpr qint64 kLineLimit = qint64(1) << 61;

    RowFeed& m_feed;
    bool m_inSpreadsheet = false;
    int m_tableDepth = 0; // 1 inside the first table, more inside a table within it
    qint64 m_line = 1;
    // The depths of the elements open: the row, its cell, the cell's paragraph and an element
    // whose content is skipped, each 0 when there is none.
    int m_depth = 0;
    int m_row = 0;
    int m_cell = 0;
    int m_paragraph = 0;
    int m_skipped = 0;
    qint64 m_rows = 1;   // the rows the row stands for
    qint64 m_column = 0; // of the cell
    qint64 m_repeat = 1; // the columns the cell stands for
    std::optional<QString> m_value;
    int m_paragraphs = 0;
    std::string m_text; // of the cell's paragraphs, UTF-8
};

} // namespace

bool readOds(const ZipContainer& zip, cell_table::Table& table, cell_table::Watch* watch, QString* error)
{
    table.kind = cell_table::FileKind::Ods;
    const QString manifestPart = QStringLiteral("META-INF/manifest.xml");
    if (zip.has(manifestPart)) {
        ManifestPart manifest;
        if (!manifest.parse(zip, manifestPart, error))
            return false;
        if (manifest.encrypted) {
            if (error)
                *error = QStringLiteral("il foglio \u00E8 protetto da password");
            return false;
        }
    }
    const QString part = QStringLiteral("content.xml");
    cell_table::TableBuilder builder(table, false, watch);
    RowFeed feed(builder);
    ContentPart content(feed);
    bool parsed = false;
    feed.run([&] { parsed = content.parse(zip, part, error); });
    if (!parsed)
        return false;
    if (!content.found) {
        if (error)
            *error = QStringLiteral("il documento non contiene un foglio di calcolo");
        return false;
    }
    return sheetRead(builder, error);
}

} // namespace workbooks
