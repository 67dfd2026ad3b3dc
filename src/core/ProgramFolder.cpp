/*
 * Gives the program folder with a trailing slash, or a test override, and builds file paths in it
 * by plain concatenation.
 */
#include "core/ProgramFolder.h"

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

namespace ProgramFolder {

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

} // namespace ProgramFolder
