#pragma once

#include "core/copies/Manifest.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// Reading a copy of an album or a collection file: everything that can be checked is checked
// before a byte is written anywhere, and each file then comes out counted against the size its
// manifest gives and checked against its checksums.
namespace copy_reading {

// The ZIP reader's limits: a file past any of them is refused whole.
constexpr int kMostEntries = 1000000;
constexpr qint64 kMostManifestBytes = 64LL * 1024 * 1024;
constexpr qint64 kMostSideFileBytes = 16LL * 1024 * 1024;
constexpr qint64 kMostPhotoBytes = 64LL * 1024 * 1024;
constexpr qint64 kMostAttachmentBytes = 2LL * 1024 * 1024 * 1024;
// Deflate never packs more than about 1 032 bytes into one: an entry that claims more is a bomb.
constexpr qint64 kMostRatio = 1100;

enum class Role
{
    Album,      // "<album>.alb"
    SideFile,   // "<album>.numeri", "<album>.colonne"
    Photo,      // "Foto_Figurine/<album>_Foto_A_<n>.jpg" and "_Foto_B_"
    Attachment, // "Documenti_Allegati/<name>" (collection files only)
};

struct Item
{
    manifest::File file; // name, size and checksums as the manifest gives them
    Role role = Role::Album;
    QString suffix;   // SideFile: ".numeri" or ".colonne"
    QChar side;       // Photo: 'A' or 'B'
    int number = 0;   // Photo: the card's number
    QString digits;   // Photo: the number as the file name writes it
    QString baseName; // Attachment: the file's name in the attachment folder
};

class Opened
{
public:
    ~Opened();
    const manifest::Manifest& manifest() const { return m_manifest; }
    const QList<Item>& items() const { return m_items; }
    // The album's size in bytes, as the copy holds it.
    qint64 albumBytes() const;

    // Writes `item` to the new file `path` (never over an existing file, never through a link),
    // checked as it unpacks: never more bytes than the manifest says, the same CRC-32 (and
    // SHA-256 when given) at the end, then synced. False with the reason in Italian; then the
    // file is not left behind.
    bool extract(const Item& item, const QString& path, QString* error) const;

private:
    friend std::unique_ptr<Opened> open(const QString&, const QString&, const QString&, QString*);
    Opened() = default;
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    manifest::Manifest m_manifest;
    QList<Item> m_items;
};

// Opens the file at `path` and checks it whole: a regular file (opened without blocking), a
// ZIP file libzip reads with its directory consistent, at most kMostEntries entries, a
// manifest of kind `kind` (manifest::kCopy or kCollection) that names exactly the other
// entries with their sizes, every entry named as the album's layout has it (no name that
// leads out of the folder, no folder, no link, nothing encrypted), every size within its limit
// and its ratio, and all of it fitting the free space of `destinationFolder`'s disk (not
// checked when it is empty: a copy only looked at). Nothing
// when a check fails, with the reason in Italian.
std::unique_ptr<Opened> open(const QString& path, const QString& kind, const QString& destinationFolder,
                             QString* error);

// The side files a copy holds, beside the album: its numbering, its import column choices and
// fixed values, and its checklist.
inline const QStringList kSideFileSuffixes = {QStringLiteral(".numeri"), QStringLiteral(".colonne"),
                                              QStringLiteral(".elenco")};

// The folders of a program folder's photos and attachment copies, as entry names begin.
inline const QString kPhotoFolder = QStringLiteral("Foto_Figurine");
inline const QString kAttachmentFolder = QStringLiteral("Documenti_Allegati");

} // namespace copy_reading
