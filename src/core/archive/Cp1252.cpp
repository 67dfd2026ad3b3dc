#include "core/archive/Cp1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace cp1252 {

namespace {

struct Tables
{
    std::array<char16_t, 256> decode{};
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

namespace {

// Letters and signs that have no canonical decomposition, with the letter or sign a reader
// takes them for.
constexpr std::pair<char16_t, char16_t> kNearest[] = {
    {u'\u0110', u'D'},  {u'\u0111', u'd'}, // Đ đ
    {u'\u0126', u'H'},  {u'\u0127', u'h'}, // Ħ ħ
    {u'\u0131', u'i'},                     // ı
    {u'\u0138', u'k'},                     // ĸ
    {u'\u013F', u'L'},  {u'\u0140', u'l'}, // Ŀ ŀ
    {u'\u0141', u'L'},  {u'\u0142', u'l'}, // Ł ł
    {u'\u014A', u'N'},  {u'\u014B', u'n'}, // Ŋ ŋ
    {u'\u0166', u'T'},  {u'\u0167', u't'}, // Ŧ ŧ
    {u'\u017F', u's'},                     // ſ
    {u'\u0180', u'b'},  {u'\u0197', u'I'}, {u'\u019A', u'l'}, {u'\u01B5', u'Z'}, {u'\u01B6', u'z'},
    {u'\u01E4', u'G'},  {u'\u01E5', u'g'}, // Ǥ ǥ
    {u'\u0243', u'B'},  {u'\u0246', u'E'}, {u'\u0247', u'e'}, {u'\u024C', u'R'}, {u'\u024D', u'r'},
    {u'\u2010', u'-'},  {u'\u2011', u'-'}, {u'\u2012', u'-'}, {u'\u2212', u'-'}, // hyphens and minus
    {u'\u2032', u'\''}, {u'\u2033', u'"'},                                       // prime, double prime
};

} // namespace

QString holdable(const QString& text)
{
    const auto& byteOf = tables().byteOf;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSurrogate()) {
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i; // one character outside the BMP: one substitute
            out.append(u'?');
            continue;
        }
        if (byteOf[c.unicode()] >= 0) {
            out.append(c);
            continue;
        }
        const auto listed = std::find_if(std::begin(kNearest), std::end(kNearest),
                                         [c](const auto& entry) { return entry.first == c.unicode(); });
        if (listed != std::end(kNearest)) {
            out.append(QChar(listed->second));
            continue;
        }
        // The longest start of the decomposition that composes to one held character: a
        // letter with two accents keeps the first one the code page has with it.
        const QString parts = QString(c).normalized(QString::NormalizationForm_D);
        QChar nearest = u'?';
        for (qsizetype n = parts.size(); n >= 1 && parts.size() > 1; --n) {
            const QString composed = parts.left(n).normalized(QString::NormalizationForm_C);
            if (composed.size() == 1 && byteOf[composed.at(0).unicode()] >= 0) {
                nearest = composed.at(0);
                break;
            }
        }
        out.append(nearest);
    }
    return out;
}

QByteArray encode(QStringView text)
{
    const auto& byteOf = tables().byteOf;
    QByteArray out(text.size(), Qt::Uninitialized);
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one character outside the BMP: one substitute
        const short b = c.isSurrogate() ? short(-1) : byteOf[c.unicode()];
        out[n++] = b < 0 ? '?' : char(b);
    }
    out.truncate(n);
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
    // What is looked for is turned into stored letters as a card's text is when it is saved,
    // so "Modrić" finds the card stored as "Modric".
    m_never = text.isEmpty() || !encodeExact(holdable(text), m_lowered);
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
