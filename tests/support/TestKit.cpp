#include "support/TestKit.h"

#include "app/ProgramFolder.h"

#include <QDebug>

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

NoticeRecorder::NoticeRecorder()
{
    Notices::setResponder([this](const Notices::Notice& n) {
        m_seen.append(n);
        if (!m_answers.isEmpty())
            return m_answers.dequeue();
        return n.buttons == Notices::Buttons::YesNo ? Notices::Answer::Yes : Notices::Answer::Ok;
    });
}

NoticeRecorder::~NoticeRecorder()
{
    Notices::setResponder({});
}

QList<Notices::Notice> NoticeRecorder::take()
{
    return std::exchange(m_seen, {});
}

QStringList NoticeRecorder::takeTexts()
{
    QStringList texts;
    for (const auto& n : take())
        texts.append(n.text);
    return texts;
}

bool NoticeRecorder::verifyNoneLeft()
{
    for (const auto& n : m_seen)
        qWarning() << "unexpected notice:" << n.text;
    const bool none = m_seen.isEmpty();
    m_seen.clear();
    return none;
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
