#pragma once

#include "core/formats/CellTable.h"
#include "core/system/Handover.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// Hands the rows a worksheet reader finds to a cell_table::TableBuilder on another thread: the
// reader (unpacking and parsing the XML, turning values into text) runs on a thread of its
// own and gives its rows here as it would give them to the builder; the calling thread takes
// them in batches and builds the table meanwhile, so that the two halves of the work share
// two processor cores. The builder is only ever used on the calling thread, so the watch's
// first rows are offered there as before.
class RowFeed
{
public:
    explicit RowFeed(cell_table::TableBuilder& builder);
    ~RowFeed();
    RowFeed(const RowFeed&) = delete;
    RowFeed& operator=(const RowFeed&) = delete;

    // Runs `read` on a thread of its own while the calling thread builds the table from the
    // rows it gives; returns when both are done.
    void run(const std::function<void()>& read);

    // The reader's side, as cell_table::TableBuilder has them.
    void beginRow(int line);
    void cell(int column, QStringView text);
    // A cell's text in UTF-8, turned into characters on the building thread.
    void cellUtf8(int column, QByteArrayView text);
    // The text of the cell given last, once more in `count` columns from `column`, without a
    // copy: a cell repeated across a row's thousands of columns costs no more than the cell.
    void cellAgain(int column, int count);
    // The text `range` of the builder's own text (TableBuilder::shareText), by its index in
    // the ranges given to shareText: a workbook's shared string, held once for every cell
    // that shows it.
    void sharedCell(int column, quint32 index);
    // The ranges sharedCell names, in the text the builder took; they outlive the reading.
    void shareText(const std::vector<cell_table::Cell>* ranges) { m_shared = ranges; }
    // False once the builder refused a row (the table is too large, or the reading is
    // stopped): the reader then ends. Rows given after it are dropped.
    bool endRow(int count = 1);
    void reached(qint64 done, qint64 total);

private:
    struct Batch;
    void hand();             // the reader's batch to the building thread
    void take(Batch& batch); // to the builder

    cell_table::TableBuilder& m_builder;
    std::unique_ptr<Batch> m_batch; // being filled by the reader
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    QString m_decoded; // a UTF-8 cell's characters, on the building thread

    std::unique_ptr<Handover<Batch>> m_handover;
    bool m_alone = false; // the reader runs on the calling thread
    const std::vector<cell_table::Cell>* m_shared = nullptr;
    std::atomic<bool> m_refused = false;
};
static_assert(cell_table::RowSink<RowFeed>);
