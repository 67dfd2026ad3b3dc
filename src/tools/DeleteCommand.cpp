/*
 * Implements the delete command. It expands the given numbers and ranges against the album's card
 * count, then reads those cards and asks for confirmation with card_deletion's question. Next it
 * takes a safety copy and deletes, requiring each card to still match what was read. Afterwards it
 * removes attachment copies that are no longer named, and reports in JSON or text. With --dry-run
 * the run stops after reading, and nothing is copied or written.
 */
#include "tools/Command.h"

#include "core/archive/CardDeletion.h"
#include "core/archive/DeletionJournal.h"
#include "core/attachments/AttachmentFolder.h"
#include "core/text/Text.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace tool {

namespace {

// The card numbers of `delete`: numbers and ranges ("12-15") of cards the album holds.
QList<int> cardNumbers(const Context& c, int count)
{
    QList<int> numbers;
    for (const QString& given : c.numbers) {
        const QStringList ends = given.split(u'-');
        // More than one hyphen is refused: "1-2-3" splits into three parts.
        bool ok = ends.size() <= 2;
        // "12-15" gives from 12 and to 15, and "7" gives 7 for both. In "-3" or an empty argument
        // the first part is empty, so toInt fails and the input is a usage error.
        int from = ok ? ends.first().toInt(&ok) : 0;
        int to = from;
        if (ok && ends.size() == 2)
            to = ends.last().toInt(&ok);
        // Zero, negative numbers and reversed ranges such as "15-12" are refused.
        if (!ok || from < 1 || to < from)
            throw usage(
                QStringLiteral("\"%1\" non \u00E8 un numero di scheda n\u00E9 un intervallo come 12-15").arg(given));
        // Checking `to` is enough because from ≤ to. With 10 cards, "8-12" is refused naming card
        // 12, before anything is read or deleted.
        if (to > count)
            throw badFile(c.archive, QStringLiteral("l'archivio ha %1: la scheda n. %2 non c'\u00E8; nessuna scheda "
                                                    "eliminata")
                                         .arg(cardsText(count))
                                         .arg(to));
        for (int n = from; n <= to; ++n)
            numbers.append(n);
    }
    // Overlapping arguments collapse: "3 1-3" gives 1, 2, 3 once each, in ascending order.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

void runDelete(Context& c)
{
    const bool dryRun = c.parser.isSet(QStringLiteral("dry-run"));
    QList<std::pair<int, card::CardRecord>> cards;
    QList<int> numbers;
    // readingArchive turns an ArchiveError into a failure naming the archive. Its lambda returns 0
    // only because readingArchive returns whatever the lambda returns.
    readingArchive(c, [&] {
        CardArchive archive(c.archive, CardArchive::Mode::ReadOnly);
        numbers = cardNumbers(c, archive.count());
        for (int n : std::as_const(numbers))
            cards.append({n, archive.read(n)});
        archive.close();
        return 0;
    });
    // The question is built even for a dry run, because the dry run's text output prints its first
    // paragraph.
    const QString question = card_deletion::question(cards);
    // Both --dry-run and --yes skip the question. Any answer other than yes ends the command with
    // a failure and no change.
    if (!dryRun && !c.parser.isSet(QStringLiteral("yes")) && !confirmed(c, question))
        throw badFile(c.archive, QStringLiteral("nessuna scheda eliminata (risposta: no)"));

    card_deletion::Result result;
    attachment_folder::Removal copies;
    if (!dryRun) {
        // A copy of the album first, with the photos the deletion moves or deletes (those of the
        // first card deleted and later); without it nothing is deleted.
        const album_copies::Taken copy =
            album_copies::take(c.archive, album_copies::Operation::Deletion, numbers.isEmpty() ? 0 : numbers.first());
        // If the copy fails, the command stops before deleteCards is called, so the album stays
        // untouched.
        if (!copy.ok())
            throw badFile(c.archive, copyFailure(copy) + QStringLiteral("; nessuna scheda eliminata"));
        // Every card is deleted only as it was read for the question: a card changed or moved
        // by another workstation meanwhile stops the deletion before anything is written.
        QList<card_deletion::Expected> expected;
        // Each card number is paired with the record read for the question; deleteCards compares
        // them against the file.
        for (const auto& [n, record] : std::as_const(cards))
            expected.append({n, record});
        try {
            result = card_deletion::deleteCards(c.archive, numbers, expected);
        } catch (const deletion_journal::PhotoError& e) {
            throw badFile(e.path(), QStringLiteral("la foto non si pu\u00F2 spostare n\u00E9 eliminare; nessuna "
                                                   "scheda eliminata"));
        } catch (const ArchiveError& e) {
            throw badFile(c.archive, archiveFailure(e) + QStringLiteral("; nessuna scheda eliminata"));
        }
        // A false result.deleted means a card no longer matches, and result.changed holds that
        // card's number.
        if (!result.deleted)
            throw badFile(c.archive, QStringLiteral("la scheda n. %1 \u00E8 cambiata mentre si rispondeva; nessuna "
                                                    "scheda eliminata")
                                         .arg(result.changed));
        // Runs only after a successful deletion, on the attachment names the deletion returned.
        // Copies that could not be removed end up in copies.left.
        copies = attachment_folder::removeUnnamedCopies(QFileInfo(c.archive).absolutePath(), result.attachmentNames);
    }

    // In a dry run, copies stays empty and deleted is 0, while cards still lists the numbers that
    // would go.
    if (c.json()) {
        QJsonArray deleted;
        for (int n : std::as_const(numbers))
            deleted.append(n);
        c.printJson(QJsonObject{
            {"archive", QDir::toNativeSeparators(c.archive)},
            {"dry_run", dryRun},
            {"cards", deleted},
            {"deleted", dryRun ? 0 : int(numbers.size())},
            {"attachments_removed", QJsonArray::fromStringList(copies.removed)},
            {"attachments_left", QJsonArray::fromStringList(copies.left)},
        });
        return;
    }
    if (dryRun) {
        // Prints the part of the question before its first blank line, which is the description of
        // the cards.
        c.out << question.section(QStringLiteral("\n\n"), 0, 0) << '\n' << "Prova: nessuna scheda eliminata.\n";
        return;
    }
    // result.after is the card count deleteCards reports once the deletion is done.
    c.out << (numbers.size() == 1 ? "Eliminata " : "Eliminate ") << cardsText(numbers.size()) << " da "
          << QDir::toNativeSeparators(c.archive) << " (" << (numbers.size() == 1 ? "scheda" : "schede") << " n. "
          << text::numberRanges(numbers) << "); l'archivio ha ora " << cardsText(result.after) << ".\n";
    // Warnings for leftover attachment copies go to the error stream, after the summary line.
    for (const QString& name : std::as_const(copies.left))
        c.warn(name, QStringLiteral("copia allegata non pi\u00F9 usata che non si pu\u00F2 eliminare"));
}

} // namespace

Command deleteCommand()
{
    return {QStringLiteral("delete"),
            QStringLiteral("N [N ...]"),
            QStringLiteral("elimina schede dall'archivio, con le loro foto"),
            QStringLiteral("Elimina dall'archivio le schede con i numeri di scheda dati (il numero che la "
                           "finestra delle schede mostra tra le frecce; anche intervalli come 12-15). Le "
                           "schede che seguono salgono di numero e le loro foto le seguono; le foto delle "
                           "schede eliminate sono eliminate, e una copia allegata solo quando nessun'altra "
                           "scheda la nomina. Prima chiede conferma sullo standard error (risposta s "
                           "oppure no; senza --yes e senza risposta non elimina nulla). Un'interruzione in "
                           "qualsiasi momento lascia l'archivio come prima o come dopo; con un qualsiasi "
                           "errore nessuna scheda \u00E8 eliminata."),
            {QCommandLineOption(QStringLiteral("dry-run"),
                                QStringLiteral("Mostra le schede che sarebbero eliminate, senza eliminarle.")),
             QCommandLineOption(QStringLiteral("yes"), QStringLiteral("Elimina senza chiedere conferma."))},
            runDelete};
}

} // namespace tool
