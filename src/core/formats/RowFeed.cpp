#include "core/formats/RowFeed.h"
#include "core/system/Threads.h"

#include <string>
#include <thread>
#include <vector>

namespace {

// Enough rows to make a hand-over cheap, few enough that the builder starts soon and that
// a refused row stops the reader soon after.
constexpr size_t kBatchSteps = 16384;
constexpr size_t kBatchesInFlight = 4;

} // namespace

struct RowFeed::Batch
{
    enum Kind : quint8
    {
        Begin,  // value: the line
        Cell,   // value: the column
        Utf8,   // value: the column; the text is in `utf8`
        Again,  // value: the first column; offset: the count
        Shared, // value: the column; offset: the index of the shared text
        End,    // value: the count
    };
    struct Step
    {
        Kind kind;
        int value;
        quint32 offset = 0; // of a cell's text in `text`
        quint32 length = 0;
    };
    std::vector<Step> steps;
    QString text;
    std::string utf8;
    qint64 done = -1, total = -1; // how far the reading was, when it said so
};

RowFeed::RowFeed(cell_table::TableBuilder& builder) : m_builder(builder), m_batch(std::make_unique<Batch>()) {}

RowFeed::~RowFeed() = default;

void RowFeed::beginRow(int line)
{
    m_batch->steps.push_back({Batch::Begin, line});
}

void RowFeed::cell(int column, QStringView text)
{
    m_batch->steps.push_back({Batch::Cell, column, quint32(m_batch->text.size()), quint32(text.size())});
    m_batch->text += text;
}

void RowFeed::cellUtf8(int column, QByteArrayView text)
{
    m_batch->steps.push_back({Batch::Utf8, column, quint32(m_batch->utf8.size()), quint32(text.size())});
    m_batch->utf8.append(text.data(), size_t(text.size()));
}

void RowFeed::cellAgain(int column, int count)
{
    m_batch->steps.push_back({Batch::Again, column, quint32(count)});
}

void RowFeed::sharedCell(int column, quint32 index)
{
    m_batch->steps.push_back({Batch::Shared, column, index});
}

bool RowFeed::endRow(int count)
{
    m_batch->steps.push_back({Batch::End, count});
    if (m_batch->steps.size() >= kBatchSteps)
        hand();
    return !m_refused.load(std::memory_order_relaxed);
}

void RowFeed::reached(qint64 done, qint64 total)
{
    m_batch->done = done;
    m_batch->total = total;
}

void RowFeed::hand()
{
    if (m_alone) {
        take(*m_batch);
        return;
    }
    m_handover->give(std::move(m_batch));
    m_batch = m_handover->spare();
}

void RowFeed::run(const std::function<void()>& read)
{
    // With one core a second thread would only take turns with this one.
    m_alone = !threads::secondThreadWorthIt();
    if (m_alone) {
        read();
        hand();
        return;
    }
    m_handover = std::make_unique<Handover<Batch>>(kBatchesInFlight);
    std::jthread reader([&] {
        read();
        hand();
        m_handover->end();
    });
    while (std::unique_ptr<Batch> batch = m_handover->take()) {
        take(*batch);
        m_handover->giveBack(std::move(batch));
    }
    reader.join();
}

void RowFeed::take(Batch& batch)
{
    // After a refused row the reader's last batches are only emptied.
    if (!m_refused.load(std::memory_order_relaxed)) {
        const QStringView text(batch.text);
        const QByteArrayView utf8(batch.utf8.data(), qsizetype(batch.utf8.size()));
        for (const Batch::Step& step : batch.steps) {
            if (step.kind == Batch::Again) {
                m_builder.cellAgain(step.value, int(step.offset));
            } else if (step.kind == Batch::Begin) {
                m_builder.beginRow(step.value);
            } else if (step.kind == Batch::Cell) {
                m_builder.cell(step.value, text.sliced(step.offset, step.length));
            } else if (step.kind == Batch::Shared) {
                m_builder.cell(step.value, m_builder.heldText((*m_shared)[step.offset]));
            } else if (step.kind == Batch::Utf8) {
                // UTF-8 never takes fewer bytes than UTF-16 takes code units.
                if (m_decoded.size() < qsizetype(step.length))
                    m_decoded.resize(step.length);
                QChar* start = m_decoded.data();
                const QByteArrayView bytes = utf8.sliced(step.offset, step.length);
                // Nearly every cell is ASCII alone, whose bytes are its characters: they are
                // widened in one pass, and only a cell with another letter is decoded.
                qsizetype ascii = 0;
                for (; ascii < bytes.size() && uchar(bytes[ascii]) < 0x80; ++ascii)
                    start[ascii] = QChar(uchar(bytes[ascii]));
                QChar* end = ascii == bytes.size() ? start + ascii : m_decoder.appendToBuffer(start, bytes);
                m_builder.cell(step.value, QStringView(start, end - start));
            } else if (!m_builder.endRow(step.value)) {
                m_refused.store(true, std::memory_order_relaxed);
                break;
            }
        }
        if (batch.done >= 0)
            m_builder.reached(batch.done, batch.total);
        if (!m_refused.load(std::memory_order_relaxed))
            m_builder.settle();
    }
    batch.steps.clear();
    batch.text.resize(0);
    batch.utf8.clear();
    batch.done = batch.total = -1;
}
