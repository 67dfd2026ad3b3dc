#pragma once

#include "core/archive/CardArchive.h"
#include "core/export/ExportDocument.h"

#include <QAbstractTableModel>
#include <QHash>
#include <functional>
#include <vector>

// The rows of the export grid: column 0 is the row number, columns 1 to 21 the exported
// fields. The cards are read once and kept in their Windows-1252 form, packed without the
// unused bytes of each field; a cell is decoded when it is asked for. What the collector
// types into an editable cell is kept apart and wins over the card's text; it goes into the
// export and never into the archive.
class ExportGridModel : public QAbstractTableModel, public export_document::Rows
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = export_document::kColumnCount + 1;
    static constexpr int kEmptyRows = 10; // an empty grid shows this many empty rows

    explicit ExportGridModel(QObject* parent = nullptr);

    // Where the cards come from: first how many there are, then every record, read through
    // `read` as CardArchive::readInParts reads them (in one part, or in two at once). Either
    // may throw ArchiveError.
    struct CardSource
    {
        std::function<int()> count;
        std::function<void(const CardArchive::PartReader& read)> read;
    };

    // The cards as read, apart from any model: made on any thread by read() and handed to the
    // model on its own.
    struct Cards
    {
        QByteArray packed;
        std::vector<qsizetype> starts;
        int rows = 0;      // the cards counted: the grid's rows
        bool whole = true; // false when the reading stopped before the last card
    };
    static CardSource archiveSource(const QString& archivePath, int first = 0); // 0: every card
    static Cards read(const CardSource& source);

    // Reads every card of the archive file in file order (a missing file is created empty).
    // A failure stops the reading silently: once the number of cards is known the grid has
    // that many rows, those not read stay empty. Returns false then.
    bool load(const QString& archivePath);
    bool load(const CardSource& source);
    // Counts the cards and reads the first `first` of them: the grid has its every row and
    // shows the first ones while the whole album is read on another thread (read()) and
    // handed over with adopt().
    bool loadFirst(const QString& archivePath, int first);
    // Takes the cards read whole. With as many rows as the grid has, the texts change and
    // what was typed stays; else (the album changed meanwhile) the grid is made anew and keeps
    // what was typed on the rows that remain. Returns whether the reading was whole.
    bool adopt(Cards cards);
    int rows() const; // the grid rows: one per card, or kEmptyRows when there is none
    int cardCount() const { return int(m_starts.size()); } // the cards read
    int cardsCounted() const { return m_cardRows; }         // the cards the album held

    // The grid cell text (column 0 .. 21).
    QString text(int row, int column) const;
    static QString columnName(int column); // colNum, colDenominazione, ...
    static int columnWidth(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // export_document::Rows: the exported columns are grid columns 1 to 21.
    int size() const override;
    QString cell(int row, int column) const override { return text(row, column + 1); }
    bool storedRow(int row, std::array<QByteArrayView, export_document::kColumnCount>& cells) const override;

private:
    void take(Cards cards);
    // Packs the exported fields of one record at the end of `packed`, its start into `starts`.
    static void pack(const char* record, QByteArray& packed, std::vector<qsizetype>& starts);
    static quint64 key(int row, int column) { return (quint64(row) << 8) | quint64(column); }

    QByteArray m_packed;             // per card, per exported column: length byte + bytes
    std::vector<qsizetype> m_starts; // where each card read starts in m_packed
    int m_cardRows = 0;              // the number of cards the archive holds
    QHash<quint64, QString> m_edits; // typed texts by (row, grid column)
};
