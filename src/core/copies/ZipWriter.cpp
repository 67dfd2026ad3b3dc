/*
 * Builds ZIP archives with libzip, either into a hidden, randomly named temporary file beside the
 * destination that commit() syncs and renames into place, or into a memory buffer that bytes()
 * reads back. Entries come in three ways: addDeflated compresses a file up front in 4 MB parts, on
 * one or two threads, and hands libzip the finished deflate stream through a function source whose
 * stat marks it as already compressed; addStored checksums a file now and lets a LazyFile source
 * read it again when the archive is written; addBytes copies a byte array into a buffer source.
 * Each of the three appends an Entry with name, size, CRC-32 and, on request, SHA-256 to m_entries
 * once the file is in the archive. Entry times come from m_time, taken when the writer is created.
 * Either commit() or bytes() ends the archive, and the destructor discards an unfinished one.
 */
#include "core/copies/ZipWriter.h"

#include "core/system/Clock.h"
#include "core/system/FileSafety.h"
#include "core/system/Threads.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <thread>
#include <vector>
#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

namespace zip_writing {

// Folds `size` bytes into the running `crc`, starting from 0; a size of zero or less leaves it as
// it is, so empty input can be chained safely.
quint32 crc32(quint32 crc, const char* bytes, qint64 size)
{
    return size > 0 ? libdeflate_crc32(crc, bytes, size_t(size)) : crc;
}

// Lower-case hex of the checksum, two digits per byte: the bytes 0xAB 0x01 give "ab01".
QString hex(const QByteArray& checksum)
{
    return QString::fromLatin1(checksum.toHex());
}

} // namespace zip_writing

