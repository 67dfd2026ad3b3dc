#include "app/Formats.h"

#include <QLocale>

namespace Formats {

void applyProcessFormats()
{
    // Italian uses exactly the two conventions the program relies on (dd/MM/yyyy, decimal
    // comma); setting it as the default locale makes Qt's own widgets agree with them.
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

} // namespace Formats
