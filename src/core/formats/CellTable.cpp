#include "core/formats/CellTable.h"

#include "core/formats/ColumnMatch.h"

#include <algorithm>
#include <utility>
#include <functional>
#include <limits>

namespace cell_table {

bool blank(QStringView cell)
{
    for (QChar c : cell) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

QString kindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Csv:
        return QStringLiteral("CSV");
    case FileKind::Xlsx:
        return QStringLiteral("XLSX");
    case FileKind::Ods:
        return QStringLiteral("ODS");
    case FileKind::Xls:
        return QStringLiteral("XLS");
    case FileKind::Html:
        return QStringLiteral("HTML");
    case FileKind::Unknown:
        break;
    }
    return {};
}

QString columnLetters(int column)
{
    QString name;
    for (qint64 c = qint64(column) + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(char16_t(u'A' + (c - 1) % 26)));
    return name;
}

QString longCellReason(int column, bool letters)
{
    return QStringLiteral("la cella della colonna %1 ha pi\u00F9 di 32.767 caratteri, pi\u00F9 di quanti ne tenga un "
                          "foglio di calcolo")
        .arg(letters ? columnLetters(column) : QString::number(qint64(column) + 1));
}

QStringList Table::rowCells(qsizetype row) const
{
    QStringList out;
    out.reserve(columns());
    for (qsizetype c = 0; c < columns(); ++c)
        out.append(cell(row, c).toString());
    return out;
}

namespace {

// How many fields of a card a row's cells name as headers.
int namedFields(const QStringList& cells)
{
    QList<card::Field> named;
    for (const QString& c : cells) {
        if (const column_match::Choice f = column_match::fieldFor(c); f && !named.contains(*f))
            named.append(*f);
    }
    return int(named.size());
}

} // namespace

TableBuilder::TableBuilder(Table& table, bool wholeRows, Watch* watch)
    : m_table(table), m_watch(watch), m_wholeRows(wholeRows)
{}

void TableBuilder::beginRow(int line)
{
    m_line = line;
    m_given = 0;
    m_lastText = -1;
    m_beyond = false;
    m_lastColumn = -1;
    m_lastHadText = false;
    m_textStart = copies().size();
    if (m_header) {
        m_row.assign(size_t(m_table.columns()), Cell{});
    } else {
        m_headerCells.clear();
        m_headerRanges.clear();
    }
}

void TableBuilder::refuse(int line, const QString& reason)
{
    if (!m_refusal)
        m_refusal = Refusal{line, reason};
}

void TableBuilder::cell(int column, QStringView text)
{
    if (m_tooLarge || m_refusal || column < 0)
        return;
    if (text.size() > kMaxCellLength) {
        refuse(m_line, longCellReason(column, !m_wholeRows));
        return;
    }
    m_given = std::max(m_given, column + 1);
    const bool hasText = !blank(text);
    if (hasText)
        m_lastText = std::max(m_lastText, column);
    m_lastColumn = column;
    m_lastHadText = hasText;
    if (!m_header) {
        // Until the header is found a row is kept as strings: it may be the header.
        if (column >= kMaxColumns) {
            if (hasText)
                m_tooLarge = true;
            return;
        }
        while (m_headerCells.size() <= column) {
            m_headerCells.append(QString());
            m_headerRanges.append(-1);
        }
        m_headerCells[column] = text.toString();
        // A part of the table's own text stays a part of it should the row turn out to be data.
        const QChar* begin = m_table.text.constData();
        const std::less_equal<const QChar*> atOrBefore;
        m_headerRanges[column] = (m_inPlace || m_sharing) && atOrBefore(begin, text.data()) &&
                                         atOrBefore(text.data() + text.size(), begin + m_table.text.size())
                                     ? qint64(text.data() - begin)
                                     : -1;
        return;
    }
    if (column >= m_table.columns()) {
        m_beyond = m_beyond || hasText;
        return;
    }
    if (text.isEmpty())
        return;
    if (m_inPlace || m_sharing) {
        // A view of the table's own text is kept as its range.
        const QChar* begin = m_table.text.constData();
        const std::less_equal<const QChar*> atOrBefore;
        if (atOrBefore(begin, text.data()) && atOrBefore(text.data() + text.size(), begin + m_table.text.size())) {
            m_row[size_t(column)] = {quint32(text.data() - begin), quint32(text.size())};
            return;
        }
    }
    QString& pool = copies();
    if (pool.size() - m_sharedText + text.size() > kMaxText) {
        m_tooLarge = true;
        return;
    }
    m_row[size_t(column)] = {quint32(pool.size()) | (m_inPlace ? kCopied : 0u), quint32(text.size())};
    pool += text;
}

