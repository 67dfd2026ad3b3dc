#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A card photo as a panel holds it: the picture at its own pixel size and, for as long as the
// picture is the unchanged content of a JPEG file, that file's bytes. Writing the photo gives
// those bytes back untouched, so saving a card again and again never re-encodes (and never
// wears down) a photo; any other picture is encoded at quality 95.
//
// A photo file that exists but cannot be decoded (damaged, or a format or size the decoder
// refuses) is kept as bytes with a null picture: the panel shows its placeholder, and the next
// save writes the file back as it was instead of the placeholder over it.
//
// A Photo is a value: changing a panel's picture means putting another Photo in its place,
// which drops the old bytes with the old picture.
class Photo
{
public:
    static constexpr int kJpegQuality = 95;
    // Qt refuses by default to decode a picture needing more than 128 MiB; a 100-megapixel
    // photo needs about 400 MB at 4 bytes a pixel. 512 MiB takes pictures up to 134 megapixels
    // and still refuses a file that claims absurd dimensions.
    static constexpr int kDecodeLimitMiB = 512;

    Photo() = default;
    // A picture from a source other than a JPEG file (webcam, bitmap, placeholder).
    explicit Photo(const QImage& image) : m_image(image) {}

    // Reads a picture file, the format told from the content, not the name. A JPEG file keeps
    // its bytes; a file that cannot be decoded gives a null picture and keeps its bytes; a file
    // that is missing, cannot be read or is no regular file (a FIFO, a device, a folder)
    // gives an empty photo.
    static Photo read(const QString& path);
    // The same from bytes already read.
    static Photo fromBytes(const QByteArray& bytes);

    // Raises the process-wide limit of the picture decoder to kDecodeLimitMiB. Idempotent;
    // read() calls it, and so should anything else that decodes photos.
    static void allowLargePictures();

    const QImage& image() const { return m_image; }
    bool isDecoded() const { return !m_image.isNull(); }
    // Nothing to show and nothing to write.
    bool isEmpty() const { return m_image.isNull() && m_original.isEmpty(); }
    // The bytes of the file this photo was read from, kept as they were (empty when the
    // picture came from elsewhere or the file was another format than JPEG).
    const QByteArray& original() const { return m_original; }
    bool hasOriginal() const { return !m_original.isEmpty(); }

    // The photo as JPEG file content: the original bytes when there are some, otherwise the
    // picture encoded at kJpegQuality. Empty when there is nothing to write or encoding failed.
    QByteArray toJpeg() const;
    // The picture encoded in `format` ("jpg", "png", "bmp", ...) for a file of that kind: the
    // original bytes for JPEG when there are some. Empty when the format is unknown or there is
    // no picture.
    QByteArray encoded(const QByteArray& format) const;

    // Encodes a picture as JPEG at kJpegQuality.
    static QByteArray encodeJpeg(const QImage& image);

private:
    QImage m_image;
    QByteArray m_original;
};
