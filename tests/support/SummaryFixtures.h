#pragma once

#include "core/archive/CardArchive.h"
#include "core/archive/CardRecord.h"
#include "support/PdfReading.h"

#include <QList>
#include <QString>
#include <QStringList>

// Small archives for the tests of the summary lines and the list windows.
namespace summary_fixtures {

inline card::CardRecord makeCard(const QString& name, const QString& team = QStringLiteral("Squadra"),
                                 const QString& country = QStringLiteral("Italia"),
                                 const QString& year = QStringLiteral("1990"),
                                 const QString& code = QStringLiteral("A-1"),
                                 const QString& value = QStringLiteral("1,00"))
{
    card::CardRecord r;
    r[card::Denominazione] = name;
    r[card::Tipologia] = team;
    r[card::Paese] = country;
    r[card::Anno] = year;
    r[card::Catalogo] = code;
    r[card::Valore] = value;
    r[card::InVendita] = card::forSaleNo();
    return r;
}

// Writes the cards in order, the first at position 1; returns the archive's path.
inline QString writeArchive(const QString& path, const QList<card::CardRecord>& cards)
{
    CardArchive archive(path);
    for (const card::CardRecord& r : cards)
        archive.append(r);
    archive.close();
    return path;
}

// The player's name at the start of a summary line.
inline QString nameOf(const QString& line)
{
    return line.left(28).trimmed();
}

// The players' names of the lines, in their order.
inline QStringList namesOf(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        out.append(nameOf(line));
    return out;
}

// The poppler readers, shared with the other printed pages' tests.
using pdf::pdfText;
using pdf::runTool;

} // namespace summary_fixtures
