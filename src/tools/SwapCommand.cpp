/*
 * Implements the swap command, which records stickers given to and received from a friend. runSwap
 * parses the two lists against the album's numbering and lets stickers::planSwap decide which
 * cards to delete and how many to add. It then asks for confirmation and has stickers::recordSwap
 * write the change, unless --dry-run is set. The same plan feeds the confirmation question, the
 * text summary and the JSON report, so all three describe one swap.
 */
#include "tools/Command.h"
#include "tools/NumberingOptions.h"
#include "tools/StickerOptions.h"

#include "core/text/Text.h"

namespace tool {

namespace {

void runSwap(Context& c)
{
    const bool dryRun = c.parser.isSet(QStringLiteral("dry-run"));
    const QString givenText = c.parser.value(QStringLiteral("dato"));
    const QString receivedText = c.parser.value(QStringLiteral("ricevuto"));
    // At least one list must hold text. Both blank is a usage error, raised before the archive is
    // read.
    if (text::trimmed(givenText).isEmpty() && text::trimmed(receivedText).isEmpty())
        throw usage(QStringLiteral("indicare le figurine date (--dato) o ricevute (--ricevuto)"));
    const StickerAlbum s = readStickerAlbum(c);
    // Entries that are not positions of the numbering land in `unknown` and only produce warnings.
    // The swap goes on with the rest.
    const collection::PastedList given = collection::readPastedList(givenText, s.album.numbering);
    const collection::PastedList received = collection::readPastedList(receivedText, s.album.numbering);
    for (const QString& u : given.unknown + received.unknown)
        c.warn(c.archive, QStringLiteral("\"%1\" non \u00E8 una posizione dell'album: ignorata").arg(printable(u)));
    const stickers::SwapPlan plan = stickers::planSwap(s.album, s.scan, given.positions, received.positions);
    const QString nothing = QStringLiteral("nessuno scambio registrato");
    // Missing required fields stop the swap before any question is asked, since the added cards
    // would leave those fields blank.
    if (plan.lackingCards > 0)
        throw badFile(c.archive, lackingFailure(plan.lackingFields, plan.lackingCards, nothing));
    // A plan that is not recordable has no double to give and no sticker received, so there is
    // nothing to write.
    if (!plan.recordable())
        throw usage(QStringLiteral("nessuna doppia da dare e nessuna figurina ricevuta; %1").arg(nothing));
    const QString question = stickers::swapQuestion(s.album, plan);

    // On a dry run, recorded is never filled, so the JSON's appended_cards comes from a
    // default-constructed Recorded.
    stickers::Recorded recorded;
    // A dry run skips both the question and the write. Otherwise --yes skips only the question.
    if (!dryRun && !c.parser.isSet(QStringLiteral("yes")) && !confirmed(c, question))
        throw badFile(c.archive, nothing + QStringLiteral(" (risposta: no)"));
    if (!dryRun) {
        recorded = stickers::recordSwap(c.archive, s.album, plan);
        // endIfFailed throws for every failure, so past this point the swap is recorded.
        endIfFailed(c, recorded, nothing);
    }

    if (c.json()) {
        QJsonArray deleted;
        // deleted_cards lists the plan's deletions even on a dry run, while appended_cards lists
        // only the cards actually added.
        for (int n : plan.deleted)
            deleted.append(n);
        QJsonArray appended;
        // Appended cards are numbered consecutively from firstAppended. For example, firstAppended
        // 40 and appended 3 give 40, 41, 42.
        for (int i = 0; i < recorded.appended; ++i)
            appended.append(recorded.firstAppended + i);
        c.printJson(QJsonObject{
            {"archive", QDir::toNativeSeparators(c.archive)},
            {"dry_run", dryRun},
            {"given", countedJson(s.album.numbering, plan.given)},
            {"received", countedJson(s.album.numbering, plan.received)},
            {"deleted_cards", deleted},
            {"appended_cards", appended},
        });
        return;
    }
    // The question without its first line and its closing words on the copy.
    c.out << printable(question.section(QStringLiteral("\r\n"), 1).section(QStringLiteral("\r\n\r\n"), 0, -2).remove(u'\r').trimmed())
          << '\n';
    if (dryRun) {
        c.out << "Prova: " << nothing << ".\n";
        return;
    }
    c.out << "Scambio registrato in " << QDir::toNativeSeparators(c.archive) << ": ";
    QStringList done;
    // Deleted card numbers are compressed into ranges by text::numberRanges. The singular or
    // plural wording follows their count.
    if (!recorded.deleted.isEmpty())
        done.append((recorded.deleted.size() == 1 ? QStringLiteral("eliminata la scheda n. ")
                                                  : QStringLiteral("eliminate le schede n. ")) +
                    text::numberRanges(recorded.deleted));
    // The plural form prints the first and last appended numbers, e.g. 40 and 42 for three cards
    // starting at 40.
    if (recorded.appended > 0)
        done.append((recorded.appended == 1 ? QStringLiteral("aggiunta la scheda n. %1")
                                            : QStringLiteral("aggiunte le schede n. %1-%2"))
                        .arg(recorded.firstAppended)
                        .arg(recorded.firstAppended + recorded.appended - 1));
    c.out << done.join(QStringLiteral(", ")) << ".\n";
}

} // namespace

Command swapCommand()
{
    return {QStringLiteral("swap"),
            QString(),
            QStringLiteral("registra uno scambio fatto con un amico"),
            QStringLiteral("Registra uno scambio: per ogni figurina data (--dato) \u00E8 eliminata una copia doppia, "
                           "l'ultima aggiunta, mai la sola copia di una posizione; per ogni figurina ricevuta "
                           "(--ricevuto) \u00E8 aggiunta una scheda, compilata come quelle dei pacchetti. Tutto "
                           "insieme, dopo una copia di sicurezza dell'archivio con le foto che l'eliminazione "
                           "sposta; un'interruzione lascia l'archivio come prima o come dopo. Le liste si "
                           "scrivono come nella pagina degli scambi (\"7, 18 x2\", \"dal 100 al 105\"). Prima "
                           "chiede conferma sullo standard error (senza --yes e senza risposta non registra "
                           "nulla). ") +
                numberingHelp(),
            {QCommandLineOption(QStringLiteral("dato"), QStringLiteral("Le figurine date all'amico."),
                                QStringLiteral("FIGURINE")),
             QCommandLineOption(QStringLiteral("ricevuto"), QStringLiteral("Le figurine ricevute dall'amico."),
                                QStringLiteral("FIGURINE")),
             fieldOption(),
             QCommandLineOption(QStringLiteral("dry-run"),
                                QStringLiteral("Mostra che cosa sarebbe registrato, senza registrarlo.")),
             QCommandLineOption(QStringLiteral("yes"), QStringLiteral("Registra senza chiedere conferma."))},
            runSwap};
}

} // namespace tool