namespace {

// Each part is deflated on its own, possibly on another thread: a 10 MB file gives three parts of
// 4, 4 and 2 MB.
constexpr qint64 kPartSize = 4LL * 1024 * 1024;
constexpr qint64 kReadPiece = 1024 * 1024;

// Stores the reason only when the caller asked for one and always returns false, so callers can
// write `return failed(...)`.
bool failed(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// The SHA-256 of the first `length` bytes of a file, read a megabyte at a time.
bool sha256Of(const QString& path, qint64 length, QByteArray& out, QString* error)
{
    QFile file(path);
    QString reason;
    if (!file_safety::openRegular(file, QIODevice::ReadOnly, &reason))
        return failed(error, QStringLiteral("il file \"%1\" non pu\u00F2 essere letto (%2)").arg(path, reason));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(kReadPiece, Qt::Uninitialized);
    // Exactly `length` bytes are hashed: reaching the end of the file earlier is a failure, not a
    // shorter hash, and bytes past `length` are never read.
    qint64 left = length;
    while (left > 0) {
        const qint64 n = file.read(buffer.data(), std::min(left, kReadPiece));
        if (n <= 0)
            return failed(error, QStringLiteral("il file \"%1\" \u00E8 pi\u00F9 corto del previsto").arg(path));
        hash.addData(QByteArrayView(buffer.constData(), n));
        left -= n;
    }
    out = hash.result();
    return true;
}

// Data that a zip source gives out: compressed parts in order, with the stat it reports.
struct Deflated
{
    // Concatenated in index order these make one raw deflate stream.
    std::vector<QByteArray> parts;
    qint64 size = 0; // uncompressed
    quint32 crc = 0;
    time_t mtime = 0;
    // `part` and `offset` are reset on every open, so libzip may read the source more than once.
    size_t part = 0; // reading position
    qsizetype offset = 0;
    qint64 compressedSize() const
    {
        qint64 n = 0;
        for (const QByteArray& p : parts)
            n += p.size();
        return n;
    }
};

// Writes libzip's error pair for `code` into `data` and returns the byte count that the error
// command expects.
zip_int64_t errorOut(void* data, zip_uint64_t len, int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const zip_int64_t n = zip_error_to_data(&e, data, len);
    zip_error_fini(&e);
    return n;
}

// The source of a part already deflated: libzip copies it as it is, since its stat says so.
zip_int64_t deflatedSource(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* d = static_cast<Deflated*>(user);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        d->part = 0;
        d->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        zip_uint64_t given = 0;
        auto* out = static_cast<char*>(data);
        // A read may span part boundaries: with 10 KB left in part 0 and len 64 KB, it gives those
        // 10 KB and then 54 KB of part 1. Once every part is given it returns 0, the end of the
        // data.
        while (given < len && d->part < d->parts.size()) {
            const QByteArray& p = d->parts[d->part];
            const qsizetype n = qsizetype(std::min<zip_uint64_t>(len - given, zip_uint64_t(p.size() - d->offset)));
            memcpy(out + given, p.constData() + d->offset, size_t(n));
            given += zip_uint64_t(n);
            d->offset += n;
            if (d->offset == p.size()) {
                ++d->part;
                d->offset = 0;
            }
        }
        return zip_int64_t(given);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // Declaring the compressed size, the deflate method and the CRC is what makes libzip copy
        // the bytes unchanged instead of compressing them again; size and crc must describe the
        // uncompressed file.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
        st->size = zip_uint64_t(d->size);
        st->comp_size = zip_uint64_t(d->compressedSize());
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = d->crc;
        st->mtime = d->mtime;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return errorOut(data, len, ZIP_ER_INTERNAL);
    case ZIP_SOURCE_FREE:
        // The source owns the Deflated allocated by addDeflated and deletes it here once libzip
        // frees the source.
        delete d;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return errorOut(data, len, ZIP_ER_OPNOTSUPP);
    }
}

// A file read only when the ZIP is written, opened without blocking and only when it is a
// regular file of the size it had when it was added.
struct LazyFile
{
    QString path;
    qint64 size = 0;
    time_t mtime = 0;
    QFile file;
    // The cause kept from the last failed open or read, reported back through ZIP_SOURCE_ERROR.
    int error = ZIP_ER_OK;
};

zip_int64_t lazyFileSource(void* user, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* f = static_cast<LazyFile*>(user);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        f->file.setFileName(f->path);
        // Only a regular file whose size still equals the size recorded when it was added is read;
        // otherwise the open fails with ZIP_ER_OPEN, and with it the writing of the archive.
        if (!file_safety::openRegular(f->file, QIODevice::ReadOnly) || f->file.size() != f->size) {
            f->error = ZIP_ER_OPEN;
            f->file.close();
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        // Returns the bytes read, 0 at the end of the file.
        const qint64 n = f->file.read(static_cast<char*>(data), qint64(len));
        if (n < 0) {
            f->error = ZIP_ER_READ;
            return -1;
        }
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        f->file.close();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        // Only size and time are given, so libzip compresses the data according to the entry's
        // method, which addStored sets to store.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        st->size = zip_uint64_t(f->size);
        st->mtime = f->mtime;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        // The recorded cause, or ZIP_ER_INTERNAL when nothing was recorded.
        return errorOut(data, len, f->error == ZIP_ER_OK ? ZIP_ER_INTERNAL : f->error);
    case ZIP_SOURCE_FREE:
        delete f;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return errorOut(data, len, ZIP_ER_OPNOTSUPP);
    }
}

// Deflates the first `length` bytes of the file at `path` into `out`: parts of kPartSize,
// each deflated on its own (level 1) and ended with a sync flush, the last with the stream's
// end, so that their concatenation is one deflate stream; their CRC-32 joined in order.
bool deflateFile(const QString& path, qint64 length, Deflated& out, QString* error)
{
    // At least one part, so an empty file still yields a part that closes the stream; 9 MB gives
    // (9 + 4 - 1) / 4 = 3 parts.
    const size_t parts = size_t(std::max<qint64>(1, (length + kPartSize - 1) / kPartSize));
    out.parts.assign(parts, QByteArray());
    std::vector<quint32> crcs(parts, 0);
    // Each worker claims the next unclaimed part index from `next`; `broken` stops both workers at
    // their next claim.
    std::atomic<size_t> next{0};
    std::atomic<bool> broken{false};
    const auto work = [&] {
        // Each worker has its own QFile and z_stream, so the threads share only the two atomics
        // and write disjoint slots of `parts` and `crcs`.
        QFile file(path);
        if (!file_safety::openRegular(file, QIODevice::ReadOnly)) {
            broken = true;
            return;
        }
        z_stream z{};
        // windowBits -15 makes raw deflate without a zlib header or trailer, the form a ZIP entry
        // holds; level 1 favours speed.
        if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            broken = true;
            return;
        }
        // One part's worth of input, or the whole length when that is smaller, and never less than
        // one byte.
        QByteArray input(qsizetype(std::min(kPartSize, std::max<qint64>(length, 1))), Qt::Uninitialized);
        for (size_t i = next++; i < parts && !broken; i = next++) {
            const qint64 from = qint64(i) * kPartSize;
            // The last part is the remainder: for 9 MB and i = 2 it is 1 MB. For an empty file the
            // size is 0 and nothing is read.
            const qint64 size = std::min(kPartSize, length - from);
            if (size > 0 && (!file.seek(from) || file.read(input.data(), size) != size)) {
                broken = true;
                break;
            }
            crcs[i] = zip_writing::crc32(0, input.constData(), size);
            QByteArray& compressed = out.parts[i];
            // The whole part must be deflated in a single call, so the output gets deflateBound's
            // room plus 16 bytes of slack.
            compressed.resize(qsizetype(deflateBound(&z, uLong(size)) + 16));
            // Resetting starts every part with no history, so parts can be compressed in any order
            // and on any thread.
            deflateReset(&z);
            z.next_in = reinterpret_cast<Bytef*>(input.data());
            z.avail_in = uInt(size);
            z.next_out = reinterpret_cast<Bytef*>(compressed.data());
            z.avail_out = uInt(compressed.size());
            const bool last = i + 1 == parts;
            // A sync flush ends a part on a byte boundary without the final-block mark, so the
            // next part can follow directly; only the last part finishes the stream.
            const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
            if ((last && result != Z_STREAM_END) || (!last && result != Z_OK) || z.avail_in != 0) {
                broken = true;
                break;
            }
            // Trims the buffer to the bytes deflate actually wrote.
            compressed.truncate(compressed.size() - qsizetype(z.avail_out));
        }
        deflateEnd(&z);
    };
    // The calling thread always works; a second one joins only when there is more than one part
    // and the helper judges it worth it.
    if (parts > 1 && threads::secondThreadWorthIt()) {
        std::jthread second(work);
        work();
        second.join();
    } else {
        work();
    }
    if (broken)
        return failed(
            error,
            QStringLiteral("il file \"%1\" non pu\u00F2 essere letto per intero").arg(QFileInfo(path).fileName()));
    // crc32_combine appends each part's CRC given that part's length: for 4, 4 and 1 MB parts it
    // joins with 4 MB and then with 1 MB.
    quint32 crc = crcs[0];
    for (size_t i = 1; i < parts; ++i)
        crc = quint32(crc32_combine(crc, crcs[i], z_off_t(std::min(kPartSize, length - qint64(i) * kPartSize))));
    out.crc = crc;
    out.size = length;
    return true;
}

} // namespace

