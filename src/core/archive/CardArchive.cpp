#include "core/archive/CardArchive.h"

#include <QFileInfo>

using card::kRecordSize;

CardArchive::CardArchive(const QString& path) : m_file(path)
{
    // ReadWrite creates a missing file empty, as an archive needs; Unbuffered makes every
    // write reach the file at once, so a full disk is seen by the write that hits it.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        fail(QStringLiteral("open"));
}

CardArchive::~CardArchive()
{
    if (m_file.isOpen())
        m_file.close();
}

int CardArchive::count() const
{
    return int(m_file.size() / kRecordSize);
}

void CardArchive::seekTo(int position)
{
    if (!m_file.seek(qint64(position - 1) * kRecordSize))
        fail(QStringLiteral("seek"));
}

QByteArray CardArchive::readRaw(int position)
{
    if (position < 1 || position > count())
        fail(QStringLiteral("read of position %1 outside 1..%2").arg(position).arg(count()));
    seekTo(position);
    QByteArray bytes = m_file.read(kRecordSize);
    if (bytes.size() != kRecordSize)
        fail(QStringLiteral("read"));
    return bytes;
}

card::CardRecord CardArchive::read(int position)
{
    return card::decodeRecord(readRaw(position).constData());
}

void CardArchive::writeAt(int position, const QByteArray& bytes)
{
    seekTo(position);
    if (m_file.write(bytes) != bytes.size())
        fail(QStringLiteral("write"));
}

void CardArchive::rewrite(int position, const card::CardRecord& record)
{
    if (position < 1 || position > count())
        fail(QStringLiteral("rewrite of position %1 outside 1..%2").arg(position).arg(count()));
    writeAt(position, card::encodeRecord(record));
}

int CardArchive::append(const card::CardRecord& record)
{
    const int position = count() + 1;
    writeAt(position, card::encodeRecord(record));
    return position;
}

void CardArchive::scan(const std::function<void(int position, const char* record)>& visit)
{
    constexpr int kBlockRecords = 512;
    const int total = count();
    if (total == 0)
        return;
    seekTo(1);
    QByteArray block;
    for (int first = 1; first <= total; first += kBlockRecords) {
        const int n = std::min(kBlockRecords, total - first + 1);
        block = m_file.read(qint64(n) * kRecordSize);
        if (block.size() != qint64(n) * kRecordSize)
            fail(QStringLiteral("read"));
        for (int i = 0; i < n; ++i)
            visit(first + i, block.constData() + qint64(i) * kRecordSize);
    }
}

void CardArchive::close()
{
    if (!m_file.isOpen())
        return;
    const bool flushed = m_file.flush();
    m_file.close();
    if (!flushed || m_file.error() != QFileDevice::NoError)
        fail(QStringLiteral("close"));
}

void CardArchive::fail(const QString& what) const
{
    const QString message = QStringLiteral("%1 %2: %3").arg(what, m_file.fileName(), m_file.errorString());
    // The caller's action ends here; the destructor closes the file.
    throw ArchiveError(message);
}
