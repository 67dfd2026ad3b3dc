#include "core/archive/Cp1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace cp1252 {

namespace {

struct Tables
{
    std::array<char16_t, 256> decode{};
    std::array<char, 256> reencode{};
    std::array<uchar, 256> rank{};
    std::array<bool, 256> blank{};     // reads as a character of code 32 or less
    std::array<short, 0x10000> byteOf; // the byte that reads as a character, or -1

    Tables()
    {
        byteOf.fill(-1);
        QStringDecoder decoder("windows-1252");
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QString one = decoder.decode(QByteArrayView(&c, 1));
            // Every byte reads as one character of its own; the byte paths rely on it.
            Q_ASSERT(one.size() == 1 && byteOf[one.at(0).unicode()] < 0);
            decode[b] = one.at(0).unicode();
            byteOf[decode[b]] = short(b);
            blank[b] = decode[b] <= 32;
            const QByteArray back = card::toWindows1252(one);
            reencode[b] = back.size() == 1 ? back.at(0) : '?';
        }
        // Ranks: the distinct folded characters in order of code, numbered from 1.
        std::array<char16_t, 256> folded{};
        for (int b = 0; b < 256; ++b) {
            const char16_t u = decode[b];
            folded[b] = (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u;
        }
        std::array<char16_t, 256> sorted = folded;
        std::sort(sorted.begin(), sorted.end());
        const auto end = std::unique(sorted.begin(), sorted.end());
        for (int b = 0; b < 256; ++b)
            rank[b] = uchar(1 + (std::lower_bound(sorted.begin(), end, folded[b]) - sorted.begin()));
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

} // namespace

const std::array<char16_t, 256>& decodeTable()
{
    return tables().decode;
}

const std::array<char, 256>& reencodeTable()
{
    return tables().reencode;
}

const std::array<uchar, 256>& rankTable()
{
    return tables().rank;
}

QString decode(QByteArrayView bytes)
{
    const auto& table = tables().decode;
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const uchar* s = reinterpret_cast<const uchar*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = table[s[i]];
    return out;
}

bool encodeExact(QStringView text, QByteArray& out)
{
    const auto& byteOf = tables().byteOf;
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const short b = byteOf[text[i].unicode()];
        if (b < 0)
            return false; // a surrogate, or a character outside the code page
        out[i] = char(b);
    }
    return true;
}

QByteArrayView trimmed(QByteArrayView bytes)
{
    const auto& blank = tables().blank;
    const uchar* p = reinterpret_cast<const uchar*>(bytes.data());
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && blank[p[begin]])
        ++begin;
    while (end > begin && blank[p[end - 1]])
        --end;
    return bytes.sliced(begin, end - begin);
}

QByteArrayView fieldBytes(const char* record, card::Field f)
{
    const card::FieldInfo& field = card::info(f);
    const char* data = record + field.offset;
    const int length = std::min<int>(uchar(data[0]), field.capacity);
    return trimmed(QByteArrayView(data + 1, length));
}

Pattern::Pattern(const QString& text)
{
    m_never = text.isEmpty() || !encodeExact(text, m_lowered);
    for (char& c : m_lowered)
        c = char(lowerAZ(uchar(c)));
}

bool Pattern::foundIn(QByteArrayView bytes) const
{
    if (m_never)
        return false;
    const qsizetype m = m_lowered.size();
    const qsizetype n = bytes.size();
    if (m > n)
        return false;
    const uchar* h = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* p = reinterpret_cast<const uchar*>(m_lowered.constData());
    const uchar first = p[0];
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (lowerAZ(h[i]) != first)
            continue;
        qsizetype k = 1;
        while (k < m && lowerAZ(h[i + k]) == p[k])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

} // namespace cp1252
