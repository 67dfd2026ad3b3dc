/*
 * Builds a sheet::Table from rows given whole (addRow) or as column-and-text pairs (addSparseRow).
 * Blank rows are dropped, and the first other row becomes the header. Each later row is fitted to
 * the header's width and passed to take, which enforces the cell and row limits. Once a limit is
 * hit, m_tooLarge stays set and every later call returns false.
 */
#include "core/formats/SheetTable.h"

#include <algorithm>

namespace sheet {

bool blank(const QString& cell)
{
    // Only code points above 32 count as text, so a cell of spaces, tabs or line breaks is blank
    // while a non-breaking space is not.
    for (QChar c : cell) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

bool blank(const QStringList& cells)
{
    for (const QString& c : cells) {
        if (!blank(c))
            return false;
    }
    return true;
}

TableBuilder::TableBuilder(Table& table, bool headerKeepsTrailingBlanks)
    : m_table(table), m_keepTrailing(headerKeepsTrailingBlanks)
{}

bool TableBuilder::addRow(int line, const QStringList& cells)
{
    if (m_tooLarge)
        return false;
    if (blank(cells))
        return true;
    if (!m_header) {
        QStringList header = cells;
        if (!m_keepTrailing) {
            while (!header.isEmpty() && blank(header.last()))
                header.removeLast();
        }
        if (header.size() > kMaxColumns) {
            m_tooLarge = true;
            return false;
        }
        m_table.header = header;
        m_table.headerLine = line;
        m_header = true;
        return true;
    }
    const qsizetype width = m_table.header.size();
    Row row;
    row.line = line;
    // width keeps the count given, blanks included. With a 3-column header, cells "a","b" are
    // padded to 3 with width 2, while five cells keep three and set beyond if the fourth or fifth
    // has text.
    row.width = int(cells.size());
    if (cells.size() <= width) {
        row.cells = cells;
        while (row.cells.size() < width)
            row.cells.append(QString());
    } else {
        row.cells = cells.mid(0, width);
        for (qsizetype i = width; i < cells.size() && !row.beyond; ++i)
            row.beyond = !blank(cells[i]);
    }
    return take(std::move(row));
}

bool TableBuilder::addSparseRow(int line, const std::vector<std::pair<int, QString>>& cells, int count)
{
    if (m_tooLarge)
        return false;
    bool any = false;
    for (const auto& [column, text] : cells) {
        if (!blank(text)) {
            any = true;
            break;
        }
    }
    if (!any)
        return true;
    if (!m_header) {
        QStringList header;
        for (const auto& [column, text] : cells) {
            // Any header cell at or past kMaxColumns refuses the table, even a blank one; the gap
            // before each column is filled with empty cells.
            if (column >= kMaxColumns) {
                m_tooLarge = true;
                return false;
            }
            while (header.size() < column)
                header.append(QString());
            header.append(text);
        }
        while (!header.isEmpty() && blank(header.last()))
            header.removeLast();
        m_table.header = header;
        m_table.headerLine = line;
        m_header = true;
        // The rest of a repeated header row is data like any other.
        if (count > 1)
            return addSparseRow(line + 1, cells, count - 1);
        return true;
    }
    const int width = int(m_table.header.size());
    Row row;
    row.cells.resize(width);
    for (const auto& [column, text] : cells) {
        if (column < width)
            row.cells[column] = text;
        else if (!blank(text))
            row.beyond = true;
        // Unlike addRow, width here ends at the last non-blank cell.
        if (!blank(text))
            row.width = std::max(row.width, column + 1);
    }
    for (int i = 0; i < count; ++i) {
        Row copy = row;
        copy.line = line + i;
        if (!take(std::move(copy)))
            return false;
    }
    return true;
}

bool TableBuilder::take(Row&& row)
{
    // A row counts as at least one cell and is counted even when refused; the row test precedes
    // the append, so rows never exceed kMaxRows.
    m_cells += std::max<qsizetype>(row.cells.size(), 1);
    if (m_cells > kMaxCells || m_table.rows.size() >= kMaxRows) {
        m_tooLarge = true;
        return false;
    }
    m_table.rows.append(std::move(row));
    return true;
}

} // namespace sheet
