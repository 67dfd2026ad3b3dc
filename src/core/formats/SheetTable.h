#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The cells of a spreadsheet or CSV file as the import reads them: the header row that names
// the columns and the rows below it, each with the line it stands on, whatever kind of file
// they came from.
namespace sheet {

struct Row
{
    int line = 0;        // the line of a CSV file, the row number of a worksheet, from 1
    QStringList cells;   // exactly as many as the header has columns, the missing ones empty
    int width = 0;       // the cells the row has in the file, trailing empty cells of a worksheet left out
    bool beyond = false; // the row has text right of the header's last column
};

struct Table
{
    QString kind;     // "CSV", "XLSX" or "ODS"
    QString encoding; // of a CSV file: "UTF-8", "Windows-1252", "UTF-16LE", ...
    QChar separator;  // of a CSV file: ';', ',' or a tab
    int headerLine = 0;
    QStringList header;
    QList<Row> rows; // below the header; rows whose cells are all blank are left out
};

// Gathers the rows of a file into a Table. The first row with any text is the header; the
// rows below it keep the header's columns only, so that a worksheet padded to its last
// column (16384 of them) costs no more than its header. Past kMaxRows rows or kMaxCells cells
// the table is refused as too large, so that a file cannot take all the memory.
class TableBuilder
{
public:
    static constexpr qsizetype kMaxCells = 8'000'000;
    static constexpr qsizetype kMaxRows = 1'048'576;
    // The widest header taken: the columns a worksheet can have.
    static constexpr int kMaxColumns = 16384;

    explicit TableBuilder(Table& table, bool headerKeepsTrailingBlanks);

    // A row given whole (a CSV record).
    bool addRow(int line, const QStringList& cells);
    // A row given as the cells that hold something, by column from 0, left to right.
    bool addSparseRow(int line, const std::vector<std::pair<int, QString>>& cells, int count = 1);

    bool tooLarge() const { return m_tooLarge; }
    bool hasHeader() const { return m_header; }

private:
    bool take(Row&& row);

    Table& m_table;
    bool m_keepTrailing;
    bool m_header = false;
    bool m_tooLarge = false;
    qsizetype m_cells = 0;
};

// True when every cell is blank (only characters of code 32 or less).
bool blank(const QStringList& cells);
bool blank(const QString& cell);

} // namespace sheet
