#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <concepts>
#include <functional>
#include <optional>
#include <vector>

// The cells of a spreadsheet or CSV file as the import reads them: the header row that names
// the columns and the rows below it, each with the line it stands on, whatever kind of file
// they came from. A file of a hundred thousand rows has millions of cells: their characters
// stand one after another in one string and each cell is a range of it, so that reading a
// file costs a few large blocks of memory instead of one string per cell.
namespace cell_table {

// A cell's characters: `length` characters from `offset` in Table::text.
struct Cell
{
    quint32 offset = 0;
    quint32 length = 0;
};

struct Row
{
    int line = 0;        // the line of a CSV file, the row number of a worksheet, from 1
    int width = 0;       // the cells the row has in the file, trailing empty cells of a worksheet left out
    bool beyond = false; // the row has text right of the header's last column
};

// What a file read for an import is, told by its content.
enum class FileKind
{
    Unknown, // not read
    Csv,
    Xlsx,
    Ods,
    Xls,  // Excel 97-2003
    Html, // a table of the program's own .xls export
};
// The kind's name as the program shows it: "CSV", "XLSX", "ODS", "XLS", "HTML"; empty for Unknown.
QString kindName(FileKind kind);

struct Table
{
    FileKind kind = FileKind::Unknown;
    QString encoding; // of a CSV file: "UTF-8", "Windows-1252", "UTF-16LE", ...
    QChar separator;  // of a CSV file: ';', ',' or a tab
    // A truth value may stand as the number 1 or 0 (an .xls file read through FreeXL).
    bool truthAsNumber = false;
    int headerLine = 0;
    // The lines with text above the header, passed over: a title ("La mia collezione 2026"),
    // a note.
    QList<int> linesBeforeHeader;
    QStringList header;
    QList<Row> rows;         // below the header; rows whose cells are all blank are left out
    QString text;            // the characters of every cell below the header
    std::vector<Cell> cells; // header.size() cells for each row, row after row

    qsizetype columns() const { return header.size(); }
    // The text of the cell of row `row` (an index of rows) in column `column` of the header.
    QStringView cell(qsizetype row, qsizetype column) const
    {
        const Cell& c = cells[size_t(row * columns() + column)];
        return QStringView(text).sliced(c.offset, c.length);
    }
    // Every cell of a row, as many as the header has columns.
    QStringList rowCells(qsizetype row) const;
};

// Lets another thread follow and stop the reading of a file. Everything in it may be read
// and set while the file is read.
struct Watch
{
    std::atomic<bool> stop = false; // set to end the reading; the file then gives no table
    std::atomic<int> permille = 0;  // how much of the file has been read, in thousandths
    // Called once on the reading thread with the header and the first `firstRows` rows, as
    // soon as they are read; a file with fewer rows is only given whole, at its end.
    int firstRows = 0;
    std::function<void(Table&&)> onFirstRows;
    // Called on the reading thread each time `permille` changes.
    std::function<void(int permille)> onProgress;
    // The line of the header as the collector chose it (the first row with text at or below
    // it); 0: the header is found (TableBuilder).
    int headerLine = 0;
    // Called on the building thread with the table as it stands each time rows below the
    // header have been read, when those rows are final (a worksheet's: TableBuilder::settle),
    // so that they can be checked while the rest of the file is read. The table goes on
    // growing after the call: it is only looked at during it.
    std::function<void(const Table&)> onRows;
};

// The most characters a cell holds, as in a spreadsheet: far more than the longest field of
// a card (250), so a long note is still cut and said by the import, yet a cell of megabytes
// is refused while it is read instead of being held.
constexpr qsizetype kMaxCellLength = 32767;
// The most bytes of UTF-8 such a cell can take (three for each UTF-16 code unit at most): a
// reader that gathers more for one cell refuses it without looking further.
constexpr qsizetype kMaxCellUtf8 = 3 * kMaxCellLength;

// Why a cell is refused: "la cella della colonna B ha più di 32.767 caratteri, ...", the
// column named by its letters in a worksheet and by its number in a CSV file.
QString longCellReason(int column, bool letters);
// A worksheet's name of a column: A for 0, Z for 25, AA for 26.
QString columnLetters(int column);

// What a reader gives the rows of a file to, a cell at a time: a TableBuilder, or a RowFeed
// that hands them to a builder on another thread. Every reader writes its rows through these
// calls alone, as TableBuilder documents them, so either serves it.
template <class Sink>
concept RowSink = requires(Sink& sink, int line, int column, QStringView text, int count, qint64 done) {
    sink.beginRow(line);
    sink.cell(column, text);
    sink.cellAgain(column, count);
    { sink.endRow(count) } -> std::same_as<bool>;
    sink.reached(done, done);
};

// Gathers the rows of a file into a Table, a cell at a time. The header is the first row that
// names at least two fields of a card (column_match::fieldFor) among the first
// kMaxRowsBeforeHeader + 1 rows with text, the rows above it passed over (a title, a blank
// line); when none does, the first row with text, as a file of other columns has it (or the
// row at Watch::headerLine, when the collector chose it); the rows below it keep the header's columns only, so that a worksheet padded
// to its last column (16384 of them) costs no more than its header. Past kMaxRows rows,
// kMaxCells cells or kMaxText characters of cells the table is refused as too large, so that
// a file cannot take all the memory; a cell longer than kMaxCellLength, a row with text
// standing for more than kMaxRepeatedRows rows or past a worksheet's last line are refused
// with their reason (refusal()).
class TableBuilder
{
public:
    static constexpr qsizetype kMaxCells = 8'000'000;
    static constexpr qsizetype kMaxRows = 1'048'576;
    // The characters of the cells that are not a part of a text taken whole (takeText).
    static constexpr qsizetype kMaxText = 64LL * 1024 * 1024;
    // The widest header taken: the columns a worksheet can have.
    static constexpr int kMaxColumns = 16384;
    // The last line of a worksheet: a row with text below it comes from no spreadsheet.
    static constexpr qint64 kLastLine = 1'048'576;
    // One row with text standing for more rows than this (a worksheet's repeated row) is
    // refused: a list of cards does not repeat one row a thousand times; a value filled down
    // to the sheet's end does.
    static constexpr qint64 kMaxRepeatedRows = 1000;

