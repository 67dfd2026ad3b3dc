/*
 * Implements the export command. A .csv file is handed to exportCsv. For any other name,
 * workbook_export::formatOf picks the format, and writing over the archive is refused. The cards
 * are then loaded into an ExportGridModel the same way the export window loads them. Finally the
 * model is written as a workbook, and the card count is reported.
 */
#include "tools/Command.h"

#include "core/export/ExportGridModel.h"
#include "core/export/WorkbookExport.h"
#include "core/system/FileSafety.h"

#include <optional>

namespace tool {

namespace {

void runExport(Context& c)
{
    // The suffix is lowercased, so "Schede.CSV" also goes to exportCsv; formatOf judges every
    // other name on its own.
    const QString suffix = QFileInfo(c.file).suffix().toLower();
    if (suffix == u"csv") {
        exportCsv(c);
        return;
    }
    const std::optional<workbook_export::Format> format = workbook_export::formatOf(c.file);
    if (!format)
        throw usage(QStringLiteral("il file deve finire in .xls, .xlsx, .ods o .csv: %1")
                        .arg(QDir::toNativeSeparators(c.file)));
    // Never over the album itself, however the path reaches it.
    if (file_safety::sameFile(c.file, c.archive))
        throw usage(
            QStringLiteral("il file non pu\u00F2 essere l'archivio stesso: %1").arg(QDir::toNativeSeparators(c.file)));

    // The cards as the export window reads them into its grid, so that the .xls is the file
    // the window writes; a read that fails writes nothing.
    std::optional<CardArchive> archive;
    QString readFailure;
    ExportGridModel model;
    // load gets two callables. The first opens the archive and returns the card count. The second
    // reads the cards in parts, through the archive the first left open in the shared optional.
    const bool read = model.load({[&] {
                                      archive.emplace(c.archive, CardArchive::Mode::ReadOnly);
                                      return archive->count();
                                  },
                                  [&](const CardArchive::PartReader& read) {
                                      try {
                                          CardArchive::readInParts(*archive, c.archive, read);
                                          archive->close();
                                      } catch (const ArchiveError& e) {
                                          // The message is saved and the error rethrown, so the
                                          // load stops; after that, load returns false and the
                                          // saved text explains why.
                                          readFailure = archiveFailure(e);
                                          throw;
                                      }
                                  }});
    if (!read)
        throw badFile(c.archive,
                      readFailure.isEmpty() ? QStringLiteral("l'archivio non si pu\u00F2 leggere") : readFailure);
    QString reason;
    // writeFile fills reason when it fails, and the message names the target file rather than the
    // archive.
    if (!workbook_export::writeFile(c.file, *format, model, &reason))
        throw badFile(c.file, QStringLiteral("il file non si pu\u00F2 scrivere (%1)").arg(reason));
    // The count comes from the model, so it is the number of cards actually written.
    const int cards = model.cardCount();
    if (c.json()) {
        c.printJson(QJsonObject{{"file", QDir::toNativeSeparators(c.file)}, {"cards", cards}});
        return;
    }
    c.out << (cards == 1 ? "Esportata " : "Esportate ") << cardsText(cards) << " in "
          << QDir::toNativeSeparators(c.file) << '\n';
}

} // namespace

Command exportCommand()
{
    return {QStringLiteral("export"),
            QStringLiteral("FILE"),
            QStringLiteral("esporta tutte le schede in un foglio di calcolo (.xls, .xlsx, .ods o .csv)"),
            QStringLiteral("Scrive ogni scheda come una riga di FILE, nel formato che il nome di FILE indica: "
                           ".xls la tabella per Excel, esattamente come la scrive la finestra di esportazione; "
                           ".xlsx una cartella di lavoro di Excel e .ods un foglio di calcolo OpenDocument, con "
                           "le stesse 21 colonne, i valori come numeri con due decimali e ogni altro campo come "
                           "testo; .csv come export-csv. Un file esistente \u00E8 sostituito solo a scrittura "
                           "completata."),
            {},
            runExport};
}

} // namespace tool
