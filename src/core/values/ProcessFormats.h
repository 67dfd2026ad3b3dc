#pragma once

#include <QDate>
#include <QString>

// The process-wide number and date formats: short date dd/MM/yyyy and the decimal comma,
// whatever the machine's regional settings say. Every conversion of amounts and dates
// goes through these functions rather than the machine's locale.
namespace process_formats {

// Idempotent; called by the windows that need the formats before they are shown.
void applyProcessFormats();

QString shortDate(const QDate& date);  // "16/12/2026"
QString time(const QTime& time);       // "10:13:24"
QString amount(double value);          // "1234,50": comma, two decimals, no grouping
QChar decimalSeparator();              // ','

} // namespace process_formats
