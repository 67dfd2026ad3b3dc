#pragma once

#include "core/formats/CardImport.h"
#include "core/formats/CellTable.h"
#include "core/formats/ColumnMatch.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <memory>
#include <vector>

// The import window's two grids as models over the core's table and plan: the window holds no
// copy of what they show, and a choice made in a grid goes straight into the mapping the plan
// is built from.

// The columns of the chosen file: its header, the field it feeds, a second field it may feed
// as well, and the cell of its first row. The two choices are edited through FieldChoiceDelegate
// (Qt::EditRole: the field's number, -1 for none). A field is fed by one column: choosing it for
// a column takes it from any other column that fed it until then.
class ColumnsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        Header,
        Field,
        Also,
        FirstRow,
        ColumnCount
    };

    explicit ColumnsModel(QObject* parent = nullptr);

    // Shows the columns of `table` (none when null) with these choices.
    void reset(std::shared_ptr<const cell_table::Table> table, column_match::Mapping mapping,
               column_match::Mapping also);
    const column_match::Mapping& mapping() const { return m_mapping; }
    const column_match::Mapping& also() const { return m_also; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A choice was changed by the collector.
    void choicesChanged();

private:
    column_match::Mapping& choices(int column) { return column == Field ? m_mapping : m_also; }
    const column_match::Mapping& choices(int column) const { return column == Field ? m_mapping : m_also; }

    std::shared_ptr<const cell_table::Table> m_table;
    column_match::Mapping m_mapping;
    column_match::Mapping m_also;
};

// The combo box of a field choice, kept open in its cell: "Non importare" (or "-" for the second
// choice) and the importable fields. It is named "cboCampoN" or "cboAncheN" for the file's column N
// (from 1), and a choice is given to the model as soon as it is picked.
class FieldChoiceDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// The first rows of the file as they will be stored: "Riga" (the file's line) and each field a
// column feeds, in the order of the sheet. A row in error is shown as read, on a red ground; a
// row left out because the album holds it already is greyed. Only the rows shown are made into
// cards, when the model is reset.
class PreviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PreviewModel(QObject* parent = nullptr);

    // Shows at most `rows` rows of `plan` over `table` (nothing when null or its columns are in
    // error); `leftOut` are the indexes of table rows left out as already in the album.
    void reset(const cell_table::Table* table, const card_import::Plan* plan, const std::vector<int>& leftOut,
               int rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    enum class State
    {
        Stored,
        InError,
        LeftOut
    };
    struct Line
    {
        State state = State::Stored;
        QStringList cells; // "Riga" first
    };
    QStringList m_headers;
    std::vector<Line> m_lines;
};
