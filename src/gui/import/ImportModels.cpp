/*
 * Holds the models behind the import window's grids. ColumnsModel shows one row per column of the
 * file, with two editable field choices kept in the mapping vectors it hands back.
 * FieldChoiceDelegate edits those choices with combo boxes that commit as soon as an item is
 * picked. PreviewModel, on each reset, builds the headers and the text of the first rows of a plan
 * and marks each row as stored, in error or left out. Both models are empty until reset is called.
 */
#include "gui/import/ImportModels.h"

#include "core/text/Text.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <algorithm>

namespace {

// These texts are shared by the grid's display and the first item of each combo box, so the two
// always match.
const QString kNotImported = QStringLiteral("Non importare");
const QString kNoSecondField = QStringLiteral("Nessuno");

// Background colour of a preview row in error.
constexpr QRgb kRowInError = 0xFFF8D0D0;

// A cell's text on one line, as the grids show it: line breaks become blanks.
QString oneLine(QString text)
{
    // "\r\n" is replaced first, so a Windows line break gives a single blank: "a\r\nb" becomes "a
    // b", not "a  b".
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

} // namespace

ColumnsModel::ColumnsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ColumnsModel::reset(std::shared_ptr<const cell_table::Table> table, column_match::Mapping mapping,
                         column_match::Mapping also)
{
    // The changes sit between beginResetModel and endResetModel, so the views read everything
    // again.
    beginResetModel();
    m_table = std::move(table);
    // A null table counts as zero columns.
    const qsizetype columns = m_table ? m_table->columns() : 0;
    m_mapping = std::move(mapping);
    m_also = std::move(also);
    // Padding or cutting gives exactly one choice per file column in each mapping; new entries
    // hold no field. data and setData index the mappings by row without checking.
    m_mapping.resize(columns);
    m_also.resize(columns);
    endResetModel();
}

int ColumnsModel::rowCount(const QModelIndex& parent) const
{
    // Each row of this model is a column of the file.
    return parent.isValid() || !m_table ? 0 : int(m_table->columns());
}

int ColumnsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ColumnsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_table)
        return {};
    const int row = index.row();
    switch (index.column()) {
    case Header:
        if (role == Qt::DisplayRole) {
            const QString header = text::trimmed(m_table->header[row]);
            // A header that is blank after trimming is shown as "(senza nome)".
            return header.isEmpty() ? QStringLiteral("(senza nome)") : header;
        }
        break;
    case Field:
    case Also: {
        const column_match::Choice choice = choices(index.column())[row];
        // The edit value is the field's number, or -1 for none: the same value the combo items
        // carry and setData reads.
        if (role == Qt::EditRole)
            return choice ? int(*choice) : -1;
        if (role == Qt::DisplayRole)
            return choice ? column_match::fieldName(*choice)
                          : (index.column() == Field ? kNotImported : kNoSecondField);
        break;
    }
    case FirstRow:
        if (role == Qt::DisplayRole)
            return m_table->rows.isEmpty() ? QString() : oneLine(m_table->cell(0, row).toString());
        break;
    default:
        break;
    }
    return {};
}

QVariant ColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Header:
        return QStringLiteral("Colonna del file");
    case Field:
        return QStringLiteral("Campo della scheda");
    case Also:
        return QStringLiteral("Anche nel campo");
    case FirstRow:
        return QStringLiteral("Prima riga");
    default:
        return {};
    }
}

Qt::ItemFlags ColumnsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the two choice columns can be edited.
    if (index.column() == Field || index.column() == Also)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ColumnsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || (index.column() != Field && index.column() != Also))
        return false;
    const int data = value.toInt();
    // Any negative value means no field; any other is cast to a card::Field. For example, -1
    // becomes nullopt.
    const column_match::Choice choice = data < 0 ? std::nullopt : column_match::Choice(card::Field(data));
    const int row = index.row();
    // Picking the same choice again returns false, and no signal is sent.
    if (choices(index.column())[row] == choice)
        return false;
    choices(index.column())[row] = choice;
    emit dataChanged(index, index);
    // A field is fed by one column: the column that fed it until now, either way, is left out.
    if (choice) {
        // Both mappings are scanned, and the cell just set is skipped. For example, if file column
        // 3 feeds field F and F is now picked as the second field of column 5, then column 3's
        // first choice is cleared and its cell is redrawn.
        for (int column : {int(Field), int(Also)}) {
            column_match::Mapping& other = choices(column);
            for (int r = 0; r < other.size(); ++r) {
                if (other[r] == choice && !(r == row && column == index.column())) {
                    other[r] = std::nullopt;
                    emit dataChanged(this->index(r, column), this->index(r, column));
                }
            }
        }
    }
    // Sent once per accepted change, after all the clearing; never for a repeated choice or a
    // reset.
    emit choicesChanged();
    return true;
}