std::unique_ptr<ZipWriter> ZipWriter::create(const QString& destination, QString* error)
{
    std::unique_ptr<ZipWriter> writer(new ZipWriter);
    writer->m_destination = destination;
    writer->m_time = clock_seam::now();
    const QFileInfo info(destination);
    // Up to 20 random names of the form ".name.xxxxxxxx.tmp" in the destination's folder; a name
    // already taken, even by a link, is skipped. Being in the same folder keeps the later rename
    // on one filesystem.
    for (int attempt = 0; attempt < 20 && writer->m_temporary.isEmpty(); ++attempt) {
        const QString name = QStringLiteral(".%1.%2.tmp")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString candidate = info.dir().filePath(name);
        if (!QFileInfo(candidate).exists() && !file_safety::isLink(candidate))
            writer->m_temporary = candidate;
    }
    int code = 0;
    if (!writer->m_temporary.isEmpty())
        writer->m_zip = zip_open(QFile::encodeName(writer->m_temporary).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!writer->m_zip) {
        failed(error, QStringLiteral("non \u00E8 possibile creare il file \"%1\"").arg(info.fileName()));
        return nullptr;
    }
    return writer;
}

std::unique_ptr<ZipWriter> ZipWriter::inMemory(QString* error)
{
    std::unique_ptr<ZipWriter> writer(new ZipWriter);
    writer->m_time = clock_seam::now();
    zip_error_t e;
    zip_error_init(&e);
    writer->m_memory = zip_source_buffer_create(nullptr, 0, 0, &e);
    if (writer->m_memory) {
        // Kept past zip_close(), which would otherwise free it with the archive.
        zip_source_keep(writer->m_memory);
        // ZIP_TRUNCATE starts an empty archive in the buffer.
        writer->m_zip = zip_open_from_source(writer->m_memory, ZIP_TRUNCATE, &e);
    }
    zip_error_fini(&e);
    if (!writer->m_zip) {
        failed(error, QStringLiteral("errore nella preparazione del file compresso"));
        return nullptr;
    }
    return writer;
}

