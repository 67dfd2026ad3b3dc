#pragma once

#include <QList>
#include <QString>

// The lists friends pasted on the swap page, kept with the album by friend name so that the
// next opening finds them: "<name>.scambi" beside "<name>.alb", UTF-8 JSON.
namespace collection {

struct FriendLists
{
    QString name;    // as the collector wrote it in "Scambi con"
    QString missing; // the friend's mancolista, as pasted
    QString doubles; // the friend's doppie, as pasted
};

inline const QString kFriendListsSuffix = QStringLiteral(".scambi");
QString friendListsPath(const QString& archivePath);

// The friends' lists, in the order the collector last used them (latest first); none when the
// file is missing or cannot be read.
QList<FriendLists> readFriendLists(const QString& archivePath);

// Keeps `lists` for the friend it names, first in the file, in place of what was kept for that
// name (letter case ignored); a friend whose two lists are empty is dropped. Written whole,
// never through a link; false with `error` in Italian when it cannot be written.
bool keepFriendLists(const QString& archivePath, const FriendLists& lists, QString* error = nullptr);

// The most friends kept, and the longest list kept for one of them.
constexpr int kMaxFriends = 200;
constexpr int kMaxListChars = 1 << 20;

} // namespace collection
