#include "core/formats/ZipContainer.h"

#include <QSet>
#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

namespace {

QByteArray foldedAZ(QByteArray name)
{
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return name;
}

bool signatureAt(const QByteArray& bytes, qsizetype at, const char* signature)
{
    return at >= 0 && at + 4 <= bytes.size() && std::memcmp(bytes.constData() + at, signature, 4) == 0;
}

quint64 little(const QByteArray& bytes, qsizetype at, int size)
{
    quint64 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | uchar(bytes[at + i]);
    return v;
}

// The most entries any end record of a central directory in the file's last 64 KB claims, as
// libzip reads them: it tries every such record, and for each makes room for the entries it
// claims (in its ZIP64 record when the end record says to look there).
quint64 claimedEntries(const QByteArray& bytes)
{
    constexpr qsizetype kEnd = 22, kLocator = 20, kEnd64 = 56;
    quint64 most = 0;
    const qsizetype first = std::max<qsizetype>(0, bytes.size() - kEnd - 65535);
    for (qsizetype at = bytes.size() - kEnd; at >= first; --at) {
        if (bytes[at] != 'P' || !signatureAt(bytes, at, "PK\x05\x06"))
            continue;
        most = std::max({most, little(bytes, at + 8, 2), little(bytes, at + 10, 2)});
        if (!signatureAt(bytes, at - kLocator, "PK\x06\x07"))
            continue;
        const quint64 end64 = little(bytes, at - kLocator + 8, 8);
        if (bytes.size() >= kEnd64 && end64 <= quint64(bytes.size() - kEnd64) &&
            signatureAt(bytes, qsizetype(end64), "PK\x06\x06"))
            most = std::max({most, little(bytes, qsizetype(end64) + 24, 8), little(bytes, qsizetype(end64) + 32, 8)});
    }
    return most;
}

} // namespace

struct ZipContainer::Handle
{
    zip_t* archive = nullptr;
};

ZipContainer::ZipContainer(const QByteArray& bytes) : m_bytes(bytes), m_handle(std::make_unique<Handle>()) {}

ZipContainer::~ZipContainer()
{
    if (m_handle->archive)
        zip_discard(m_handle->archive);
}

namespace {
// What libzip says of a fault, in Italian: its own texts are English ("Not a zip archive",
// "Zlib error: data error").
QString zipReason(const zip_error_t* error)
{
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("non \u00E8 un archivio ZIP");
    case ZIP_ER_INCONS:
        return QStringLiteral("l'indice dell'archivio non corrisponde al suo contenuto");
    case ZIP_ER_CRC:
        return QStringLiteral("il controllo dei dati non corrisponde");
    case ZIP_ER_ZLIB:
#ifdef ZIP_ER_COMPRESSED_DATA
    case ZIP_ER_COMPRESSED_DATA:
#endif
        return QStringLiteral("i dati compressi sono danneggiati");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("il metodo di compressione non \u00E8 supportato");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("protetto da password");
    case ZIP_ER_MEMORY:
        return QStringLiteral("la memoria non basta");
    case ZIP_ER_EOF:
        return QStringLiteral("il file finisce prima del tempo");
    default:
        return QStringLiteral("errore di lettura dell'archivio (%1)")
            .arg(QString::fromUtf8(zip_error_strerror(const_cast<zip_error_t*>(error))));
    }
}
} // namespace

std::unique_ptr<ZipContainer> ZipContainer::open(const QByteArray& bytes, QString* error)
{
    const auto refuse = [&](const QString& reason) {
        if (error)
            *error = reason;
        return nullptr;
    };
    if (claimedEntries(bytes) > kMaxEntries)
        return refuse(QStringLiteral("il file compresso dichiara pi\u00F9 di 10.000 parti, pi\u00F9 di quante ne abbia "
                                     "un foglio di calcolo"));
    std::unique_ptr<ZipContainer> container(new ZipContainer(bytes));
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The source reads the container's own copy of the bytes, which lives as long as it does.
    zip_source_t* source =
        zip_source_buffer_create(container->m_bytes.constData(), zip_uint64_t(container->m_bytes.size()), 0, &zipError);
    if (source) {
        container->m_handle->archive = zip_open_from_source(source, ZIP_RDONLY, &zipError);
        if (!container->m_handle->archive)
            zip_source_free(source);
    }
    if (!container->m_handle->archive) {
        const QString reason = zipReason(&zipError);
        zip_error_fini(&zipError);
        return refuse(QStringLiteral("il file compresso \u00E8 danneggiato (%1)").arg(reason));
    }
    zip_error_fini(&zipError);
    zip_t* archive = container->m_handle->archive;
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    if (entries < 0 || quint64(entries) > kMaxEntries)
        return refuse(QStringLiteral("il file compresso ha pi\u00F9 di 10.000 parti, pi\u00F9 di quante ne abbia un "
                                     "foglio di calcolo"));
    QSet<QByteArray> names;
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(archive, zip_uint64_t(i), 0);
        if (!name)
            continue;
        // Which of two parts of one name a reader takes is up to the reader: such a file is
        // refused rather than read one way here and another way elsewhere.
        const qsizetype count = names.size();
        names.insert(QByteArray(name));
        if (names.size() == count)
            return refuse(
                QStringLiteral("il file compresso contiene due volte la parte %1").arg(QString::fromUtf8(name)));
        const QByteArray folded = foldedAZ(QByteArray(name));
        const auto it = container->m_folded.find(folded);
        if (it == container->m_folded.end())
            container->m_folded.insert(folded, i);
        else
            *it = -2;
    }
    return container;
}

qint64 ZipContainer::locate(const QString& name) const
{
    const QByteArray utf8 = name.toUtf8();
    const qint64 folded = m_folded.value(foldedAZ(utf8), -1);
    if (folded == -2)
        return -2; // which of the two is meant cannot be told
    return folded;
}

