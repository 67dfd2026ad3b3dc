/*
 * Opens a copy or collection ZIP and vets it fully before anything is extracted. The entries are
 * listed and screened first, then the manifest is read and matched against them, then each named
 * entry is classified by the album's layout. Only a fully checked archive yields an Opened. That
 * Opened keeps the libzip handle and the name-to-index map in its Handle, so that extract() can
 * later stream any Item out and check its size and checksums as it goes. The handle is discarded
 * when the Opened is destroyed, including when open() refuses partway through.
 */
#include "core/copies/CopyReading.h"

#include "core/archive/ArchiveFolder.h"
#include "core/archive/CardRecord.h"
#include "core/archive/PhotoFiles.h"
#include "core/attachments/AttachmentFolder.h"
#include "core/copies/ZipWriter.h"
#include "core/system/FileSafety.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <cstdio>
#include <zip.h>

#ifdef Q_OS_WIN
#include <io.h>
#define albumero_dup _dup
#define albumero_fdopen _fdopen
#else
#include <unistd.h>
#define albumero_dup dup
#define albumero_fdopen fdopen
#endif

namespace copy_reading {

// Owns the open archive: the destructor discards it, so nothing is written back into the ZIP file.
struct Opened::Handle
{
    zip_t* zip = nullptr;
    QHash<QString, zip_uint64_t> index; // entry name to its index
    ~Handle()
    {
        if (zip)
            zip_discard(zip);
    }
};

Opened::~Opened() = default;

namespace {

// Lets each check report its reason and return false in one statement; a null `error` is allowed.
bool failed(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

const QString kOutside = QStringLiteral("contiene il nome \"%1\", che porterebbe fuori dalla cartella");
const QString kStrange = QStringLiteral("contiene il file \"%1\", che non appartiene a un archivio di figurine");

// What an entry's name says it is, in the album `album`'s layout; nothing for another name.
std::optional<Item> itemOf(const QString& name, const QString& album, bool attachments)
{
    // Classifies a name by the album's layout. The photo name "Calcio_Foto_A_12.jpg" in album
    // "Calcio" gives rest "A_12.jpg", side 'A', digits "12" and number 12. Names with no slash or
    // with more than one slash match no folder role.
    Item item;
    if (name == album + archive_folder::kExtension) {
        item.role = Role::Album;
        return item;
    }
    for (const QString& suffix : kSideFileSuffixes) {
        if (name == album + suffix) {
            item.role = Role::SideFile;
            item.suffix = suffix;
            return item;
        }
    }
    const qsizetype slash = name.indexOf(u'/');
    if (slash < 0 || name.indexOf(u'/', slash + 1) >= 0)
        return std::nullopt;
    const QString folder = name.left(slash);
    const QString file = name.mid(slash + 1);
    if (folder == kPhotoFolder && photo_files::isPhotoFileOf(file, album)) {
        item.role = Role::Photo;
        const QString rest = file.mid(album.size() + QStringLiteral("_Foto_").size());
        item.side = rest.at(0);
        item.digits = rest.mid(2, rest.size() - 2 - 4);
        bool ok = false;
        item.number = item.digits.toInt(&ok);
        // A photo numbered zero or below, or one whose digits are not a number, is treated as a
        // name outside the layout.
        if (!ok || item.number <= 0)
            return std::nullopt;
        return item;
    }
    // An attachment counts only in collection files, and only when the attachment folder would
    // give the file the same name, so no renamed or altered name gets through.
    if (attachments && folder == kAttachmentFolder && !file.isEmpty() && attachment_folder::fileNameOf(file) == file) {
        item.role = Role::Attachment;
        item.baseName = file;
        return item;
    }
    return std::nullopt;
}

bool leadsOutside(const QString& name)
{
    // Refuses absolute paths, any backslash and a drive letter such as "C:x". It also refuses any
    // "." or ".." part, so no entry can be written outside the staging folder.
    if (name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(u'\\') ||
        (name.size() > 1 && name.at(1) == u':'))
        return true;
    for (const QString& part : name.split(u'/'))
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return true;
    return false;
}

qint64 limitOf(Role role)
{
    switch (role) {
    case Role::SideFile:
        return kMostSideFileBytes;
    case Role::Photo:
        return kMostPhotoBytes;
    case Role::Attachment:
        return kMostAttachmentBytes;
    case Role::Album:
        break;
    }
    // The album has no fixed limit: it may be as large as the most cards an int can count, times
    // the record size.
    return qint64(std::numeric_limits<int>::max()) * card::kRecordSize;
}

// Reads a whole small entry, never more than `most` bytes.
std::optional<QByteArray> readEntry(zip_t* zip, zip_uint64_t index, qint64 most)
{
    // Used only for the manifest. It reads in 64 KiB pieces and stops as soon as the total would
    // pass `most`, whatever size the entry declares.
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (!file)
        return std::nullopt;
    QByteArray out;
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0 || out.size() + n > most) {
            zip_fclose(file);
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buffer, qsizetype(n));
    }
    zip_fclose(file);
    return out;
}

// Opens the ZIP file at `path` into `zip`, libzip reading through a stream of its own on the
// file opened safely. The reason it cannot be read; empty when it is open.
QString openZip(const QString& path, zip_t*& zip)
{
    QFile file(path);
    QString reason;
    if (!file_safety::openRegular(file, QIODevice::ReadOnly, &reason))
        return QStringLiteral("il file non pu\u00F2 essere letto (%1)").arg(reason);
    // The duplicated descriptor belongs to the stream that libzip reads from, while `file` closes
    // its own descriptor on return. The file checked by openRegular is the one that gets read.
    const int fd = albumero_dup(file.handle());
    FILE* stream = fd >= 0 ? albumero_fdopen(fd, "rb") : nullptr;
    if (!stream) {
        if (fd >= 0)
            ::close(fd);
        return QStringLiteral("il file non pu\u00F2 essere letto");
    }
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* source = zip_source_filep_create(stream, 0, -1, &e);
    if (!source) {
        fclose(stream);
        zip_error_fini(&e);
        return QStringLiteral("il file non pu\u00F2 essere letto");
    }
    // ZIP_CHECKCONS makes libzip check that the central directory agrees with the local headers.
    // If the open fails, the source is still ours to free.
    zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &e);
    zip_error_fini(&e);
    if (!zip) {
        zip_source_free(source);
        return QStringLiteral("non \u00E8 un file compresso (.zip) integro");
    }
    return {};
}

