#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// Writes one ZIP file with libzip, for a copy of an album or a collection file: written to a
// temporary file beside its destination and put in its place only by commit(), once it is
// whole and on the disk; never through a symbolic link in the destination's place. A writer
// destroyed without commit() leaves nothing behind. A writer made by inMemory() makes the
// ZIP file's bytes instead (a workbook, which goes to the disk through whole_file::write).
class ZipWriter
{
public:
    // What was put in the file, for its manifest.
    struct Entry
    {
        QString name;
        qint64 size = 0;
        quint32 crc = 0;   // CRC-32 of the bytes
        QByteArray sha256; // SHA-256 of the bytes, when asked for
    };

    // A writer whose file will take the place of `destination`; nothing when the temporary
    // file cannot be made (`error` says why in Italian).
    static std::unique_ptr<ZipWriter> create(const QString& destination, QString* error);
    // A writer whose ZIP file is made in memory and handed over by bytes().
    static std::unique_ptr<ZipWriter> inMemory(QString* error);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // The first `length` bytes of the file at `path`, deflated at once in parts of a few
    // megabytes, two at a time on a machine with a second processor (the parts make one
    // deflate stream, as a single compressor's would). Fixed-size records compress many
    // times over; most of a copy's time is this compression.
    bool addDeflated(const QString& name, const QString& path, qint64 length, bool sha256, QString* error);
    // The file at `path` as it is (a JPEG photo does not shrink), read when the ZIP is written.
    bool addStored(const QString& name, const QString& path, bool sha256, QString* error);
    // Bytes deflated by libzip (a side file, the manifest), or kept as they are when `stored`
    // (the first entry of an OpenDocument file, its "mimetype", must be).
    bool addBytes(const QString& name, const QByteArray& bytes, QString* error, bool stored = false);

    const QList<Entry>& entries() const { return m_entries; }

    // Writes the ZIP file out, puts it on the disk, and gives it the destination's name (the
    // folder synced); false with the reason in Italian, and then nothing is left.
    bool commit(QString* error);
    // Of a writer made by inMemory(): the whole ZIP file; nothing when libzip could not make it.
    std::optional<QByteArray> bytes(QString* error);

private:
    ZipWriter() = default;
    bool add(const QString& name, struct zip_source* source, bool stored, QString* error);

    QString m_destination;
    QString m_temporary;
    struct zip* m_zip = nullptr;
    struct zip_source* m_memory = nullptr; // where an in-memory ZIP file is made
    QList<Entry> m_entries;
    QDateTime m_time;
};

namespace zip_writing {
// The CRC-32 of `bytes` following `crc` (0 to start), as ZIP files keep it.
quint32 crc32(quint32 crc, const char* bytes, qint64 size);
// The bytes of a SHA-256 checksum as the manifest writes them: lower-case hexadecimal.
QString hex(const QByteArray& checksum);
} // namespace zip_writing
