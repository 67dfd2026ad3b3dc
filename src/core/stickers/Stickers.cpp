/*
 * Builds archive cards for stickers and records two kinds of change to an album's card archive:
 * stickers from packets, appended as new cards, and swaps, which delete spare copies and append
 * the received ones. Each change has a plan step that only reads: previewPackets/planSwap. It also
 * has a record step, recordPackets/recordSwap, that takes a copy of the archive first, then
 * writes. The plan carries the built cards and the required fields they leave blank, so the caller
 * can refuse to record. On success, the copy is registered with last_operation so the change can
 * be taken back.
 */
#include "core/stickers/Stickers.h"

#include "core/archive/CardArchive.h"
#include "core/archive/SaveRules.h"
#include "core/attachments/AttachmentFolder.h"
#include "core/copies/AlbumCopies.h"
#include "core/copies/LastOperation.h"
#include "core/formats/CardImport.h"

#include <QFileInfo>
#include <algorithm>

namespace stickers {

namespace {

// The fields a list of cards leaves blank of those the archive requires, and how many cards do.
void countLacking(const std::vector<card::CardRecord>& cards, QList<card::Field>& fields, int& count)
{
    // Both outputs are reset, so the caller's earlier values never leak in.
    fields.clear();
    count = 0;
    for (const card::CardRecord& c : cards) {
        const QList<card::Field> blank = lacking(c);
        if (blank.isEmpty())
            continue;
        ++count;
        for (card::Field f : blank) {
            if (!fields.contains(f))
                fields.append(f);
        }
    }
    // In the order the editor checks them.
    QList<card::Field> ordered;
    for (const save_rules::RequiredField& r : save_rules::requiredFields()) {
        if (fields.contains(r.field))
            ordered.append(r.field);
    }
    fields = ordered;
}

// Builds each position's card once and appends it c.count times, in the order of `positions`. Each
// c.index must be a valid index into album.numbering.
void appendCards(const Album& album, const QList<collection::Counted>& positions, std::vector<card::CardRecord>& cards)
{
    for (const collection::Counted& c : positions) {
        const card::CardRecord one = stickerCard(album, album.numbering.at(c.index).key);
        cards.insert(cards.end(), size_t(c.count), one);
    }
}

// Total copies, not positions: {45 ×2, X3 ×1} gives 3.
int copiesOf(const QList<collection::Counted>& positions)
{
    int n = 0;
    for (const collection::Counted& c : positions)
        n += c.count;
    return n;
}

QString fieldList(const QList<card::Field>& fields)
{
    QStringList names;
    for (card::Field f : fields)
        names.append(column_match::fieldName(f));
    return names.join(QStringLiteral(", "));
}

QString lackingText(const QList<card::Field>& fields, int cards)
{
    return QStringLiteral("Per %1 mancano campi che l'archivio richiede: %2. Si danno con l'elenco dell'album "
                          "(Importa, \"Elenco dell'album\") o con un valore fisso per ogni figurina "
                          "(\"Valori fissi\").")
        .arg(cards == 1 ? QStringLiteral("1 figurina") : QStringLiteral("%1 figurine").arg(cards), fieldList(fields));
}

// The copy comes before any write. An unreadable album is kept apart from other copy failures;
// `reason` and `copyPath` are passed on either way, and `copy` is handed back for the later
// last_operation record.
Recorded copyFirst(const QString& archivePath, album_copies::Operation operation, int photosFrom,
                   album_copies::Taken& copy)
{
    Recorded r;
    copy = album_copies::take(archivePath, operation, photosFrom);
    if (copy.failure == album_copies::Taken::Failure::AlbumUnreadable)
        r.failure = Recorded::Failure::AlbumUnreadable;
    else if (!copy.ok())
        r.failure = Recorded::Failure::CopyNotWritten;
    r.reason = copy.reason;
    r.copyPath = copy.path;
    return r;
}

} // namespace

card::CardRecord stickerCard(const Album& album, const QString& key)
{
    card::CardRecord c;
    const collection::ChecklistEntry* entry = album.checklist.find(key);
    // A checklist value wins only when it is non-blank; otherwise the fixed value is used, even if
    // that is blank too.
    for (card::Field f : column_match::importable()) {
        if (entry && !entry->values[f].isEmpty())
            c[f] = entry->values[f];
        else
            c[f] = album.fixed.value(f);
    }
    // Set after the loop, so the key overrides whatever the checklist or fixed values gave the
    // counting field.
    c[album.countingField] = key;
    for (card::Field f : {card::Periodo, card::Catalogo}) {
        if (c[f].isEmpty())
            c[f] = key;
    }
    // A blank or unreadable mark becomes false before it is stored as the flag.
    c[card::InVendita] = save_rules::forSaleFlag(save_rules::readForSale(c[card::InVendita]).value_or(false));
    // The value as the editor stores it: an amount, "0,00" when none is given.
    c[card::Valore] = card_import::amount(c[card::Valore]).value_or(QStringLiteral("0,00"));
    // lacking() is meant to be checked on this final, stored form.
    return save_rules::asStored(save_rules::withHoldableLetters(c));
}

QList<card::Field> lacking(const card::CardRecord& card)
{
    QList<card::Field> blank;
    for (const save_rules::RequiredField& r : save_rules::requiredFields()) {
        if (card[r.field].isEmpty())
            blank.append(r.field);
    }
    return blank;
}

// Sorts each position read into fresh and doubles by the album's current copies. With "45 x3" and
// position 45 missing, fresh gets {45, 1} and doubles gets {45, 2}; if 45 is held, doubles gets
// {45, 3}. The cards are built from every position read, so `stickers` counts fresh and doubles
// together.
PacketPreview previewPackets(const Album& album, const QString& text)
{
    PacketPreview p;
    const collection::PastedList read = collection::readPastedList(text, album.numbering);
    p.unknown = read.unknown;
    p.cut = read.cut || read.countsCut;
    for (const collection::Counted& c : read.positions) {
        if (album.completion.copies.value(c.index) == 0) {
            p.fresh.append({c.index, 1});
            if (c.count > 1)
                p.doubles.append({c.index, c.count - 1});
        } else {
            p.doubles.append(c);
        }
    }
    appendCards(album, read.positions, p.cards);
    p.stickers = int(p.cards.size());
    countLacking(p.cards, p.lackingFields, p.lackingCards);
    return p;
}

QString previewText(const Album& album, const PacketPreview& preview)
{
    QStringList parts;
    // "Nuove" counts positions, each with one copy; "Doppie" counts copies through copiesOf. Parts
    // that are empty are left out, and those shown are joined one per line.
    if (!preview.fresh.isEmpty())
        parts.append(QStringLiteral("Nuove (%1): %2")
                         .arg(preview.fresh.size())
                         .arg(collection::compactText(album.numbering, preview.fresh)));
    if (!preview.doubles.isEmpty())
        parts.append(QStringLiteral("Doppie (%1): %2")
                         .arg(copiesOf(preview.doubles))
                         .arg(collection::compactText(album.numbering, preview.doubles)));
    if (!preview.unknown.isEmpty())
        parts.append(QStringLiteral("Non dell'album: %1").arg(preview.unknown.join(QStringLiteral(", "))));
    if (preview.cut)
        parts.append(QStringLiteral("Il testo nomina pi\u00F9 figurine di quante se ne registrino in una volta: "
                                    "le altre non sono state lette."));
    if (preview.lackingCards > 0)
        parts.append(lackingText(preview.lackingFields, preview.lackingCards));
    return parts.join(u'\n');
}

Recorded recordPackets(const QString& archivePath, const PacketPreview& preview)
{
    album_copies::Taken copy;
    Recorded r = copyFirst(archivePath, album_copies::Operation::Packets, 0, copy);
    // An empty preview still takes the copy but writes nothing and records no last operation, and
    // r.ok() stays true.
    if (!r.ok() || preview.cards.empty())
        return r;
    try {
        // The cards go in one piece under the writers' lock: no other save comes between them,
        // and a failed write leaves the album as it was.
        CardArchive archive(archivePath, CardArchive::Mode::ForWriting);
        // appendAll gives the number of the first card appended.
        r.firstAppended = archive.appendAll(preview.cards);
        archive.close();
        r.appended = int(preview.cards.size());
    } catch (const ArchiveError& e) {
        r.failure = Recorded::Failure::WriteFailed;
        r.reason = e.reason();
        return r;
    }
    // A copy path is empty when there is nothing to take back; the last operation is then not
    // recorded.
    if (!copy.path.isEmpty())
        last_operation::record(archivePath, copy.path, album_copies::word(album_copies::Operation::Packets),
                               r.appended);
    return r;
}

SwapPlan planSwap(const Album& album, const collection::AlbumScan& scan, const QList<collection::Counted>& given,
                  const QList<collection::Counted>& received)
{
    SwapPlan plan;
    for (const collection::Counted& c : given) {
        // -1 marks a position the album does not hold; such positions, and counts below 1, are
        // skipped.
        const int h = album.completion.holding.value(c.index, -1);
        if (h < 0 || c.count < 1)
            continue;
        const QList<int>& records = scan.holdings[h].records;
        // Keeps one copy: with records [3, 17, 40, 52], giving 2 deletes 52 and 40, giving 5
        // deletes three, and a single held copy gives n = 0.
        const int n = std::min<qsizetype>(c.count, records.size() - 1);
        if (n < 1)
            continue; // the only copy of a position never goes
        plan.given.append({c.index, n});
        for (int i = 0; i < n; ++i)
            plan.deleted.append(records[records.size() - 1 - i]);
    }
    // Ascending, so deleted.first() is the lowest card number, which recordSwap passes as
    // photosFrom.
    std::sort(plan.deleted.begin(), plan.deleted.end());
    for (const collection::Counted& c : received) {
        // Received positions with no copies, or an index outside the numbering, are dropped before
        // any card is built.
        if (c.count > 0 && c.index >= 0 && c.index < album.numbering.size())
            plan.received.append(c);
    }
    appendCards(album, plan.received, plan.cards);
    countLacking(plan.cards, plan.lackingFields, plan.lackingCards);
    return plan;
}

QString swapQuestion(const Album& album, const SwapPlan& plan)
{
    // Lines end in "\r\n" throughout the question.
    QString text = QStringLiteral("Registrare lo scambio?\r\n");
    const int given = copiesOf(plan.given);
    if (given > 0)
        text += QStringLiteral("\r\nDate (%1): %2.\r\nDalle doppie %3 l'ultima aggiunta di ciascuna; "
                               "la sola copia di una figurina resta sempre.")
                    .arg(given)
                    .arg(collection::compactText(album.numbering, plan.given),
                         given == 1 ? QStringLiteral("sar\u00E0 eliminata")
                                    : QStringLiteral("saranno eliminate"));
    // Counts cards, one per copy received, not positions.
    const int received = int(plan.cards.size());
    if (received > 0)
        text += QStringLiteral("\r\n\r\nRicevute (%1): %2.\r\n%3 dall'elenco dell'album e dai valori fissi.")
                    .arg(received)
                    .arg(collection::compactText(album.numbering, plan.received),
                         received == 1 ? QStringLiteral("Sar\u00E0 aggiunta una scheda, compilata")
                                       : QStringLiteral("Saranno aggiunte %1 schede, compilate").arg(received));
    text += QStringLiteral("\r\n\r\nPrima viene fatta una copia di sicurezza dell'archivio: lo scambio si pu\u00F2 "
                           "annullare.");
    return text;
}

Recorded recordSwap(const QString& archivePath, const Album& album, const SwapPlan& plan)
{
    album_copies::Taken copy;
    // photosFrom is the lowest card to delete, or 0 when the swap deletes nothing.
    Recorded r = copyFirst(archivePath, album_copies::Operation::Swap, plan.deleted.isEmpty() ? 0 : plan.deleted.first(),
                           copy);
    if (!r.ok())
        return r;
    try {
        // Each card to delete must still be a copy of a position given; the deletion checks
        // again, under the lock, that it is still the record read here.
        QList<card_deletion::Expected> expected;
        {
            // The read-only archive lives only in this block, so it is closed before deleteCards
            // opens the archive to write.
            CardArchive archive(archivePath, CardArchive::Mode::ReadOnly);
            const int count = archive.count();
            for (int n : plan.deleted) {
                // A card number past the archive's current end means the album shrank since the
                // scan.
                if (n > count) {
                    r.failure = Recorded::Failure::Changed;
                    return r;
                }
                card_deletion::Expected e{n, archive.read(n)};
                // The card must still hold one of the given positions; any given position passes
                // the check, not only the one it was planned for.
                const QString key = collection::positionKey(QStringView(e.record[album.countingField]));
                const bool given = std::any_of(plan.given.cbegin(), plan.given.cend(), [&](const collection::Counted& c) {
                    return album.numbering.at(c.index).key == key;
                });
                if (!given) {
                    r.failure = Recorded::Failure::Changed;
                    return r;
                }
                expected.append(e);
            }
        }
        // The received cards go into the same deleteCards call, which checks each card against
        // `expected` again before deleting.
        const card_deletion::Result result = card_deletion::deleteCards(archivePath, plan.deleted, expected, plan.cards);
        if (!result.deleted) {
            r.failure = Recorded::Failure::Changed;
            return r;
        }
        if (!result.attachmentNames.isEmpty())
            attachment_folder::removeUnnamedCopies(QFileInfo(archivePath).absolutePath(), result.attachmentNames);
        r.deleted = plan.deleted;
        r.appended = int(plan.cards.size());
        // Takes result.after as the number of the last card after the swap: with after = 120 and 3
        // appended, the first appended is 118.
        r.firstAppended = r.appended > 0 ? result.after - r.appended + 1 : 0;
    } catch (const ArchiveError& e) {
        r.failure = Recorded::Failure::WriteFailed;
        r.reason = e.reason();
        return r;
    }
    if (!copy.path.isEmpty())
        last_operation::record(archivePath, copy.path, album_copies::word(album_copies::Operation::Swap),
                               int(r.deleted.size()) + r.appended);
    return r;
}

Album albumOf(const QString& archivePath, const collection::Numbering& numbering, const collection::AlbumScan& scan)
{
    Album album;
    album.numbering = numbering;
    // The counting field is the one the scan read, so stickerCard writes each key where a later
    // scan looks for it.
    album.completion = collection::complete(numbering, scan);
    album.countingField = scan.field;
    collection::readChecklistFile(archivePath, album.checklist);
    album.fixed = column_match::loadFixedValues(archivePath);
    return album;
}

} // namespace stickers