// Every entry of `zip`: its name, what it is, its claim, into `stats` and `index`. Why an
// entry is refused; empty when all of them pass.
QString listEntries(zip_t* zip, QHash<QString, zip_stat_t>& stats, QHash<QString, zip_uint64_t>& index)
{
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    // A negative count means libzip could not count the entries. It is refused like a count past
    // the limit.
    if (entries < 0 || entries > kMostEntries)
        return QStringLiteral("contiene pi\u00F9 di %1 file").arg(kMostEntries);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
            return QStringLiteral("il suo elenco dei file \u00E8 danneggiato");
        const QString name = QString::fromUtf8(st.name);
        if (leadsOutside(name))
            return kOutside.arg(name);
        if (name.endsWith(u'/'))
            return QStringLiteral("contiene la cartella \"%1\", che non appartiene a un archivio").arg(name);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // On Unix-made entries, the upper 16 bits of the external attributes hold the file mode. A
        // symbolic link is refused by its type bits.
        if (zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0170000) == 0120000)
            return QStringLiteral("contiene un collegamento simbolico (\"%1\")").arg(name);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return QStringLiteral("contiene file protetti da password");
        if (stats.contains(name))
            return QStringLiteral("contiene due volte il file \"%1\"").arg(name);
        // A claimed size too large for the compressed size is refused before anything is inflated:
        // 2,200,000 bytes from 1,000 stored gives a ratio of 2,200, above 1,100. An entry stored
        // in zero bytes may claim at most 64.
        if (st.comp_size == 0 ? st.size > 64 : st.size / st.comp_size > zip_uint64_t(kMostRatio))
            return QStringLiteral("il file \"%1\" dichiara dimensioni impossibili").arg(name);
        stats.insert(name, st);
        index.insert(name, zip_uint64_t(i));
    }
    return {};
}

