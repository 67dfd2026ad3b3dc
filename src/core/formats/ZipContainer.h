#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// The ZIP container of an .xlsx or .ods file, read from memory with libzip. A part is given
// only whole and only up to a size: a part that claims more than kMaxPartSize bytes is
// refused before it is unpacked, one that unpacks to more than it claims is refused as it
// passes its claim (a few kilobytes can unpack to gigabytes), and libzip checks each part's
// checksum as it ends.
class ZipContainer
{
public:
    static constexpr qint64 kMaxPartSize = 256LL * 1024 * 1024;

    // Opens the container held in `bytes` (kept alive by the container); nothing when the
    // bytes are not a ZIP file libzip can read, with the reason in `error`.
    static std::unique_ptr<ZipContainer> open(const QByteArray& bytes, QString* error);
    ~ZipContainer();
    ZipContainer(const ZipContainer&) = delete;
    ZipContainer& operator=(const ZipContainer&) = delete;

    bool has(const QString& name) const;

    // The whole of the part `name`; nothing when it is missing, damaged, encrypted or larger
    // than kMaxPartSize, with the reason in `error`.
    std::optional<QByteArray> read(const QString& name, QString* error) const;

private:
    explicit ZipContainer(const QByteArray& bytes);

    QByteArray m_bytes;
    struct Handle;
    std::unique_ptr<Handle> m_handle;
};
