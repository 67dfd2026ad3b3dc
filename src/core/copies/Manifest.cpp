/*
 * Turns a copy's manifest to and from JSON. toJson writes the kind, album, card count, date and
 * each file's name, size, CRC-32 and optional SHA-256. fromJson reads them back and refuses a
 * document missing or malformed in the fields that later checks rely on.
 */
#include "core/copies/Manifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#ifndef ALBUMERO_VERSION
// Used when the build does not define its own version.
#define ALBUMERO_VERSION "1.0"
#endif

namespace manifest {

QString programVersion()
{
    return QStringLiteral(ALBUMERO_VERSION);
}

QByteArray toJson(const Manifest& m)
{
    QJsonArray files;
    for (const File& f : m.files) {
        QJsonObject o{
            {"name", f.name}, {"size", double(f.size)}, {"crc32", QString::number(f.crc, 16).rightJustified(8, u'0')}};
        if (!f.sha256.isEmpty())
            o.insert("sha256", QString::fromLatin1(f.sha256.toHex()));
        files.append(o);
    }
    const QJsonObject root{{"kind", m.kind},
                           {"program", m.program},
                           {"version", m.version},
                           {"album", m.album},
                           {"operation", m.operation},
                           {"cards", m.cards},
                           {"taken", m.taken.toString(Qt::ISODate)},
                           {"photosFrom", m.photosFrom},
                           {"files", files}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<Manifest> fromJson(const QByteArray& bytes, QString* error)
{
    const auto refused = [&](const QString& reason) -> std::optional<Manifest> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return refused(QStringLiteral("il contenuto del file non \u00E8 leggibile"));
    const QJsonObject root = doc.object();
    Manifest m;
    m.kind = root.value("kind").toString();
    m.program = root.value("program").toString();
    m.version = root.value("version").toString();
    m.album = root.value("album").toString();
    m.operation = root.value("operation").toString();
    // A missing "cards" field reads as -1 and is refused below. A missing "photosFrom" reads as 0,
    // which means no photos.
    m.cards = root.value("cards").toInt(-1);
    m.taken = QDateTime::fromString(root.value("taken").toString(), Qt::ISODate);
    m.photosFrom = root.value("photosFrom").toInt(0);
    if ((m.kind != kCopy && m.kind != kCollection) || m.album.isEmpty() || m.cards < 0 || m.photosFrom < 0)
        return refused(QStringLiteral("non \u00E8 una copia di un archivio di figurine"));
    for (const QJsonValue& v : root.value("files").toArray()) {
        const QJsonObject o = v.toObject();
        File f;
        f.name = o.value("name").toString();
        // A missing or non-numeric size reads as -1 and is refused.
        f.size = qint64(o.value("size").toDouble(-1));
        bool ok = false;
        f.crc = o.value("crc32").toString().toUInt(&ok, 16);
        f.sha256 = QByteArray::fromHex(o.value("sha256").toString().toLatin1());
        // The SHA-256 may be absent, but when present it must decode to exactly 32 bytes. A CRC
        // that is not hex fails the `ok` check.
        if (f.name.isEmpty() || f.size < 0 || !ok || (o.contains("sha256") && f.sha256.size() != 32))
            return refused(QStringLiteral("l'elenco dei file contenuti \u00E8 danneggiato"));
        m.files.append(f);
    }
    return m;
}

} // namespace manifest
