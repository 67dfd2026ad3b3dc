#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The ZIP container of an .xlsx or .ods file, read from memory with libzip. A part is given
// whole or a piece at a time as it unpacks, and only up to a size: a part that claims more
// than kMaxPartSize bytes, or more than is left of kMaxUnpacked over all the parts read, is
// refused before it is unpacked, one that unpacks to more than it claims is refused as it
// passes its claim (a few kilobytes can unpack to gigabytes), and each part's checksum is
// checked as it ends (a deflated part is unpacked here with zlib and checked with libdeflate,
// any other by libzip). A container that claims more than kMaxEntries parts is refused before
// libzip reads its directory (which costs memory for each part it claims), and one that holds
// two parts of the same name once it is read.
class ZipContainer
{
public:
    static constexpr qint64 kMaxPartSize = 256LL * 1024 * 1024;
    static constexpr qint64 kMaxUnpacked = 512LL * 1024 * 1024;
    // A workbook has a few dozen parts; one with many pictures, a few hundred.
    static constexpr quint64 kMaxEntries = 10000;

    // Opens the container held in `bytes` (kept alive by the container); nothing when the
    // bytes are not a ZIP file libzip can read, or hold too many parts or two of one name,
    // with the reason, in Italian, in `error`.
    static std::unique_ptr<ZipContainer> open(const QByteArray& bytes, QString* error);
    ~ZipContainer();
    ZipContainer(const ZipContainer&) = delete;
    ZipContainer& operator=(const ZipContainer&) = delete;

    // Part names are found as the package formats compare them, without regard to the letter
    // case of A to Z; a name that two parts share so is missing and damaged both.
    bool has(const QString& name) const;

    // The whole of the part `name`; nothing when it is missing, damaged, encrypted or larger
    // than kMaxPartSize, with the reason in `error`.
    std::optional<QByteArray> read(const QString& name, QString* error) const;

    // The part `name` a piece at a time, in order, as it unpacks: `take` gets each piece (of at
    // most kPieceSize bytes) with the size the part claims (-1 when it claims none), and ends
    // the reading early by giving false. False when the part is missing, damaged, encrypted or
    // larger than kMaxPartSize, with the reason in `error`; pieces taken before a fault stand.
    static constexpr qsizetype kPieceSize = 128 * 1024;
    using Take = std::function<bool(QByteArrayView piece, qint64 claimed)>;
    bool readPieces(const QString& name, const Take& take, QString* error) const;

private:
    explicit ZipContainer(const QByteArray& bytes);
    // The index of the part `name`: -1 when there is none, -2 when two parts have it.
    qint64 locate(const QString& name) const;

    QByteArray m_bytes;
    QHash<QByteArray, qint64> m_folded;         // every name with A-Z in lower case, to its index (-2 for two)
    mutable std::atomic<qint64> m_unpacked = 0; // bytes of all the parts read so far
    struct Handle;
    std::unique_ptr<Handle> m_handle;
};
