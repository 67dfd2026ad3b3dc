#pragma once

#include <QByteArray>
#include <QString>
#include <array>

// The fixed-size record of one card: 27 length-prefixed Windows-1252 text fields,
// 3555 bytes in all, no padding between fields and none after the last.
namespace card {

constexpr int kRecordSize = 3555;

// The stems name the controls (txt + stem) and stay as they are; several say something else
// than the field holds, so each one's meaning stands beside it.
enum Field : int
{
    Denominazione, // player's name
    Tipologia,     // team
    Paese,         // nationality
    Serie,         // date of birth
    Fronte,        // description of the card's front
    Anno,          // year of issue
    Valore,        // value as an amount, "12,50"
    Dimensioni,    // size
    Carta,         // personal rating
    Rarita,        // rarity
    Disegnatore,   // shirt number
    Sicurezza,     // playing role
    Catalogo,      // card code
    Periodo,       // position in the album
    Retro,
    Provenienza,
    Data,
    Stato,
    Luogo,
    Note,
    InVendita,
    File01,
    File02,
    File03,
    Desc01,
    Desc02,
    Desc03,
};

constexpr int kFieldCount = 27;
constexpr int kSheetFieldCount = 20; // fields 1-20 are the edit boxes of the sheet

struct FieldInfo
{
    const char* stem; // Denominazione, Tipologia, ... (control names are prefix + stem)
    int offset;       // byte offset of the length byte within the record
    int capacity;     // characters the field holds; it occupies capacity + 1 bytes
};

const std::array<FieldInfo, kFieldCount>& fields();
inline const FieldInfo& info(Field f)
{
    return fields()[f];
}

// The twenty sheet fields in the order they appear on screen and in the export.
const std::array<Field, kSheetFieldCount>& screenOrder();

// The texts of the for-sale flag.
inline QString forSaleYes()
{
    return QStringLiteral("S\u00EC");
}
inline QString forSaleNo()
{
    return QStringLiteral("No");
}

struct CardRecord
{
    std::array<QString, kFieldCount> values;

    QString& operator[](Field f) { return values[f]; }
    const QString& operator[](Field f) const { return values[f]; }
    bool operator==(const CardRecord&) const = default;
};

// Encode field: trims blanks and control characters, converts to Windows-1252 (characters
// it cannot hold become '?'), keeps the first `capacity` characters. Returns exactly
// capacity + 1 bytes: the length byte, the text, zeros after it.
QByteArray encodeField(const QString& text, int capacity);

// A whole text in Windows-1252 by the same rules as encodeField (characters it cannot
// hold become '?'), without trimming or truncating.
QByteArray toWindows1252(const QString& text);

// Windows-1252 bytes as text, without trimming; the five unassigned bytes read as the C1
// control characters of the same number, as in a field.
QString fromWindows1252(QByteArrayView bytes);

// Decode field: the text of a field that starts at `data` (its length byte). A length byte
// above the capacity reads as the capacity, so nothing is read past the field.
QString decodeField(const char* data, int capacity);

QByteArray encodeRecord(const CardRecord& record);

// `data` holds at least kRecordSize bytes.
CardRecord decodeRecord(const char* data);
QString decodeRecordField(const char* data, Field f);

} // namespace card