bool ZipContainer::has(const QString& name) const
{
    return locate(name) >= 0;
}

bool ZipContainer::readPieces(const QString& name, const Take& take, QString* error) const
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(name, reason);
        return false;
    };
    const qint64 index = locate(name);
    if (index == -2)
        return fail(QStringLiteral("due parti con lo stesso nome, in lettere maiuscole e minuscole diverse"));
    if (index < 0)
        return fail(QStringLiteral("parte mancante"));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_handle->archive, zip_uint64_t(index), 0, &stat) != 0)
        return fail(zipReason(zip_get_error(m_handle->archive)));
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return fail(QStringLiteral("protetto da password"));
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(kMaxPartSize))
        return fail(QStringLiteral("troppo grande"));
    const QString tooMuch =
        QStringLiteral("troppo grande (le parti lette superano insieme %1 MB)").arg(kMaxUnpacked / (1024 * 1024));
    if ((stat.valid & ZIP_STAT_SIZE) && qint64(stat.size) > kMaxUnpacked - m_unpacked.load())
        return fail(tooMuch);
    // A deflated part, as workbooks store nearly all of theirs, is read as it is stored and
    // unpacked here, so that its checksum is reckoned with libdeflate's CRC-32 (several times
    // quicker than zlib's, which libzip uses). Any other part is unpacked and checked by libzip.
    constexpr zip_uint64_t kNeeded = ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_SIZE;
    const bool deflated = (stat.valid & kNeeded) == kNeeded && stat.comp_method == ZIP_CM_DEFLATE;
    zip_file_t* file = zip_fopen_index(m_handle->archive, zip_uint64_t(index), deflated ? ZIP_FL_COMPRESSED : 0);
    if (!file)
        return fail(zipReason(zip_get_error(m_handle->archive)));
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closing(file, zip_fclose);
    // A part never unpacks to more than it claims: the claim is the limit when there is one,
    // so a part lying about its size costs no more than an honest one.
    const bool claimed = stat.valid & ZIP_STAT_SIZE;
    const qint64 limit = claimed ? qint64(stat.size) : kMaxPartSize;
    std::unique_ptr<char[]> buffer(new char[kPieceSize]);
    qint64 done = 0;
    // A piece unpacked into the buffer, handed on: an empty reason when it is, and `more` says
    // whether the reader wants the rest.
    bool more = true;
    const auto handOn = [&](qint64 n) -> QString {
        if (done + n > limit)
            return claimed ? QStringLiteral("danneggiato (pi\u00F9 lungo di quanto dichiara)")
                           : QStringLiteral("troppo grande");
        done += n;
        if (m_unpacked.fetch_add(n) + n > kMaxUnpacked)
            return tooMuch;
        more = take(QByteArrayView(buffer.get(), qsizetype(n)), claimed ? limit : -1);
        return {};
    };
    if (!deflated) {
        while (more) {
            const zip_int64_t n = zip_fread(file, buffer.get(), zip_uint64_t(kPieceSize));
            if (n < 0)
                return fail(zipReason(zip_file_get_error(file)));
            if (n == 0)
                break;
            if (const QString reason = handOn(n); !reason.isEmpty())
                return fail(reason);
        }
        return true;
    }

    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return fail(QStringLiteral("la memoria non basta"));
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&z, inflateEnd);
    constexpr qsizetype kStoredPiece = 64 * 1024;
    std::unique_ptr<char[]> stored(new char[kStoredPiece]);
    bool storedEnds = false; // every stored byte has been read
    uint32_t crc = 0;
    int status = Z_OK;
    while (more && status != Z_STREAM_END) {
        if (z.avail_in == 0 && !storedEnds) {
            const zip_int64_t n = zip_fread(file, stored.get(), zip_uint64_t(kStoredPiece));
            if (n < 0)
                return fail(zipReason(zip_file_get_error(file)));
            storedEnds = n == 0;
            z.next_in = reinterpret_cast<Bytef*>(stored.get());
            z.avail_in = uInt(n);
        }
        z.next_out = reinterpret_cast<Bytef*>(buffer.get());
        z.avail_out = uInt(kPieceSize);
        status = inflate(&z, Z_NO_FLUSH);
        if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_STREAM_ERROR)
            return fail(QStringLiteral("i dati compressi sono danneggiati"));
        if (status == Z_MEM_ERROR)
            return fail(QStringLiteral("la memoria non basta"));
        const qint64 n = kPieceSize - qint64(z.avail_out);
        // The stored bytes end before the compressed data does: the part is cut short.
        if (n == 0 && status != Z_STREAM_END && storedEnds && z.avail_in == 0)
            return fail(QStringLiteral("il file finisce prima del tempo"));
        if (n == 0)
            continue;
        crc = libdeflate_crc32(crc, buffer.get(), size_t(n));
        if (const QString reason = handOn(n); !reason.isEmpty())
            return fail(reason);
    }
    // Checked as libzip checks a part it unpacks whole: by its checksum.
    if (status == Z_STREAM_END && crc != stat.crc)
        return fail(QStringLiteral("il controllo dei dati non corrisponde"));
    return true;
}

std::optional<QByteArray> ZipContainer::read(const QString& name, QString* error) const
{
    QByteArray out;
    const bool read = readPieces(
        name,
        [&](QByteArrayView piece, qint64 claimed) {
            // Room is made for what the part claims, up to a few megabytes: a claim is only a claim.
            if (out.isEmpty())
                out.reserve(qsizetype(std::min<qint64>(std::max<qint64>(claimed, piece.size()), 8LL * 1024 * 1024)));
            out.append(piece);
            return true;
        },
        error);
    if (!read)
        return std::nullopt;
    return out;
}
