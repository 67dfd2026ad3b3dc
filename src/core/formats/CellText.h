#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

// The text of a worksheet cell that holds a number, a date or a truth value, written as an
// Italian spreadsheet shows it and as the program writes such values: the comma before the
// decimals, dates day/month/year. Thousands separators and currency signs are left out, so
// that an amount reads back as one.
namespace cell_text {

// The shortest text that reads back as `v` ("12,5", "1998", "0,125"); "-" before a negative.
QString number(double v);
// A percentage cell holding 0.25 shows "25%".
QString percent(double v);
QString date(QDate d);
QString time(QTime t, bool seconds);
QString dateTime(const QDateTime& dt);
// The words an Italian spreadsheet shows for a truth value.
QString truth(bool v);

// A truth value written as one of the spreadsheets' words (VERO, FALSO, TRUE, FALSE, in any
// letter case); nothing for any other text.
std::optional<bool> readTruth(const QString& text);

} // namespace cell_text
