#include "core/lists/SummaryLine.h"

#include "core/archive/CardArchive.h"
#include "core/archive/Text.h"

#include <algorithm>

namespace summary {

namespace {

// A fixed-width piece: the text followed by blanks, cut to exactly `width` characters.
void appendFixed(QString& line, const QString& text, int width)
{
    line += text.left(width);
    if (text.size() < width)
        line += QString(width - text.size(), u' ');
}

QString assemble(const QString& name, const QString& team, const QString& country, const QString& year,
                 const QString& code, const QString& value)
{
    QString line;
    line.reserve(kFixedLength + value.size());
    appendFixed(line, name, kNameWidth);
    line += u"  Squadra: ";
    appendFixed(line, team, kTeamWidth);
    line += u"  Paese: ";
    appendFixed(line, country, kCountryWidth);
    line += u"  Anno: ";
    appendFixed(line, year, kYearWidth);
    line += u"  Cod. ";
    appendFixed(line, code, kCodeWidth);
    line += u"  Valore: \u20AC ";
    line += value;
    return line;
}

} // namespace

QString renderLine(const card::CardRecord& r)
{
    using namespace card;
    return assemble(text::trimmed(r[Denominazione]), text::trimmed(r[Tipologia]), text::trimmed(r[Paese]),
                    text::trimmed(r[Anno]), text::trimmed(r[Catalogo]), text::trimmed(r[Valore]));
}

QString renderLine(const char* record)
{
    using namespace card;
    return assemble(decodeRecordField(record, Denominazione), decodeRecordField(record, Tipologia),
                    decodeRecordField(record, Paese), decodeRecordField(record, Anno),
                    decodeRecordField(record, Catalogo), decodeRecordField(record, Valore));
}

bool lessThan(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = text::upperAZ(pa[i].unicode());
        const char16_t cb = text::upperAZ(pb[i].unicode());
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

void sortLines(QStringList& lines)
{
    std::stable_sort(lines.begin(), lines.end(), lessThan);
}

void findCardsOfLine(const QString& archivePath, const QString& line,
                     const std::function<void(const card::CardRecord& record, int position)>& onMatch)
{
    const QString wanted = text::trimmed(line);
    CardArchive archive(archivePath);
    archive.scan([&](int position, const char* record) {
        if (text::trimmed(renderLine(record)) == wanted)
            onMatch(card::decodeRecord(record), position);
    });
    archive.close();
}

int findInList(const QStringList& lines, int selected, const QString& typed, QString& lastFindText)
{
    const int n = int(lines.size());
    Q_ASSERT(n > 0);
    if (selected < 0 || selected >= n)
        selected = 0;
    const QString t = text::lowerAZ(typed);
    const auto holds = [&](int i) { return !t.isEmpty() && text::lowerAZ(lines.at(i)).contains(t); };

    int found = -1;
    int start = selected;
    if (t != lastFindText) {
        start = 0;
        if (holds(0))
            found = 0;
    }
    for (int k = 1; found < 0 && k <= n; ++k) {
        const int i = (start + k) % n;
        if (holds(i))
            found = i;
    }
    lastFindText = t;
    return found >= 0 ? found : selected;
}

} // namespace summary
