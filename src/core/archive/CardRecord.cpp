#include "core/archive/CardRecord.h"

#include "core/archive/Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace card {

const std::array<FieldInfo, kFieldCount>& fields()
{
    static const std::array<FieldInfo, kFieldCount> table = {{
        {"Denominazione", 0, 120}, {"Tipologia", 121, 50}, {"Paese", 172, 50},      {"Serie", 223, 50},
        {"Fronte", 274, 250},      {"Anno", 525, 4},       {"Valore", 530, 12},     {"Dimensioni", 543, 50},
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
        Denominazione, Tipologia, Paese,  Serie, Disegnatore, Sicurezza, Fronte,      Anno,  Valore, Dimensioni,
        Carta,         Rarita,    Catalogo, Periodo, Retro,   Provenienza, Data, Stato, Luogo, Note,
    };
    return order;
}

namespace {

// Windows-1252 through Qt's converter. The set of characters it can hold is read off
// the converter once, so characters outside it can be replaced by '?' (the converter's
// own substitute is the control character 0x1A, which trimming would swallow).
struct Cp1252
{
    QStringDecoder decoder{"windows-1252"};
    QStringEncoder encoder{"windows-1252"};
    std::array<bool, 0x10000> representable{};

    Cp1252()
    {
        QByteArray all(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString decoded = decoder.decode(all);
        for (QChar c : decoded)
            representable[c.unicode()] = true;
    }

    QByteArray encode(const QString& s)
    {
        QString safe;
        safe.reserve(s.size());
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
                ++i; // one character outside the BMP: one substitute
            safe.append(representable[c.unicode()] && !c.isSurrogate() ? c : QChar(u'?'));
        }
        return encoder.encode(safe);
    }

    QString decode(const char* data, qsizetype length) { return decoder.decode(QByteArrayView(data, length)); }
};

Cp1252& cp1252()
{
    thread_local Cp1252 converter;
    return converter;
}

} // namespace

QByteArray encodeField(const QString& text, int capacity)
{
    QByteArray bytes = cp1252().encode(text::trimmed(text));
    if (bytes.size() > capacity)
        bytes.truncate(capacity);
    QByteArray field(capacity + 1, '\0');
    field[0] = char(uchar(bytes.size()));
    std::copy(bytes.cbegin(), bytes.cend(), field.begin() + 1);
    return field;
}

QByteArray toWindows1252(const QString& text)
{
    return cp1252().encode(text);
}

QString fromWindows1252(QByteArrayView bytes)
{
    return cp1252().decode(bytes.data(), bytes.size());
}

QString decodeField(const char* data, int capacity)
{
    const int length = std::min<int>(uchar(data[0]), capacity);
    return text::trimmed(cp1252().decode(data + 1, length));
}

QByteArray encodeRecord(const CardRecord& record)
{
    QByteArray out;
    out.reserve(kRecordSize);
    for (int f = 0; f < kFieldCount; ++f)
        out += encodeField(record.values[f], fields()[f].capacity);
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
