#include "support/TestKit.h"

#include "core/ProgramFolder.h"


TestProgramFolder::TestProgramFolder()
{
    ProgramFolder::setForTesting(m_dir.path());
}

TestProgramFolder::~TestProgramFolder()
{
    ProgramFolder::setForTesting({});
}

QString TestProgramFolder::path() const
{
    return ProgramFolder::path();
}

namespace fixtures {
card::CardRecord card(int n)
{
    card::CardRecord r;
    r[card::Denominazione] = QStringLiteral("Giocatore %1").arg(n);
    r[card::Tipologia] = QStringLiteral("Squadra %1").arg(n);
    r[card::Paese] = QStringLiteral("Italia");
    r[card::Anno] = QString::number(1960 + n % 60);
    r[card::Valore] = QStringLiteral("1,50");
    r[card::Catalogo] = QStringLiteral("C%1").arg(n, 4, 10, QLatin1Char('0'));
    r[card::InVendita] = card::forSaleNo();
    return r;
}
} // namespace fixtures