    struct Refusal
    {
        int line = 0; // 0 when the reason concerns no one line
        QString reason;
    };

    // With `wholeRows` (a CSV file) every cell given counts in a row's width and the header
    // keeps its trailing blank cells; otherwise (a worksheet) a row is as wide as its last
    // cell with text.
    TableBuilder(Table& table, bool wholeRows, Watch* watch = nullptr);

    // A row at `line`: its cells by column from 0, in any order (a column given twice keeps
    // the last text), then endRow. `count` repeats the row on the lines below (a worksheet's
    // repeated rows).
    void beginRow(int line);
    void cell(int column, QStringView text);
    // The cell given last once more, in `count` columns from `column` further right (a
    // worksheet's cell repeated across columns): its characters are neither looked at nor kept
    // again, and only the header's columns are filled, so that a text repeated across
    // thousands of columns costs no more than the text.
    void cellAgain(int column, int count = 1);
    bool endRow(int count = 1); // false once the table is too large or the reading stopped

    // How far the reading is, for the watch's bar.
    void reached(qint64 done, qint64 total);

    // The text of a file whose cells are parts of it (a CSV file): it becomes the table's
    // text, and a cell given as a view of it is kept as its range instead of a copy, so that
    // the characters of a large file are held once. Call before the first row, and finish()
    // after the last.
    void takeText(QString&& text);
    // The text of a workbook's shared strings, which its cells show by their ranges: it becomes
    // the table's text, and a cell given as a view of it is kept as its range. The reader takes
    // the view anew for each cell (RowFeed), so the characters of the other cells follow it at
    // once and each row is final as soon as it is taken (settle). Call before the first row.
    void shareText(QString&& text);
    // A range of the text taken whole, to be given as a cell.
    QStringView heldText(Cell range) const { return QStringView(m_table.text).sliced(range.offset, range.length); }
    // The rows the file will have at most, so that the table takes its memory at once.
    void expectRows(qsizetype rows);
    // After the last row: the rows still held while the header was looked for become the table.
    void finish();
    // The rows taken since the last call are final: the watch's onRows sees them. Nothing is
    // final while a cell may still be among the copies that finish() puts after the text (a
    // text taken whole by takeText).
    void settle();
    // The most rows with text passed over before the header.
    static constexpr int kMaxRowsBeforeHeader = 10;

    bool tooLarge() const { return m_tooLarge; }
    // A cell or a row refused, with its reason; the reading then ends.
    const std::optional<Refusal>& refusal() const { return m_refusal; }
    bool stopped() const { return m_watch && m_watch->stop.load(std::memory_order_relaxed); }
    bool hasHeader() const { return m_header; }

private:
    bool take(const Row& row);
    // A row held while the header is looked for.
    struct Held
    {
        int line = 0;
        QStringList cells;
        QList<qint64> ranges; // per cell, its offset in the table's own text when it is a part of it, else -1
        int count = 1;
    };
    bool makeHeader(const Held& row);
    bool replay(const Held& row);
    bool takeHeld(); // the first held row is the header, the others rows
    void refuse(int line, const QString& reason);
    void offerFirstRows();
    // Where the characters of a cell go that are not a part of the table's text.
    QString& copies() { return m_inPlace ? m_copies : m_table.text; }

    // Of a cell kept in m_copies until finish() puts them after the table's text.
    static constexpr quint32 kCopied = 0x80000000u;

    Table& m_table;
    Watch* m_watch;
    bool m_wholeRows;
    bool m_header = false;
    bool m_tooLarge = false;
    std::optional<Refusal> m_refusal;
    bool m_offered = false;
    bool m_inPlace = false;
    QString m_copies;
    // The characters of the shared text (shareText) at the start of the table's text; the
    // cells' own characters follow them.
    qsizetype m_sharedText = 0;
    bool m_sharing = false;
    qsizetype m_settled = 0; // the rows the watch's onRows has seen
    qsizetype m_expected = 0;
    qsizetype m_cells = 0;

    // The row being given.
    int m_line = 0;
    int m_given = 0;     // cells given
    int m_lastText = -1; // the rightmost column with text
    bool m_beyond = false;
    int m_lastColumn = -1; // of the cell given last
    bool m_lastHadText = false;
    qsizetype m_textStart = 0;
    std::vector<Cell> m_row;      // the header's columns
    QList<QString> m_headerCells; // the cells of a row that may be the header
    QList<qint64> m_headerRanges; // their offsets in the table's own text (Held::ranges)
    QList<Held> m_held;           // rows with text above any row that names two fields
    qsizetype m_heldCharacters = 0;
    static constexpr qsizetype kMaxHeldCharacters = 64 * 1024;
};
static_assert(RowSink<TableBuilder>);

// True when every character is blank (of code 32 or less).
bool blank(QStringView cell);

} // namespace cell_table
