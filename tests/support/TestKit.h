#pragma once

#include "core/archive/CardRecord.h"

#include <QByteArray>
#include <QFile>
#include <QString>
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

// The whole content of a file; empty when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a file whole, replacing what it held; false when that failed.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
} // namespace fixtures