// The manifest of kind `kind`, read and checked against the entries; nothing, with the reason
// in `reason`, when it is missing or does not fit them.
std::optional<manifest::Manifest> readManifest(zip_t* zip, const QHash<QString, zip_uint64_t>& index,
                                               const QHash<QString, zip_stat_t>& stats, const QString& kind,
                                               QString& reason)
{
    const auto refused = [&](const QString& why) -> std::optional<manifest::Manifest> {
        reason = why;
        return std::nullopt;
    };
    if (!stats.contains(manifest::kName))
        return refused(QStringLiteral("non contiene l'elenco dei file (%1)").arg(manifest::kName));
    if (stats.value(manifest::kName).size > zip_uint64_t(kMostManifestBytes))
        return refused(QStringLiteral("il suo elenco dei file \u00E8 troppo grande"));
    const std::optional<QByteArray> text = readEntry(zip, index.value(manifest::kName), kMostManifestBytes);
    if (!text)
        return refused(QStringLiteral("il suo elenco dei file non pu\u00F2 essere letto"));
    std::optional<manifest::Manifest> m = manifest::fromJson(*text, &reason);
    if (!m)
        return std::nullopt;
    if (m->kind != kind)
        return refused(kind == manifest::kCopy ? QStringLiteral("non \u00E8 una copia di sicurezza")
                                               : QStringLiteral("non \u00E8 un file di collezione"));
    if (!archive_folder::isSafeName(m->album))
        return refused(QStringLiteral("il nome dell'archivio che contiene non \u00E8 valido"));
    // The manifest lists every entry except itself, so with 10 entries it must name exactly 9
    // files. Together with the name checks in listItems, this leaves no unlisted entry.
    if (m->files.size() != stats.size() - 1)
        return refused(QStringLiteral("il suo elenco dei file non corrisponde al contenuto"));
    return m;
}

// Every entry the manifest `m` names, checked as the album's layout has it, into `items`, their
// sizes added up in `total`. Why one is refused; empty when all of them pass and the album is
// among them.
QString listItems(const manifest::Manifest& m, const QString& kind, const QHash<QString, zip_stat_t>& stats,
                  QList<Item>& items, qint64& total)
{
    bool album = false;
    for (const manifest::File& f : m.files) {
        // Photos and side files are allowed in both kinds, but attachments are recognised only
        // when `kind` is a collection.
        const std::optional<Item> item = itemOf(f.name, m.album, kind == manifest::kCollection);
        if (!item)
            return leadsOutside(f.name) ? kOutside.arg(f.name) : kStrange.arg(f.name);
        if (!stats.contains(f.name))
            return QStringLiteral("il suo elenco dei file non corrisponde al contenuto");
        // A copy may hold only the photos of cards from photosFrom on, and none when photosFrom is
        // 0. Collection files are not bound by this.
        if (item->role == Role::Photo && (m.photosFrom == 0 || item->number < m.photosFrom) &&
            kind == manifest::kCopy)
            return kStrange.arg(f.name);
        const zip_uint64_t claimed = stats.value(f.name).size;
        // The manifest's size must equal the size the ZIP directory claims. extract() then holds
        // the inflated data to that same figure.
        if (claimed != zip_uint64_t(f.size))
            return QStringLiteral("il file \"%1\" non ha la dimensione che l'elenco dichiara").arg(f.name);
        if (f.size > limitOf(item->role))
            return QStringLiteral("il file \"%1\" supera la dimensione ammessa").arg(f.name);
        if (item->role == Role::Album) {
            album = true;
            // The division is whole-number, so an album size that is not a multiple of the record
            // size is measured by its full records only.
            if (f.size / card::kRecordSize != m.cards)
                return QStringLiteral("il numero di schede non corrisponde all'archivio contenuto");
        }
        total += f.size;
        Item full = *item;
        full.file = f;
        items.append(full);
    }
    if (!album)
        return QStringLiteral("non contiene l'archivio \"%1\"").arg(m.album + archive_folder::kExtension);
    return {};
}

} // namespace

qint64 Opened::albumBytes() const
{
    for (const Item& item : m_items)
        if (item.role == Role::Album)
            return item.file.size;
    return 0;
}

