#pragma once

// Realistic benchmark data, the same in every benchmark program and in bench/compare.sh:
// archives of generated cards (names and teams with accents, about a third for sale, a few
// empty and over-long fields), the same cards as CSV for sqlite3, and a program folder
// crowded with archives. Made once into the data folder (ALBUMERO_BENCH_DATA, or
// albumero-bench in the temporary folder) and reused while their size is right.
#include "core/archive/CardRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

namespace bench_data {

inline QString folder()
{
    QString path = qEnvironmentVariable("ALBUMERO_BENCH_DATA");
    if (path.isEmpty())
        path = QDir::temp().filePath(QStringLiteral("albumero-bench"));
    QDir().mkpath(path);
    return path;
}

// Card i (from 1) of every generated archive: deterministic, so archives of different sizes
// begin with the same cards.
inline card::CardRecord makeCard(int i)
{
    static const QStringList first = {"Gianluigi", "Niccolò", "José",   "Zoë",     "Andrea",    "Francesco", "Luca",
                                      "Kylian",    "Ángel",   "Thiago", "Rüdiger", "Paolo",     "Dino",      "Gaetano",
                                      "Roberto",   "Sérgio",  "Hakan",  "Martín",  "Alessandro"};
    static const QStringList last = {"Rossi",   "Baggio",     "Del Piero", "Maldini", "Çalhanoglu", "Müller",
                                     "Jiménez", "Ødegaard",   "Zoff",      "Totti",   "Scirea",     "Di María",
                                     "Mbappé",  "Lukaku",     "Insigne",   "Bonucci", "Chiellini",  "Dybala",
                                     "Pellè",   "Nainggolan", "Immobile",  "Barella", "Donnarumma", "Verratti"};
    static const QStringList teams = {"Juventus",
                                      "Inter",
                                      "Milan",
                                      "Roma",
                                      "Lazio",
                                      "Napoli",
                                      "Fiorentina",
                                      "Atalanta",
                                      "Torino",
                                      "Genoa",
                                      "Atlético Madrid",
                                      "Bayern München",
                                      "Saint-Étienne",
                                      "Paris Saint-Germain",
                                      "Olympique Lyonnais",
                                      "Málaga",
                                      "Real Sociedad",
                                      "Borussia Mönchengladbach"};
    static const QStringList countries = {"Italia", "Brasile",       "Francia", "Germania", "Spagna",  "Argentina",
                                          "Perù",   "Côte d'Ivoire", "Belgio",  "Turchia",  "Norvegia"};
    static const QStringList roles = {"Portiere", "Difensore centrale", "Terzino", "Centrocampista",
                                      "Mezzala",  "Trequartista",       "Ala",     "Centravanti"};
    static const QStringList states = {"Ottimo", "Buono", "Discreto", "Con piega", "Da restaurare"};
    const auto pick = [](const QStringList& list, int n) { return list.at(n % list.size()); };
    const int h = int((quint32(i) * 2654435761u) >> 7); // spreads neighbouring cards apart

    card::CardRecord r;
    using namespace card;
    r[Denominazione] = pick(first, h) + u' ' + pick(last, h / 19);
    if (i % 20 == 0) // over-long: cut in the summary line
        r[Denominazione] += QStringLiteral(" detto \"il fenomeno\" di Montecatini Terme");
    r[Tipologia] = i % 50 == 0 ? QString() : pick(teams, h / 7);
    r[Paese] = pick(countries, h / 13);
    r[Serie] = QStringLiteral("%1/%2/19%3")
                   .arg(1 + h % 28, 2, 10, QLatin1Char('0'))
                   .arg(1 + h % 12, 2, 10, QLatin1Char('0'))
                   .arg(50 + h % 50);
    r[Disegnatore] = QString::number(1 + h % 30);
    r[Sicurezza] = pick(roles, h / 3);
    r[Fronte] = i % 30 == 0 ? QString(250, u'x')
                            : QStringLiteral("Figurina Panini, bordo bianco, stampa %1 <serie %2> & varianti")
                                  .arg(h % 2 ? QStringLiteral("lucida") : QStringLiteral("opaca"))
                                  .arg(h % 17);
    r[Anno] = QString::number(1960 + h % 65);
    r[Valore] = i % 40 == 0 ? QString() : QStringLiteral("%1,%2").arg(h % 300).arg(h % 2 ? "50" : "00");
    r[Dimensioni] = QStringLiteral("5 x 7 cm");
    r[Carta] = QStringLiteral("Più che buona");
    r[Rarita] = QStringLiteral("Rarità %1").arg(h % 5);
    r[Catalogo] = QStringLiteral("PAN-%1-%2").arg(1960 + h % 65).arg(i);
    r[Periodo] = QStringLiteral("Pagina %1, riquadro %2").arg(h % 60).arg(h % 12);
    r[Retro] = h % 3 ? QStringLiteral("Retro con testo biografico") : QString();
    r[Provenienza] = h % 4 ? QStringLiteral("Mercatino di Reggio Emilia") : QStringLiteral("Scambio");
    r[Data] = QStringLiteral("%1/03/20%2").arg(1 + h % 28, 2, 10, QLatin1Char('0')).arg(10 + h % 14);
    r[Stato] = pick(states, h / 5);
    r[Luogo] = QStringLiteral("Album %1").arg(1 + h % 9);
    r[Note] = h % 5 ? QString() : QStringLiteral("Doppione: scambiare con Rossi o Bianchi");
    r[InVendita] = i % 3 == 0 ? forSaleYes() : forSaleNo();
    return r;
}

// Writes `cards` generated cards (or `make(i)` for each i from 1) in large blocks.
inline void writeArchive(const QString& path, int cards, const std::function<card::CardRecord(int)>& make = makeCard)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray block;
    for (int i = 1; i <= cards; ++i) {
        block += card::encodeRecord(make(i));
        if (block.size() > (8 << 20)) {
            if (file.write(block) != block.size())
                std::abort();
            block.clear();
        }
    }
    if (file.write(block) != block.size() || !file.flush())
        std::abort();
}

