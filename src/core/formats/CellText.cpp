/*
 * Writes numbers, percentages, dates, times and truth values as Italian spreadsheet text, and
 * reads a truth word back; dateTime is built from date and time.
 */
#include "core/formats/CellText.h"

#include "core/text/Text.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace cell_text {

QString number(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("#NUM!");
    if (v == 0)
        return QStringLiteral("0"); // also -0
    // Fixed notation with the shortest digits that read back, with no exponent, then the point
    // becomes a comma: 12.5 gives "12.5", then "12,5".
    QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    s.replace(u'.', u',');
    return s;
}

QString percent(double v)
{
    return number(v * 100) + u'%';
}

QString date(QDate d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString time(QTime t, bool seconds)
{
    return t.toString(seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
}

QString dateTime(const QDateTime& dt)
{
    // Seconds are shown only when nonzero: 14:30:00 gives "14:30", 14:30:05 gives "14:30:05".
    return date(dt.date()) + u' ' + time(dt.time(), dt.time().second() != 0);
}

QString truth(bool v)
{
    return v ? QStringLiteral("VERO") : QStringLiteral("FALSO");
}

std::optional<bool> readTruth(const QString& text)
{
    const QString t = text::upperAZ(text::trimmed(text));
    if (t == QLatin1String("VERO") || t == QLatin1String("TRUE"))
        return true;
    if (t == QLatin1String("FALSO") || t == QLatin1String("FALSE"))
        return false;
    return std::nullopt;
}

} // namespace cell_text
