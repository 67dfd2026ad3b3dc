#include "tools/Command.h"

#include "core/formats/CardCsv.h"
#include "core/system/FileSafety.h"
#include "core/system/WholeFile.h"

namespace tool {

void exportCsv(Context& c)
{
    // A slip of the finger must not write the CSV over the album itself, however the path
    // reaches it (a hard link, a bind mount, another spelling of the folder).
    if (file_safety::sameFile(c.file, c.archive))
        throw usage(QStringLiteral("il file CSV non pu\u00F2 essere l'archivio stesso: %1")
                        .arg(QDir::toNativeSeparators(c.file)));
    QString document = card_csv::headerLine();
    int cards = 0;
    readingArchive(c, [&] {
        CardArchive archive(c.archive, CardArchive::Mode::ReadOnly);
        archive.scan([&](int, const char* record) {
            document += card_csv::cardLine(card::decodeRecord(record));
            ++cards;
        });
        archive.close();
        return 0;
    });
    // Whole or not at all, never through a link in the file's place (its target, anywhere,
    // would be replaced), the reason of a failure in Italian.
    QString reason;
    if (!whole_file::write(c.file, document.toUtf8(), &reason))
        throw badFile(c.file, QStringLiteral("il file non si pu\u00F2 scrivere (%1)").arg(reason));
    if (c.json()) {
        c.printJson(QJsonObject{{"file", QDir::toNativeSeparators(c.file)}, {"cards", cards}});
        return;
    }
    c.out << (cards == 1 ? "Esportata " : "Esportate ") << cardsText(cards) << " in "
          << QDir::toNativeSeparators(c.file) << '\n';
}

Command exportCsvCommand()
{
    return {QStringLiteral("export-csv"),
            QStringLiteral("FILE"),
            QStringLiteral("scrive tutte le schede in un file CSV per i fogli di calcolo"),
            QStringLiteral("Scrive ogni scheda come una riga di FILE: una riga di intestazione con le 21 "
                           "colonne dell'esportazione in Excel e le colonne degli allegati, separatore \";\", "
                           "testo UTF-8 con il segno BOM, come i fogli di calcolo italiani lo aprono senza "
                           "domande. Un file esistente \u00E8 sostituito solo a scrittura completata."),
            {},
            exportCsv};
}

} // namespace tool
