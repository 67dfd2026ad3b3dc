/*
 * Provides the pieces shared by the packets and swap commands. readStickerAlbum scans the archive
 * on the chosen counting field, settles a numbering and builds a stickers::Album from both.
 * countedJson, endIfFailed and lackingFailure turn the commands' plans and recording results into
 * JSON, thrown failures and messages.
 */
#include "tools/StickerOptions.h"

#include "tools/NumberingOptions.h"

namespace tool {

StickerAlbum readStickerAlbum(const Context& c)
{
    // card::Periodo is passed to numberField as the counting field used when no other is chosen.
    const card::Field field = numberField(c, card::Periodo);
    // A stored numbering takes precedence; the fallbacks below run only when storedNumbering
    // returns nothing.
    std::optional<collection::Numbering> numbering = storedNumbering(c);
    StickerAlbum s;
    s.scan = readingArchive(c, [&] { return collection::scanAlbum(c.archive, field); });
    if (!numbering) {
        // Without a numbering: the checklist's positions, else 1 to the highest number held.
        collection::Checklist checklist;
        collection::readChecklistFile(c.archive, checklist);
        QString proposal = collection::numberingOf(checklist);
        if (proposal.isEmpty())
            proposal = collection::proposedNumbering(s.scan.highestNumber);
        // When both fallbacks give empty text, the command ends as a usage error. The message
        // names the path where the numbering file would be stored.
        if (proposal.isEmpty())
            throw usage(QStringLiteral("l'archivio non ha una numerazione (%1) e nessuna scheda ha un numero nel "
                                       "campo: darla nella finestra della collezione")
                            .arg(QDir::toNativeSeparators(collection::numberingFilePath(c.archive))));
        numbering = collection::Numbering::parse(proposal);
    }
    s.album = stickers::albumOf(c.archive, *numbering, s.scan);
    return s;
}

QJsonArray countedJson(const collection::Numbering& numbering, const QList<collection::Counted>& positions)
{
    QJsonArray list;
    for (const collection::Counted& p : positions)
        list.append(QJsonObject{{"position", positionJson(numbering.at(p.index))}, {"count", p.count}});
    return list;
}

void endIfFailed(const Context& c, const stickers::Recorded& recorded, const QString& nothing)
{
    using Failure = stickers::Recorded::Failure;
    // AlbumUnreadable and WriteFailed share one message. Every failing case appends `nothing`, the
    // caller's text for what was left unrecorded.
    switch (recorded.failure) {
    case Failure::None:
        return;
    case Failure::AlbumUnreadable:
    case Failure::WriteFailed:
        throw badFile(c.archive, QStringLiteral("il sistema non permette di accedere all'archivio (%1); %2")
                                     .arg(recorded.reason, nothing));
    case Failure::CopyNotWritten:
        throw badFile(c.archive, QStringLiteral("la copia di sicurezza non \u00E8 stata scritta (%1); %2")
                                     .arg(recorded.reason, nothing));
    case Failure::Changed:
        throw badFile(c.archive,
                      QStringLiteral("l'archivio \u00E8 cambiato mentre si rispondeva; %1").arg(nothing));
    }
}

QString lackingFailure(const QList<card::Field>& fields, int cards, const QString& nothing)
{
    QStringList names;
    for (card::Field f : fields)
        names.append(column_match::fieldName(f));
    // counted is given the singular and plural noun to match `cards`. The required field names are
    // joined with commas.
    return QStringLiteral("per %1 mancano campi che l'archivio richiede (%2); %3")
        .arg(counted(cards, "figurina", "figurine"), names.join(QStringLiteral(", ")), nothing);
}

} // namespace tool