QWidget* FieldChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const
{
    auto* combo = new QComboBox(parent);
    // True for the first choice; false for the second.
    const bool first = index.column() == ColumnsModel::Field;
    // The row counts from 1 in the name: the editor for row 0's first choice is cboCampo1.
    combo->setObjectName(
        QStringLiteral("%1%2").arg(first ? QStringLiteral("cboCampo") : QStringLiteral("cboAnche")).arg(index.row() + 1));
    // The first item carries -1, the edit value for no field.
    combo->addItem(first ? kNotImported : kNoSecondField, -1);
    for (card::Field f : column_match::importable())
        combo->addItem(column_match::fieldName(f), int(f));
    if (!first)
        combo->setToolTip(QStringLiteral("Un secondo campo che la colonna compila, oltre al suo: per esempio il "
                                         "numero della figurina come posizione e come codice."));
    // The choice goes to the model as soon as it is picked, not when the combo loses the focus.
    auto* self = const_cast<FieldChoiceDelegate*>(this);
    connect(combo, &QComboBox::activated, self, [self, combo] { emit self->commitData(combo); });
    return combo;
}

void FieldChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    // findData returns -1 for a value that no item carries; std::max then turns that into item 0,
    // the no-field entry.
    combo->setCurrentIndex(std::max(0, combo->findData(index.data(Qt::EditRole))));
}

void FieldChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // currentData is the picked item's field number, or -1; setData clears the field from any
    // other column.
    model->setData(index, static_cast<QComboBox*>(editor)->currentData(), Qt::EditRole);
}

PreviewModel::PreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

void PreviewModel::reset(const cell_table::Table* table, const card_import::Plan* plan,
                         const std::vector<int>& leftOut, int rows)
{
    beginResetModel();
    m_headers.clear();
    m_lines.clear();
    // With a null table or plan, the model keeps no headers and no lines.
    if (table && plan) {
        // The fields the cards will have, in the order of the sheet: those a column feeds, those
        // a fixed value gives, and those the checklist gives a row's position.
        QList<card::Field> shown;
        for (card::Field f : column_match::importable()) {
            if (plan->source[f] >= 0 || !plan->fixed[f].isEmpty() || plan->filled[f])
                shown.append(f);
        }
        // The first column is always the file's line number.
        m_headers.append(QStringLiteral("Riga"));
        for (card::Field f : shown)
            m_headers.append(column_match::fieldName(f));
        // With its columns in error, the plan shows its headers but no rows. Otherwise rows is
        // capped by the plan: asking for 20 rows of a 5-row plan gives 5.
        const int count = plan->columnsInError ? 0 : std::min<int>(rows, int(plan->rows.size()));
        m_lines.reserve(size_t(count));
        for (int r = 0; r < count; ++r) {
            const card_import::Outcome& outcome = plan->rows[size_t(r)];
            Line line;
            // A row with no card is left out if its table row index is in leftOut, and in error
            // otherwise.
            if (outcome.card < 0)
                line.state = std::find(leftOut.begin(), leftOut.end(), outcome.row) != leftOut.end() ? State::LeftOut
                                                                                                       : State::InError;
            // The file's line number, as the plan recorded it, fills the "Riga" column.
            line.cells.append(QString::number(outcome.line));
            // A row in error is shown as read, the others as they will be stored.
            const card::CardRecord stored =
                line.state == State::Stored ? card_import::cardOf(*table, *plan, outcome) : card::CardRecord();
            // A stored line shows its card's field. Any other line shows the raw cell of the
            // field's source column, or nothing for a field given by a fixed value or by the
            // checklist.
            for (card::Field f : shown) {
                const QString text = line.state == State::Stored
                                         ? stored[f]
                                         : (plan->source[f] >= 0 ? table->cell(outcome.row, plan->source[f]).toString()
                                                                 : QString());
                // Trimmed and put on one line, like the column grid's cells.
                line.cells.append(oneLine(text::trimmed(text)));
            }
            m_lines.push_back(std::move(line));
        }
    }
    endResetModel();
}

int PreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int PreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant PreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The view passes only rows below rowCount.
    const Line& line = m_lines[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        // value returns an empty text for a column past the line's end.
        return line.cells.value(index.column());
    case Qt::BackgroundRole:
        return line.state == State::InError ? QVariant(QBrush(QColor::fromRgba(kRowInError))) : QVariant();
    case Qt::ForegroundRole:
        return line.state == State::LeftOut ? QVariant(QBrush(Qt::gray)) : QVariant();
    case Qt::ToolTipRole:
        // Tooltips appear only on the "Riga" column.
        if (index.column() != 0)
            return {};
        if (line.state == State::LeftOut)
            return QStringLiteral("Gi\u00e0 nell'archivio: tralasciata.");
        if (line.state == State::InError)
            return QStringLiteral("Riga con errori: non sar\u00E0 importata.");
        return {};
    default:
        return {};
    }
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // value returns an empty text for a section past the headers.
    return m_headers.value(section);
}
