#pragma once

#include <QString>
#include <optional>

// Normalises the text of the value box to an amount with a comma and two decimals
// ("0,125" -> "0,13", "2,675" -> "2,67").
QString normaliseValue(const QString& text);

// The amount of a value as whole cents, read and rounded exactly as normaliseValue does.
// Nothing for a blank text, a text that is not an amount, or an amount that normalisation
// cannot write with digits and a comma (it would give "0,00").
std::optional<qint64> amountInCents(const QString& text);

// The text normaliseValue gives for a text that is an amount it can write; nothing where
// amountInCents gives nothing. One reading for a text checked and kept at once.
std::optional<QString> normalisedAmount(const QString& text);
