#pragma once

#include <QString>

// The words the collection window's pages share: a count of stickers and an amount in euro.
namespace collection_text {

inline QString figurine(int n)
{
    return n == 1 ? QStringLiteral("1 figurina") : QStringLiteral("%1 figurine").arg(n);
}

inline QString euro(const QString& amount)
{
    return QStringLiteral("\u20ac ") + amount;
}

} // namespace collection_text
