/*
 * path() returns the folder a test set, or else the executable's folder, in forward slashes with a
 * trailing slash; file() appends a relative name to it without adding a separator.
 */
#include "core/system/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overridden()
{
    static QString folder;
    return folder;
}

QString withSeparator(const QString& folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}
} // namespace

namespace program_folder {

QString path()
{
    if (!overridden().isEmpty())
        return overridden();
    return withSeparator(QCoreApplication::applicationDirPath());
}

QString file(const QString& name)
{
    return path() + name;
}

void setForTesting(const QString& folder)
{
    // An empty folder clears the override, so path() goes back to the executable's folder.
    overridden() = folder.isEmpty() ? QString() : withSeparator(folder);
}

} // namespace program_folder
