#pragma once

#include "core/export/ExportGridModel.h"
#include "gui/kit/WindowKit.h"

#include <QFuture>
#include <optional>

class CardSheet;
class QComboBox;
class QTableView;

// The export window: every card of the open archive as a row of a grid, written on request
// into the spreadsheet file of the program folder, in the format chosen below the grid: the
// HTML table named .xls (the default), an .xlsx or an .ods workbook. Cells of some columns
// can be changed for the export; the archive is never written.
class TfrmExpCartoline : public kit::FormDialog
{
    Q_OBJECT
public:
    TfrmExpCartoline(CardSheet& sheet, QWidget* parent = nullptr);

    ExportGridModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    QComboBox* formatChoice() const { return m_format; }

    // Button handlers, public so the editor's tests can drive them.
    void cmdEsportaClick();
    void cmdGuidaClick();
    void cmdEsciClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGrid();
    // Hands the whole album read beside the window to the grid, waiting for it when it is
    // still being read; tells a failed reading when `tell`.
    void finishFilling(const ExportGridModel::Cards* read, bool tell);
    void setStatus(const QString& text);

    CardSheet& m_sheet;
    ExportGridModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QComboBox* m_format = nullptr;
    QLabel* m_status = nullptr;
    bool m_filled = false;
    std::optional<QFuture<ExportGridModel::Cards>> m_filling; // the album being read beside the window
    bool m_readFailed = false; // the grid is not the album: nothing is exported from it
};
