#pragma once

#include "core/archive/CardRecord.h"

#include <QTemporaryDir>

// A throw-away program folder for one test: the program writes its archives, photos and
// settings here. Restores the real folder when it goes.
class TestProgramFolder
{
public:
    TestProgramFolder();
    ~TestProgramFolder();
    QString path() const; // with a trailing separator
    QString file(const QString& name) const { return path() + name; }

private:
    QTemporaryDir m_dir;
};

namespace fixtures {
// A card whose required fields are filled: "Giocatore <n>", team, country, year, code.
card::CardRecord card(int n);
} // namespace fixtures