void TableBuilder::cellAgain(int column, int count)
{
    const int from = m_lastColumn;
    if (m_tooLarge || m_refusal || from < 0 || column <= from || count < 1)
        return;
    const int last = column + count - 1; // count columns fit in an int: a reader gives no more than its row has
    m_given = std::max(m_given, last + 1);
    if (m_lastHadText)
        m_lastText = std::max(m_lastText, last);
    m_lastColumn = last;
    if (!m_header) {
        // A blank cell repeated is not kept: the row is the header only if it has text, and
        // the header's blank cells are only places.
        if (!m_lastHadText)
            return;
        if (last >= kMaxColumns) {
            m_tooLarge = true;
            return;
        }
        // The header's cells share the one string.
        const QString text = from < m_headerCells.size() ? m_headerCells[from] : QString();
        const qint64 range = from < m_headerRanges.size() ? m_headerRanges[from] : -1;
        while (m_headerCells.size() <= last) {
            m_headerCells.append(QString());
            m_headerRanges.append(-1);
        }
        for (int c = column; c <= last; ++c) {
            m_headerCells[c] = text;
            m_headerRanges[c] = range;
        }
        return;
    }
    const int columns = int(m_table.columns());
    if (last >= columns)
        m_beyond = m_beyond || m_lastHadText;
    for (int c = column; c < std::min(last + 1, columns); ++c)
        m_row[size_t(c)] = m_row[size_t(from)];
}

void TableBuilder::takeText(QString&& text)
{
    m_table.text = std::move(text);
    m_inPlace = m_table.text.size() < qsizetype(kCopied);
}

void TableBuilder::shareText(QString&& text)
{
    m_table.text = std::move(text);
    // Offsets of 32 bits reach the cells' own characters after the shared ones.
    m_sharing = m_table.text.size() < qsizetype(kCopied);
    m_sharedText = m_sharing ? m_table.text.size() : 0;
    if (!m_sharing)
        m_tooLarge = true;
}

void TableBuilder::settle()
{
    if (m_inPlace || !m_header || !m_watch || !m_watch->onRows || m_table.rows.size() <= m_settled)
        return;
    m_settled = m_table.rows.size();
    m_watch->onRows(m_table);
}

void TableBuilder::expectRows(qsizetype rows)
{
    m_expected = std::min(rows, kMaxRows);
}

void TableBuilder::finish()
{
    if (!m_header && !m_held.isEmpty())
        takeHeld();
    if (!m_inPlace)
        return;
    const quint32 base = quint32(m_table.text.size());
    if (m_table.text.size() + m_copies.size() >= qsizetype(kCopied)) {
        m_tooLarge = true;
        return;
    }
    for (Cell& c : m_table.cells) {
        if (c.offset & kCopied)
            c.offset = base + (c.offset & ~kCopied);
    }
    m_table.text += m_copies;
    m_copies.clear();
    m_inPlace = false;
}

bool TableBuilder::endRow(int count)
{
    if (m_tooLarge || m_refusal || stopped())
        return false;
    if (m_lastText < 0) {
        // A blank row is left out, and so are the characters it brought.
        copies().truncate(m_textStart);
        return true;
    }
    // A row with text is never left out without a word: past a worksheet's last line, or
    // standing for more rows than a list of cards repeats, it is refused.
    if (!m_wholeRows && qint64(m_line) + count - 1 > kLastLine) {
        refuse(0, QStringLiteral("del testo oltre la riga 1.048.576, l'ultima di un foglio di calcolo"));
        return false;
    }
    if (count > kMaxRepeatedRows) {
        refuse(m_line, QStringLiteral("una riga con del testo ripetuta %1 volte, pi\u00F9 di 1.000: eliminare dal "
                                      "foglio le righe ripetute")
                           .arg(count));
        return false;
    }
    if (!m_header) {
        Held row{m_line, m_headerCells, m_headerRanges, count};
        if (!m_wholeRows) {
            while (!row.cells.isEmpty() && blank(row.cells.last())) {
                row.cells.removeLast();
                row.ranges.removeLast();
            }
        }
        const int chosen = m_watch ? m_watch->headerLine : 0;
        if (chosen > 0) {
            if (m_line < chosen) {
                m_table.linesBeforeHeader.append(m_line);
                return true;
            }
            return makeHeader(row);
        }
        if (namedFields(row.cells) >= 2) {
            for (const Held& above : std::as_const(m_held))
                m_table.linesBeforeHeader.append(above.line);
            m_held.clear();
            return makeHeader(row);
        }
        // A title row is short: rows of more characters than titles have are not held.
        for (const QString& c : std::as_const(row.cells))
            m_heldCharacters += c.size();
        m_held.append(row);
        if (m_held.size() <= kMaxRowsBeforeHeader && m_heldCharacters <= kMaxHeldCharacters)
            return true;
        return takeHeld();
    }
    Row row;
    row.width = m_wholeRows ? m_given : m_lastText + 1;
    row.beyond = m_beyond;
    for (int i = 0; i < count; ++i) {
        row.line = m_line + i;
        if (!take(row))
            return false;
    }
    return true;
}

