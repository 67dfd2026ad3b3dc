#pragma once

#include <QString>

// Normalises the text of the value box to an amount with a comma and two decimals
// ("0,125" -> "0,13", "2,675" -> "2,67").
QString normaliseValue(const QString& text);
