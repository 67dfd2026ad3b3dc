#pragma once

#include <QCommandLineParser>
#include <QString>

namespace tool {

// The archive's path from the command line: a path as it stands when it holds a folder
// separator or ends with .alb, otherwise the name of an archive in the program folder (or
// in the folder of --folder), found without regard to letter case. A path must end with
// .alb (in any letter case) and a name must be an album's: a CSV or a photo given by mistake
// is refused before anything is read or written, since its bytes would be taken for records.
QString resolveArchive(const QString& given, const QCommandLineParser& parser);

// The path of an album that may have been deleted (its copies stay): a path ending in .alb as
// it stands, or the album of that name in the program folder (or --folder), found without
// regard to letter case while it exists.
QString resolveAlbumPath(const QString& given, const QCommandLineParser& parser);

} // namespace tool