std::unique_ptr<Opened> open(const QString& path, const QString& kind, const QString& destinationFolder, QString* error)
{
    const auto refused = [&](const QString& reason) -> std::unique_ptr<Opened> {
        failed(error, reason);
        return nullptr;
    };
    // Opened's constructor is private: only open(), its friend, makes one, and it returns it only
    // after every check has passed.
    std::unique_ptr<Opened> opened(new Opened);
    opened->m_handle = std::make_unique<Opened::Handle>();
    Opened::Handle& handle = *opened->m_handle;
    QString reason = openZip(path, handle.zip);
    if (!reason.isEmpty())
        return refused(reason);

    // Every entry, then the manifest, then every entry it names.
    QHash<QString, zip_stat_t> stats;
    reason = listEntries(handle.zip, stats, handle.index);
    if (!reason.isEmpty())
        return refused(reason);
    const std::optional<manifest::Manifest> m = readManifest(handle.zip, handle.index, stats, kind, reason);
    if (!m)
        return refused(reason);
    qint64 total = 0;
    reason = listItems(*m, kind, stats, opened->m_items, total);
    if (!reason.isEmpty())
        return refused(reason);
    if (!destinationFolder.isEmpty()) {
        const QStorageInfo disk(destinationFolder);
        // A disk that reports no figure, or a negative one, is not checked. `total` is the sum of
        // the declared sizes, not the compressed ones.
        if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < total)
            return refused(QStringLiteral("lo spazio libero sul disco non basta per il suo contenuto"));
    }
    opened->m_manifest = *m;
    return opened;
}

bool Opened::extract(const Item& item, const QString& path, QString* error) const
{
    const QString name = item.file.name;
    const auto cleanUp = [&](QFile& out, const QString& reason) {
        out.close();
        QFile::remove(path);
        return failed(error, reason);
    };
    QFile out(path);
    QString reason;
    if (!file_safety::openRegular(out, QIODevice::WriteOnly | QIODevice::NewOnly, &reason))
        return failed(error, QStringLiteral("il file \"%1\" non pu\u00F2 essere scritto (%2)").arg(name, reason));
    // NewOnly has already refused an existing path, so a failure past this point removes only the
    // file this call created.
    zip_file_t* in = zip_fopen_index(m_handle->zip, m_handle->index.value(name), 0);
    if (!in)
        return cleanUp(out, QStringLiteral("il file \"%1\" non pu\u00F2 essere letto").arg(name));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    quint32 crc = 0;
    qint64 done = 0;
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t n = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            zip_fclose(in);
            return cleanUp(out, QStringLiteral("il file \"%1\" \u00E8 danneggiato").arg(name));
        }
        if (n == 0)
            break;
        // Stops as soon as the data runs past the declared size, so an entry that inflates beyond
        // its claim never fills the disk.
        if (done + n > item.file.size) {
            zip_fclose(in);
            return cleanUp(out, QStringLiteral("il file \"%1\" \u00E8 pi\u00F9 lungo di quanto dichiara").arg(name));
        }
        done += n;
        // The CRC-32 is carried along piece by piece. SHA-256 is computed only when the manifest
        // gives one.
        crc = zip_writing::crc32(crc, buffer.constData(), n);
        if (!item.file.sha256.isEmpty())
            hash.addData(QByteArrayView(buffer.constData(), n));
        if (out.write(buffer.constData(), n) != n) {
            zip_fclose(in);
            return cleanUp(out, QStringLiteral("il file \"%1\" non pu\u00F2 essere scritto").arg(name));
        }
    }
    zip_fclose(in);
    // Checked after the last read, so both short data and altered data are refused and the partial
    // file is removed.
    if (done != item.file.size || crc != item.file.crc ||
        (!item.file.sha256.isEmpty() && hash.result() != item.file.sha256))
        return cleanUp(out, QStringLiteral("il file \"%1\" non corrisponde al suo codice di controllo").arg(name));
    if (!file_safety::syncToDisk(out))
        return cleanUp(out, QStringLiteral("il file \"%1\" non \u00E8 stato scritto sul disco").arg(name));
    out.close();
    return true;
}

} // namespace copy_reading
