/*
 * Points the program folder at a temporary directory for the object's lifetime and clears that
 * with an empty path afterwards; card(n) builds a filled record from a number.
 */
#include "support/TestKit.h"

#include "core/system/ProgramFolder.h"


TestProgramFolder::TestProgramFolder()
{
    program_folder::setForTesting(m_dir.path());
}

TestProgramFolder::~TestProgramFolder()
{
    program_folder::setForTesting({});
}

QString TestProgramFolder::path() const
{
    return program_folder::path();
}

namespace fixtures {
card::CardRecord card(int n)
{
    card::CardRecord r;
    r[card::Denominazione] = QStringLiteral("Giocatore %1").arg(n);
    r[card::Tipologia] = QStringLiteral("Squadra %1").arg(n);
    r[card::Paese] = QStringLiteral("Italia");
    // Years cycle within 1960–2019: n = 75 gives 1975.
    r[card::Anno] = QString::number(1960 + n % 60);
    r[card::Valore] = QStringLiteral("1,50");
    // Zero-padded to four digits: n = 7 gives "C0007".
    r[card::Catalogo] = QStringLiteral("C%1").arg(n, 4, 10, QLatin1Char('0'));
    r[card::InVendita] = card::forSaleNo();
    return r;
}
} // namespace fixtures