ZipWriter::~ZipWriter()
{
    // Discarding drops an archive that was never closed without writing it; bytes() and commit()
    // set m_zip to null so that a finished one is not touched.
    if (m_zip)
        zip_discard(m_zip);
    if (m_memory)
        zip_source_free(m_memory);
}

// Only for an in-memory writer, and only once: zip_close writes the archive into the kept buffer
// source, which is then read back whole at the size its stat reports.
std::optional<QByteArray> ZipWriter::bytes(QString* error)
{
    const auto broken = [&]() -> std::optional<QByteArray> {
        failed(error, QStringLiteral("errore nella preparazione del file compresso"));
        return std::nullopt;
    };
    if (!m_memory || !m_zip)
        return broken();
    if (zip_close(m_zip) != 0) {
        zip_discard(m_zip);
        m_zip = nullptr;
        return broken();
    }
    m_zip = nullptr;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(m_memory, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(m_memory) != 0)
        return broken();
    QByteArray out(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_source_read(m_memory, out.data(), st.size);
    zip_source_close(m_memory);
    if (n != zip_int64_t(st.size))
        return broken();
    return out;
}

bool ZipWriter::add(const QString& name, zip_source_t* source, bool stored, QString* error)
{
    // When zip_file_add fails the source stays the caller's and is freed here; when it succeeds
    // the archive owns it.
    const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return failed(error, QStringLiteral("errore nella preparazione del file compresso"));
    }
    if (stored)
        zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    else
        zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    // Every entry added this way carries the writer's creation time.
    zip_file_set_mtime(m_zip, zip_uint64_t(index), time_t(m_time.toSecsSinceEpoch()), 0);
    return true;
}

bool ZipWriter::addDeflated(const QString& name, const QString& path, qint64 length, bool sha256, QString* error)
{
    Entry entry{name, length, 0, {}};
    // The SHA-256 takes a separate pass over the file before deflating, so asking for it reads the
    // file twice.
    if (sha256 && !sha256Of(path, length, entry.sha256, error))
        return false;
    // Owned here until the function source exists; after that the source's free command deletes
    // it.
    auto* d = new Deflated;
    if (!deflateFile(path, length, *d, error)) {
        delete d;
        return false;
    }
    d->mtime = time_t(m_time.toSecsSinceEpoch());
    entry.crc = d->crc;
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* source = zip_source_function_create(deflatedSource, d, &e);
    zip_error_fini(&e);
    if (!source) {
        delete d;
        return failed(error, QStringLiteral("errore nella preparazione del file compresso"));
    }
    // Not added through add(): the method and time come from the source's stat instead.
    const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // Freeing the source runs its free command, which deletes `d`.
        zip_source_free(source);
        return failed(error, QStringLiteral("errore nella preparazione del file compresso"));
    }
    m_entries.append(entry);
    return true;
}

