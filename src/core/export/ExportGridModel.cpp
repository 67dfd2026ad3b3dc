#include "core/export/ExportGridModel.h"

#include "core/system/LargeMemory.h"
#include "core/archive/CardArchive.h"

#include <memory>
#include <optional>

ExportGridModel::ExportGridModel(QObject* parent) : QAbstractTableModel(parent) {}

namespace {
// The most bytes one card takes packed: a length byte and the whole capacity per column.
const qsizetype kPackedMax = [] {
    qsizetype n = 0;
    for (const auto& c : export_document::columns())
        n += 1 + card::info(c.field).capacity;
    return n;
}();
} // namespace

ExportGridModel::CardSource ExportGridModel::archiveSource(const QString& archivePath, int first)
{
    auto archive = std::make_shared<std::optional<CardArchive>>();
    return {[=] {
                archive->emplace(archivePath);
                return (*archive)->count();
            },
            [=](const CardArchive::PartReader& read) {
                CardArchive& open = **archive;
                if (first > 0)
                    read(0, 1, std::min(first, open.count()), open);
                else
                    CardArchive::readInParts(open, archivePath, read);
                open.close();
            }};
}

bool ExportGridModel::load(const QString& archivePath)
{
    return load(archiveSource(archivePath));
}

bool ExportGridModel::loadFirst(const QString& archivePath, int first)
{
    return load(archiveSource(archivePath, std::max(first, 1)));
}

void ExportGridModel::pack(const char* record, QByteArray& packed, std::vector<qsizetype>& starts)
{
    const qsizetype start = packed.size();
    starts.push_back(start);
    packed.resize(start + kPackedMax);
    char* d = packed.data() + start;
    for (const auto& c : export_document::columns()) {
        const card::FieldInfo& f = card::info(c.field);
        const char* field = record + f.offset;
        const int length = std::min<int>(uchar(field[0]), f.capacity);
        *d++ = char(length);
        d = std::copy_n(field + 1, length, d);
    }
    packed.resize(d - packed.constData());
}

ExportGridModel::Cards ExportGridModel::read(const CardSource& source)
{
    Cards cards;
    // The second part of a reading in two, kept apart until the first is whole.
    QByteArray secondPacked;
    std::vector<qsizetype> secondStarts;
    int secondFirst = 0;
    try {
        cards.rows = source.count();
        cards.starts.reserve(cards.rows);
        // Room for every card at its largest, so that packing moves nothing: the part not
        // written costs address space only, and is given back below.
        large_memory::reserve(cards.packed, qsizetype(cards.rows) * kPackedMax);
        source.read([&](int part, int first, int last, CardArchive& from) {
            last = std::min(last, cards.rows); // a card added since the count has no row
            QByteArray& packed = part == 0 ? cards.packed : secondPacked;
            std::vector<qsizetype>& starts = part == 0 ? cards.starts : secondStarts;
            if (part == 1) {
                secondFirst = first;
                if (first > last)
                    return;
                starts.reserve(last - first + 1);
                large_memory::reserve(packed, qsizetype(last - first + 1) * kPackedMax);
            }
            if (first <= last)
                from.scan(first, last, [&](int, const char* record) { pack(record, packed, starts); });
        });
    } catch (const ArchiveError&) {
        cards.whole = false;
    }
    // The second part's cards follow the first part's only when the first was read whole;
    // else their rows stay empty with the rest of those not read.
    if (!secondStarts.empty() && qsizetype(cards.starts.size()) == secondFirst - 1) {
        const qsizetype offset = cards.packed.size();
        cards.packed.append(secondPacked);
        for (const qsizetype start : secondStarts)
            cards.starts.push_back(offset + start);
    }
    cards.packed.squeeze();
    return cards;
}

bool ExportGridModel::load(const CardSource& source)
{
    beginResetModel();
    m_edits.clear();
    Cards cards = read(source);
    const bool whole = cards.whole;
    take(std::move(cards));
    endResetModel();
    return whole;
}

void ExportGridModel::take(Cards cards)
{
    m_packed = std::move(cards.packed);
    m_starts = std::move(cards.starts);
    m_cardRows = cards.rows;
}

bool ExportGridModel::adopt(Cards cards)
{
    const bool whole = cards.whole;
    if (cards.rows == m_cardRows) {
        // The same rows: those not read before get their texts, what was typed stays over
        // them. The rows already shown are not told (a cell being typed into stays as typed).
        const int before = cardCount();
        take(std::move(cards));
        if (cardCount() > before)
            emit dataChanged(index(before, 0), index(cardCount() - 1, kColumnCount - 1), {Qt::DisplayRole, Qt::EditRole});
        return whole;
    }
    // The album changed in between (another workstation): the grid is made anew, and what was
    // typed stays on the rows that are still there.
    beginResetModel();
    const int rows = cards.rows;
    take(std::move(cards));
    m_edits.removeIf([&](QHash<quint64, QString>::iterator edit) { return int(edit.key() >> 8) >= rows; });
    endResetModel();
    return whole;
}

QString ExportGridModel::text(int row, int column) const
{
    if (column > 0) {
        if (const auto edit = m_edits.constFind(key(row, column)); edit != m_edits.cend())
            return *edit;
    }
    if (row < 0 || row >= cardCount())
        return {};
    if (column == 0)
        return QString::number(row + 1);
    const char* p = m_packed.constData() + m_starts[row];
    for (int c = 1; c < column; ++c)
        p += 1 + uchar(*p);
    return card::decodeField(p, 255);
}

bool ExportGridModel::storedRow(int row, std::array<QByteArrayView, export_document::kColumnCount>& cells) const
{
    if (row < 0 || row >= cardCount())
        return false;
    const char* p = m_packed.constData() + m_starts[row];
    for (int c = 0; c < export_document::kColumnCount; ++c) {
        const int length = uchar(*p);
        const bool typed = !m_edits.isEmpty() && m_edits.contains(key(row, c + 1));
        cells[c] = typed ? QByteArrayView() : QByteArrayView(p + 1, length);
        p += 1 + length;
    }
    return true;
}

QString ExportGridModel::columnName(int column)
{
    if (column == 0)
        return QStringLiteral("colNum");
    return QStringLiteral("col") + QLatin1String(card::info(export_document::columns()[column - 1].field).stem);
}

int ExportGridModel::columnWidth(int column)
{
    return column == 0 ? 60 : export_document::columns()[column - 1].gridWidth;
}

int ExportGridModel::rows() const
{
    return m_cardRows > 0 ? m_cardRows : kEmptyRows;
}

int ExportGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows();
}

int ExportGridModel::size() const
{
    return rows();
}

int ExportGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ExportGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return text(index.row(), index.column());
}

bool ExportGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    m_edits.insert(key(index.row(), index.column()), value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant ExportGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return {};
    return section == 0 ? QStringLiteral("N.") : export_document::header(section - 1);
}

Qt::ItemFlags ExportGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() > 0 && export_document::columns()[index.column() - 1].editable)
        f |= Qt::ItemIsEditable;
    return f;
}
