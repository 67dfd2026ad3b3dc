/*
 * Lays out the 27 card fields at fixed byte offsets and converts between a CardRecord and its 3555
 * bytes, each field a length byte, then Windows-1252 text, then zeros. encodeRecord joins the
 * fields in table order while decodeRecord reads each at its stored offset, so the table's order
 * and offsets must agree.
 */
#include "core/archive/CardRecord.h"

#include "core/archive/Cp1252.h"
#include "core/text/Text.h"

namespace card {

const std::array<FieldInfo, kFieldCount>& fields()
{
    // Each offset must equal the previous offset plus its capacity plus one, since encodeRecord
    // leaves no gaps: Denominazione fills bytes 0 to 120, so Tipologia starts at 121, and Desc03
    // ends at 3304 + 251 = 3555.
    static const std::array<FieldInfo, kFieldCount> table = {{
        {"Denominazione", 0, 120}, {"Tipologia", 121, 50}, {"Paese", 172, 50},       {"Serie", 223, 50},
        {"Fronte", 274, 250},      {"Anno", 525, 4},       {"Valore", 530, 12},      {"Dimensioni", 543, 50},
        {"Carta", 594, 120},       {"Rarita", 715, 50},    {"Disegnatore", 766, 50}, {"Sicurezza", 817, 250},
        {"Catalogo", 1068, 120},   {"Periodo", 1189, 120}, {"Retro", 1310, 250},     {"Provenienza", 1561, 120},
        {"Data", 1682, 10},        {"Stato", 1693, 50},    {"Luogo", 1744, 50},      {"Note", 1795, 250},
        {"InVendita", 2046, 2},    {"File01", 2049, 250},  {"File02", 2300, 250},    {"File03", 2551, 250},
        {"Desc01", 2802, 250},     {"Desc02", 3053, 250},  {"Desc03", 3304, 250},
    }};
    return table;
}

const std::array<Field, kSheetFieldCount>& screenOrder()
{
    static const std::array<Field, kSheetFieldCount> order = {
        Denominazione, Tipologia, Paese,    Serie,   Disegnatore, Sicurezza,   Fronte, Anno,  Valore, Dimensioni,
        Carta,         Rarita,    Catalogo, Periodo, Retro,       Provenienza, Data,   Stato, Luogo,  Note,
    };
    return order;
}

QByteArray encodeField(const QString& text, int capacity)
{
    QByteArray bytes = cp1252::encode(text::trimmed(text));
    // encode gives one byte per character, so cutting bytes cuts characters; a capacity of at most
    // 250 lets the length fit the single prefix byte.
    if (bytes.size() > capacity)
        bytes.truncate(capacity);
    QByteArray field(capacity + 1, '\0');
    field[0] = char(uchar(bytes.size()));
    std::copy(bytes.cbegin(), bytes.cend(), field.begin() + 1);
    return field;
}

QByteArray toWindows1252(const QString& text)
{
    return cp1252::encode(text);
}

QString fromWindows1252(QByteArrayView bytes)
{
    return cp1252::decode(bytes);
}

QString decodeField(const char* data, int capacity)
{
    const int length = std::min<int>(uchar(data[0]), capacity);
    // Decoded text is trimmed again, so blanks stored at either end by another writer never show
    // in a record.
    return text::trimmed(cp1252::decode(QByteArrayView(data + 1, length)));
}

QByteArray encodeRecord(const CardRecord& record)
{
    QByteArray out;
    out.reserve(kRecordSize);
    for (int f = 0; f < kFieldCount; ++f)
        out += encodeField(record.values[f], fields()[f].capacity);
    // Holds only while the capacities plus one length byte each add up to kRecordSize.
    Q_ASSERT(out.size() == kRecordSize);
    return out;
}

QString decodeRecordField(const char* data, Field f)
{
    return decodeField(data + fields()[f].offset, fields()[f].capacity);
}

CardRecord decodeRecord(const char* data)
{
    CardRecord record;
    for (int f = 0; f < kFieldCount; ++f)
        record.values[f] = decodeRecordField(data, Field(f));
    return record;
}

} // namespace card