bool ZipWriter::addStored(const QString& name, const QString& path, bool sha256, QString* error)
{
    // Read once now for the checksums; libzip reads it again when it writes the ZIP, and
    // refuses it there if it changed size meanwhile.
    QFile file(path);
    QString reason;
    if (!file_safety::openRegular(file, QIODevice::ReadOnly, &reason))
        return failed(
            error,
            QStringLiteral("il file \"%1\" non pu\u00F2 essere letto (%2)").arg(QFileInfo(path).fileName(), reason));
    // The size recorded now is the one LazyFile demands when libzip opens the file again.
    Entry entry{name, file.size(), 0, {}};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(kReadPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(buffer.data(), kReadPiece);
        if (n < 0)
            return failed(error,
                          QStringLiteral("il file \"%1\" non pu\u00F2 essere letto").arg(QFileInfo(path).fileName()));
        if (n == 0)
            break;
        // The CRC covers every byte read, one megabyte at a time.
        entry.crc = zip_writing::crc32(entry.crc, buffer.constData(), n);
        if (sha256)
            hash.addData(QByteArrayView(buffer.constData(), n));
    }
    if (sha256)
        entry.sha256 = hash.result();
    auto* lazy = new LazyFile;
    lazy->path = path;
    lazy->size = entry.size;
    lazy->mtime = time_t(m_time.toSecsSinceEpoch());
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* source = zip_source_function_create(lazyFileSource, lazy, &e);
    zip_error_fini(&e);
    if (!source) {
        delete lazy;
        return failed(error, QStringLiteral("errore nella preparazione del file compresso"));
    }
    // On failure add() frees the source, which deletes `lazy` with it.
    if (!add(name, source, true, error))
        return false;
    m_entries.append(entry);
    return true;
}

bool ZipWriter::addBytes(const QString& name, const QByteArray& bytes, QString* error, bool stored)
{
    // libzip keeps a pointer to the bytes until the ZIP is written: the copy lives in the source.
    zip_error_t e;
    zip_error_init(&e);
    // At least one byte is allocated, so an empty array still gets a real pointer; the last
    // argument 1 passes the buffer to the source, which frees it.
    void* copy = malloc(size_t(std::max<qsizetype>(bytes.size(), 1)));
    memcpy(copy, bytes.constData(), size_t(bytes.size()));
    zip_source_t* source = zip_source_buffer_create(copy, zip_uint64_t(bytes.size()), 1, &e);
    zip_error_fini(&e);
    if (!source) {
        free(copy);
        return failed(error, QStringLiteral("errore nella preparazione del file compresso"));
    }
    if (!add(name, source, stored, error))
        return false;
    // The entry is recorded only once the bytes are in the archive; it never carries a SHA-256.
    Entry entry{name, bytes.size(), zip_writing::crc32(0, bytes.constData(), bytes.size()), {}};
    m_entries.append(entry);
    return true;
}

// Only for a writer made by create(): the archive is written, synced, and then renamed over the
// destination, and on any failure the temporary file is removed.
bool ZipWriter::commit(QString* error)
{
    const QString name = QFileInfo(m_destination).fileName();
    const auto cleanUp = [&](const QString& reason) {
        QFile::remove(m_temporary);
        return failed(error, QStringLiteral("il file \"%1\" non \u00E8 stato scritto: %2").arg(name, reason));
    };
    if (zip_close(m_zip) != 0) {
        // libzip's system error is turned into a reason; without one, a generic write error is
        // given.
        const int system = zip_error_code_system(zip_get_error(m_zip));
        const QString reason = file_safety::reasonOfCode(system);
        zip_discard(m_zip);
        m_zip = nullptr;
        return cleanUp(reason.isEmpty() ? QStringLiteral("errore di scrittura") : reason);
    }
    m_zip = nullptr;
    // libzip wrote the file through a temporary file of its own and renamed it: the bytes go to the
    // disk now, before the file takes its name.
    QFile written(m_temporary);
    if (!file_safety::openRegular(written, QIODevice::ReadWrite | QIODevice::ExistingOnly) ||
        !file_safety::syncToDisk(written))
        return cleanUp(QStringLiteral("il disco non ha confermato la scrittura"));
    written.close();
    // A symbolic link at the destination is refused, with the reason text of ELOOP.
    if (file_safety::isLink(m_destination))
        return cleanUp(file_safety::reasonOfCode(ELOOP));
    std::error_code code;
    std::filesystem::rename(QFile::encodeName(m_temporary).toStdString(),
                            QFile::encodeName(m_destination).toStdString(), code);
    if (code)
        return cleanUp(QString::fromLocal8Bit(code.message().c_str()));
    // Syncing the folder makes the rename itself last on disk.
    file_safety::syncFolder(QFileInfo(m_destination).absolutePath());
    return true;
}
