#pragma once

#include "core/archive/CardArchive.h"
#include "core/archive/CardRecord.h"
#include "tools/Tool.h"
#include "support/SummaryFixtures.h"

#include <QFile>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

// Runs albumero-tool in this process and keeps what it printed.
namespace toolkit {

struct Run
{
    int status = -1;
    QString out;
    QString err;
    QJsonDocument json() const { return QJsonDocument::fromJson(out.toUtf8()); }
};

inline Run run(const QStringList& arguments)
{
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.status = tool::run(QStringList{QStringLiteral("albumero-tool")} + arguments, out, err);
    out.flush();
    err.flush();
    return r;
}

// The same, with `answer` given to the question on the error stream.
inline Run runAnswering(const QStringList& arguments, const QString& answer)
{
    Run r;
    QString answers = answer + QLatin1Char('\n');
    QTextStream in(&answers);
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.status = tool::run(QStringList{QStringLiteral("albumero-tool")} + arguments, out, err, &in);
    out.flush();
    err.flush();
    return r;
}

// A card with the five required fields, a value and a for-sale flag; the rest empty.
inline card::CardRecord cardOf(const QString& name, const QString& team, const QString& country, const QString& year,
                               const QString& code, const QString& value, const QString& flag)
{
    card::CardRecord r = summary_fixtures::makeCard(name, team, country, year, code, value);
    r[card::InVendita] = flag;
    return r;
}

inline void writeArchive(const QString& path, const std::vector<card::CardRecord>& cards)
{
    QFile::remove(path);
    CardArchive archive(path);
    for (const card::CardRecord& c : cards)
        archive.append(c);
    archive.close();
}

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace toolkit
