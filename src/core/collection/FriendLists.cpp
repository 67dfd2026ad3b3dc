/*
 * Stores, beside the album, the lists pasted for each swap friend as a JSON object. Its "amici"
 * array holds one object per friend with "nome", "mancolista" and "doppie". Reading caps the list
 * lengths and the number of friends. Keeping rereads the whole file, drops that friend's old
 * entry, puts the new one first, and then writes the file or removes it when no friend is left.
 */
#include "core/collection/FriendLists.h"

#include "core/system/WholeFile.h"
#include "core/text/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace collection {

namespace {

// A file above 64 MiB is not read.
constexpr qint64 kMaxFileBytes = qint64(64) << 20;

} // namespace

QString friendListsPath(const QString& archivePath)
{
    const QFileInfo info(archivePath);
    // completeBaseName drops only the last extension, so "album.alb" gives "album.scambi".
    return info.dir().filePath(info.completeBaseName() + kFriendListsSuffix);
}

QList<FriendLists> readFriendLists(const QString& archivePath)
{
    QList<FriendLists> lists;
    QByteArray bytes;
    // A missing or unreadable file gives no lists. Malformed JSON also yields an empty "amici"
    // array, so it gives none too.
    if (whole_file::read(friendListsPath(archivePath), kMaxFileBytes, bytes, nullptr, QString()) !=
        whole_file::Read::Read)
        return lists;
    const QJsonArray friends = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("amici")).toArray();
    for (const QJsonValue& v : friends) {
        const QJsonObject o = v.toObject();
        FriendLists f{text::trimmed(o.value(QStringLiteral("nome")).toString()),
                      o.value(QStringLiteral("mancolista")).toString().left(kMaxListChars),
                      o.value(QStringLiteral("doppie")).toString().left(kMaxListChars)};
        // Entries with a blank name are skipped. Past kMaxFriends the later entries are dropped,
        // which keeps the most recently used ones.
        if (!f.name.isEmpty() && lists.size() < kMaxFriends)
            lists.append(f);
    }
    return lists;
}

bool keepFriendLists(const QString& archivePath, const FriendLists& lists, QString* error)
{
    QList<FriendLists> kept = readFriendLists(archivePath);
    const QString name = text::trimmed(lists.name);
    // The old entry for the name goes even when the new lists are empty, which is how a friend is
    // dropped.
    kept.removeIf([&](const FriendLists& f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (!name.isEmpty() && !(text::trimmed(lists.missing).isEmpty() && text::trimmed(lists.doubles).isEmpty()))
        kept.prepend({name, lists.missing.left(kMaxListChars), lists.doubles.left(kMaxListChars)});
    // Prepending can push the list one above kMaxFriends, and the oldest entries at the end are
    // dropped.
    while (kept.size() > kMaxFriends)
        kept.removeLast();
    QJsonArray friends;
    for (const FriendLists& f : kept)
        friends.append(QJsonObject{{QStringLiteral("nome"), f.name},
                                   {QStringLiteral("mancolista"), f.missing},
                                   {QStringLiteral("doppie"), f.doubles}});
    // With nobody left, the file is removed instead of being written with an empty array.
    if (friends.isEmpty())
        return whole_file::remove(friendListsPath(archivePath), error);
    return whole_file::write(friendListsPath(archivePath),
                             QJsonDocument(QJsonObject{{QStringLiteral("amici"), friends}}).toJson(), error);
}

} // namespace collection
