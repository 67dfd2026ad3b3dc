#include "core/archive/Photo.h"

#include "core/system/FileSafety.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

namespace {
bool isJpegFormat(const QByteArray& format)
{
    const QByteArray f = format.toLower();
    return f == "jpeg" || f == "jpg";
}
} // namespace

void Photo::allowLargePictures()
{
    if (QImageReader::allocationLimit() < kDecodeLimitMiB)
        QImageReader::setAllocationLimit(kDecodeLimitMiB);
}

Photo Photo::read(const QString& path)
{
    // A FIFO or a device in place of a photo would hold the program at the open or the read:
    // anything but a regular file is a missing photo.
    QFile file(path);
    if (!file_safety::openRegular(file, QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    return fromBytes(bytes);
}

Photo Photo::fromBytes(const QByteArray& bytes)
{
    allowLargePictures();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);                    // the format is told from the content
    const bool jpeg = isJpegFormat(reader.format()); // asked before reading, while the reader knows
    Photo photo;
    photo.m_image = reader.read();
    // Bytes are kept for an unchanged JPEG, and for a file nobody could decode, so that
    // writing the photo never replaces them with something worse.
    if (photo.m_image.isNull() || jpeg)
        photo.m_original = bytes;
    return photo;
}

QByteArray Photo::encodeJpeg(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        return {};
    return bytes;
}

QByteArray Photo::toJpeg() const
{
    return hasOriginal() ? m_original : encodeJpeg(m_image);
}

QByteArray Photo::encoded(const QByteArray& format) const
{
    if (isJpegFormat(format))
        return toJpeg();
    if (m_image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format.toLower());
    writer.setQuality(kJpegQuality); // used by the formats that have a quality
    if (!writer.write(m_image))
        return {};
    return bytes;
}
