#include "core/values/ProcessFormats.h"

#include <QLocale>

namespace process_formats {

void applyProcessFormats()
{
    // Italian gives Qt's own widgets the decimal comma. Its short date is dd/MM/yy, so
    // dates are never formatted through the locale: shortDate() spells out dd/MM/yyyy.
    static const bool done = [] {
        QLocale italian(QLocale::Italian, QLocale::Italy);
        italian.setNumberOptions(QLocale::OmitGroupSeparator);
        QLocale::setDefault(italian);
        return true;
    }();
    Q_UNUSED(done);
}

QString shortDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString time(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

QString amount(double value)
{
    QString s = QString::number(value, 'f', 2);
    s.replace(u'.', decimalSeparator());
    return s;
}

QChar decimalSeparator()
{
    return u',';
}

} // namespace process_formats
