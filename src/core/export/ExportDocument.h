#pragma once

#include "core/archive/CardRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>

// The spreadsheet export: an HTML table carrying the worksheet options of Microsoft Excel,
// one run of Windows-1252 text without any line break, saved as Zuzavizu_Dararuza.xls in
// the program folder. Spreadsheet programs open it as a worksheet.
namespace export_document {

// The exported columns, which are columns 1 to 21 of the export grid (column 0 of the grid,
// the row number, is not exported).
constexpr int kColumnCount = 21;

struct Column
{
    card::Field field;
    const char* header; // UTF-8: "Nome giocatore", "Nazionalità", ...
    int gridWidth;      // pixels in the grid
    int exportWidth;    // the width attribute of the header cell in the document
    bool editable;      // typing in the grid is allowed (and exported, never stored)
};

const std::array<Column, kColumnCount>& columns();
inline QString header(int column)
{
    return QString::fromUtf8(columns()[column].header);
}

QString fileName(); // "Zuzavizu_Dararuza.xls"
QString filePath(); // the program folder followed by fileName()

// What the document is made of: rows of kColumnCount texts. A long document is made by two
// threads at once, so cell() and storedRow() may be called from both at the same time.
class Rows
{
public:
    virtual ~Rows() = default;
    virtual int size() const = 0;                        // number of rows
    virtual QString cell(int row, int column) const = 0; // column 0 .. kColumnCount - 1

    // The stored bytes of the cells of `row`: Windows-1252 as read from the archive, untrimmed,
    // for a row that comes from it. A cell whose text does not come from the archive (typed
    // into the grid) is left null and is taken from cell(). Returns false for a row without
    // stored bytes; every cell is then taken from cell(). The document is written from the
    // stored bytes without decoding them, with the same result.
    virtual bool storedRow(int row, std::array<QByteArrayView, kColumnCount>& cells) const
    {
        Q_UNUSED(row);
        Q_UNUSED(cells);
        return false;
    }
};

// Hands over the pieces of the document in order: 27 fixed pieces ending with the table
// opening, the header row (23 pieces: <tr>, 21 header cells, </tr>), 23 pieces per row and
// the three closing tags. A document of k rows has 50 + 23 k + 3 pieces.
void forEachPiece(const Rows& rows, const std::function<void(QStringView piece)>& visit);

// A data cell whose text a spreadsheet would read as a formula (spreadsheet_cells) carries the
// text number format, so it opens as text; every other cell is written as before.
//
// The text of a data cell: trimmed, with & < > written as character references and each
// CR or LF inside it as a blank.
QString cellText(const QString& text);

// The whole document in Windows-1252: the pieces of forEachPiece, one after another.
QByteArray document(const Rows& rows);

// Writes the document to `path` through a temporary file that replaces the target only once
// it is complete, so a failure leaves any previous file whole. Returns false on failure,
// with the reason in `error` when given.
bool writeFile(const QString& path, const Rows& rows, QString* error = nullptr);

} // namespace export_document