// The generated archive of `cards` cards, made when missing.
inline QString archive(int cards)
{
    const QString path = QDir(folder()).filePath(QStringLiteral("Carte_%1.alb").arg(cards));
    if (QFileInfo(path).size() != qint64(cards) * card::kRecordSize)
        writeArchive(path, cards);
    return path;
}

// The same cards as CSV (UTF-8, every field quoted, trimmed as the archive stores them), with
// the position first: what bench/compare.sh loads into sqlite3.
inline QString csv(int cards)
{
    const QString path = QDir(folder()).filePath(QStringLiteral("Carte_%1.csv").arg(cards));
    if (QFileInfo::exists(path))
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    const QString stored = archive(cards);
    QFile in(stored);
    if (!in.open(QIODevice::ReadOnly))
        std::abort();
    QByteArray out;
    for (int i = 1; i <= cards; ++i) {
        const QByteArray record = in.read(card::kRecordSize);
        const card::CardRecord r = card::decodeRecord(record.constData());
        out += QByteArray::number(i);
        for (int f = 0; f <= card::InVendita; ++f) {
            QString v = r.values[f];
            out += ",\"" + v.replace(u'"', QStringLiteral("\"\"")).toUtf8() + '"';
        }
        out += '\n';
        if (out.size() > (8 << 20)) {
            file.write(out);
            out.clear();
        }
    }
    if (file.write(out) != out.size() || !file.flush())
        std::abort();
    return path;
}

// A program folder holding `archives` empty archives with names of mixed letter case and
// extension, as many photo-like files that are no archives, and a photo folder.
inline QString archiveFolder(int archives)
{
    const QString path = QDir(folder()).filePath(QStringLiteral("Cartella_%1").arg(archives));
    QDir dir(path);
    if (dir.exists(QStringLiteral("pronta")))
        return path + u'/';
    dir.mkpath(QStringLiteral("Foto_Figurine"));
    for (int i = 0; i < archives; ++i) {
        const QString stem = QStringLiteral("%1 Raccolta %2").arg(i % 2 ? "album" : "Album").arg((i * 7919) % archives);
        for (const QString& name : {stem + (i % 3 ? ".alb" : ".ALB"), stem + QStringLiteral(".jpg")}) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::WriteOnly))
                std::abort();
        }
    }
    QDir().mkpath(dir.filePath(QStringLiteral("pronta")));
    return path + u'/';
}

// Runs the benchmarks that the command line selects.
inline int runBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_data
