#pragma once

#include "support/TestKit.h"

#include "core/archive/CardArchive.h"
#include "core/archive/CardRecord.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <vector>

// The three cards whose export is kept byte for byte in data/Export3Cards.xls: accents,
// the three characters that must be escaped, empty fields, an attachment that is not
// exported and the three kinds of for-sale flag ("Sì", "No", empty).
namespace export_fixtures {

// The 21 exported column headers, in order, as a spreadsheet shows them.
inline QStringList exportedHeaders()
{
    return {"Nome giocatore",
            "Squadra",
            "Nazionalit\u00e0",
            "Data di nascita",
            "Numero di maglia",
            "Ruolo in campo",
            "Descrizione figurina",
            "Anno di uscita",
            "Valore economico",
            "Dimensioni",
            "Valutazione personale",
            "Rarit\u00e0",
            "Codice figurina",
            "Posizione in album",
            "Descrizione retro",
            "Provenienza",
            "Data acquisizione",
            "Stato conservazione",
            "Luogo conservazione",
            "Note",
            "In vendita"};
}

inline std::vector<card::CardRecord> threeCards()
{
    using namespace card;
    CardRecord a;
    const QStringList first = {
        QStringLiteral("Giovanni Rivera"),
        QStringLiteral("Milan"),
        QStringLiteral("Italia"),
        QStringLiteral("18/08/1943"),
        QStringLiteral("Figurina Panini 1970"),
        QStringLiteral("1970"),
        QStringLiteral("12,50"),
        QStringLiteral("5x7"),
        QStringLiteral("Ottima"),
        QStringLiteral("Rara"),
        QStringLiteral("10"),
        QStringLiteral("Centrocampista"),
        QStringLiteral("P-70-123"),
        QStringLiteral("Pagina 3"),
        QStringLiteral("Statistiche"),
        QStringLiteral("Mercatino"),
        QStringLiteral("01/02/2020"),
        QStringLiteral("Buono"),
        QStringLiteral("Scaffale"),
        QStringLiteral("Firma & dedica"),
        forSaleYes(),
    };
    for (int f = 0; f < first.size(); ++f)
        a.values[f] = first[f];
    a[File01] = QStringLiteral("scansione.pdf");
    a[Desc01] = QStringLiteral("Certificato");

    CardRecord b;
    b[Denominazione] = QStringLiteral("Dino Zoff");
    b[Tipologia] = QStringLiteral("Juventus");
    b[Paese] = QStringLiteral("Italia");
    b[Disegnatore] = QStringLiteral("1");
    b[Sicurezza] = QStringLiteral("Portiere");
    b[Anno] = QStringLiteral("1972");
    b[Carta] = QStringLiteral("Pi\u00f9 che buona");
    b[Rarita] = QStringLiteral("Comune");
    b[Catalogo] = QStringLiteral("J-72");
    b[Note] = QStringLiteral("Valore < 5 euro > 2");
    b[InVendita] = forSaleNo();

    CardRecord c;
    c[Denominazione] = QStringLiteral("  Gigi Riva ");
    c[Tipologia] = QStringLiteral("Cagliari");
    c[Paese] = QStringLiteral("Italia");
    c[Anno] = QStringLiteral("1970");
    c[Catalogo] = QStringLiteral("C-70");
    c[Periodo] = QStringLiteral("Pagina  7");
    c[Luogo] = QStringLiteral("Ripostiglio");
    return {a, b, c};
}

inline void writeArchive(const QString& path, const std::vector<card::CardRecord>& cards)
{
    CardArchive archive(path);
    for (const auto& c : cards)
        archive.append(c);
    archive.close();
}

using fixtures::readFile;

// LibreOffice's program, or an empty text when it is not installed.
inline QString calcProgram()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    return office.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("libreoffice")) : office;
}

// Has LibreOffice Calc, headless, open `file` and save it as CSV into `work`/out with the
// options of its CSV filter (separator, quote, character set: "44,34,76" is comma, double
// quote, UTF-8). Returns the CSV's path; when none was written, an empty text and what
// LibreOffice said in `said`. A profile of its own in `work`, so a LibreOffice already
// running for the user is not disturbed.
// `inputFilter`, when given, is the filter and options Calc reads `file` with ("CSV:59,34,76,1"
// for a CSV with ';' in UTF-8).
inline QString saveAsCsvWithCalc(const QString& office, const QString& file, const QString& filterOptions,
                                 const QTemporaryDir& work, QString* said, const QString& inputFilter = QString())
{
    QProcess calc;
    calc.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                             QStringLiteral("-env:UserInstallation=") +
                                 QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString()};
    if (!inputFilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + inputFilter;
    arguments << QStringLiteral("--convert-to") << QStringLiteral("csv:Text - txt - csv (StarCalc):") + filterOptions
              << QStringLiteral("--outdir") << work.filePath(QStringLiteral("out")) << file;
    calc.start(office, arguments);
    const bool finished = calc.waitForFinished(180000);
    *said = finished ? QString::fromLocal8Bit(calc.readAll()) : QStringLiteral("(no answer in three minutes)");
    const QString csv =
        work.filePath(QStringLiteral("out/") + QFileInfo(file).completeBaseName() + QStringLiteral(".csv"));
    return finished && QFile::exists(csv) ? csv : QString();
}

// Makes a folder refuse new files for as long as it lives: read-only permissions, and
// where they do not bind (root) the immutable attribute when the file system and the rights
// allow it. locked() says whether the folder really refuses a new file.
class LockedFolder
{
public:
    explicit LockedFolder(const QString& folder) : m_folder(folder)
    {
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (refusesNewFile())
            return;
        m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_folder}) == 0;
    }
    ~LockedFolder()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_folder});
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool locked() const { return refusesNewFile(); }

private:
    bool refusesNewFile() const
    {
        QFile probe(m_folder + QStringLiteral("/.probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.close();
        probe.remove();
        return false;
    }
    QString m_folder;
    bool m_immutable = false;
};

} // namespace export_fixtures