bool TableBuilder::makeHeader(const Held& row)
{
    m_table.header = row.cells;
    m_table.headerLine = row.line;
    m_header = true;
    if (m_expected > 0 && !row.cells.isEmpty()) {
        m_table.rows.reserve(m_expected);
        m_table.cells.reserve(size_t(std::min(m_expected * row.cells.size(), kMaxCells + row.cells.size())));
    }
    if (row.count <= 1)
        return true;
    // The rest of a repeated header row is data like any other.
    return replay({row.line + 1, row.cells, row.ranges, row.count - 1});
}

bool TableBuilder::replay(const Held& row)
{
    beginRow(row.line);
    for (qsizetype c = 0; c < row.cells.size(); ++c) {
        const qint64 range = row.ranges.value(c, -1);
        cell(int(c), range >= 0 ? QStringView(m_table.text).sliced(range, row.cells[c].size()) : QStringView(row.cells[c]));
    }
    return endRow(row.count);
}

bool TableBuilder::takeHeld()
{
    // No row named two fields: the first is the header, as in a file of other columns.
    const QList<Held> held = std::exchange(m_held, {});
    if (held.isEmpty() || !makeHeader(held.first()))
        return false;
    for (qsizetype i = 1; i < held.size(); ++i) {
        if (!replay(held[i]))
            return false;
    }
    return true;
}

bool TableBuilder::take(const Row& row)
{
    m_cells += std::max<qsizetype>(m_table.columns(), 1);
    if (m_cells > kMaxCells || m_table.rows.size() >= kMaxRows) {
        m_tooLarge = true;
        return false;
    }
    m_table.rows.append(row);
    m_table.cells.insert(m_table.cells.end(), m_row.begin(), m_row.end());
    if (m_watch && m_watch->onFirstRows && !m_offered && m_table.rows.size() >= m_watch->firstRows)
        offerFirstRows();
    return true;
}

void TableBuilder::offerFirstRows()
{
    m_offered = true;
    // The header and the first rows, with the characters of those rows alone: a cell may
    // still be among the copies that finish() puts after the text.
    Table head;
    head.kind = m_table.kind;
    head.encoding = m_table.encoding;
    head.separator = m_table.separator;
    head.truthAsNumber = m_table.truthAsNumber;
    head.headerLine = m_table.headerLine;
    head.header = m_table.header;
    const qsizetype n = std::min<qsizetype>(m_watch->firstRows, m_table.rows.size());
    head.rows = m_table.rows.mid(0, n);
    head.cells.reserve(size_t(n * m_table.columns()));
    for (size_t i = 0; i < size_t(n * m_table.columns()); ++i) {
        const Cell& c = m_table.cells[i];
        const QStringView text = (c.offset & kCopied) ? QStringView(m_copies).sliced(c.offset & ~kCopied, c.length)
                                                      : QStringView(m_table.text).sliced(c.offset, c.length);
        head.cells.push_back({quint32(head.text.size()), quint32(text.size())});
        head.text += text;
    }
    m_watch->onFirstRows(std::move(head));
}

void TableBuilder::reached(qint64 done, qint64 total)
{
    if (!m_watch || total <= 0)
        return;
    const int permille = int(std::clamp<qint64>(done * 1000 / total, 0, 1000));
    if (m_watch->permille.exchange(permille, std::memory_order_relaxed) != permille && m_watch->onProgress)
        m_watch->onProgress(permille);
}

} // namespace cell_table
